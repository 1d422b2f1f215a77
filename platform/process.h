// Owns the end of the process; a fuzzing or test harness may take it over.
// Per-run state: none.
#pragma once

using ExitHook = void (*)(int code);

/// Ends the process with the exit code (through the hook when one is set;
/// a hook must not return).
[[noreturn]] void hostExit(int code);
/// Installs a hook for hostExit; null restores the plain exit.
void hostSetExitHook(ExitHook hook);

/// From here on SIGINT, SIGTERM and SIGHUP (unless ignored) only note the
/// signal, for the run to end itself between records.
void hostCatchSignals();
/// The signal noted since hostCatchSignals, or 0.
int hostSignalCaught();
/// Gives the three signals their earlier actions back; one noted meanwhile
/// is raised again.
void hostReleaseSignals();
