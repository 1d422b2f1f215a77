// Owns the end of the process (a fuzzing or test harness may take it over) and
// the start of another program. Per-run state: the stop signals caught and the one that came.
#pragma once

#include <string>
#include <vector>

using ExitHook = void (*)(int code);

/// Ends the process with the exit code (through the hook when one is set;
/// a hook must not return).
[[noreturn]] void hostExit(int code);
/// Installs a hook for hostExit; null restores the plain exit.
void hostSetExitHook(ExitHook hook);

/// From here on SIGINT, SIGTERM and SIGHUP (unless ignored) only note the
/// signal, for the run to end itself between records.
void hostCatchSignals();
/// Asks the run to end as SIGINT would (the dialog's Cancel); releasing the
/// signals raises nothing for it.
void hostRequestInterrupt();
/// The signal noted since hostCatchSignals (SIGINT after a request), or 0.
int hostSignalCaught();
/// Gives the three signals their earlier actions back; one noted meanwhile
/// is raised again.
void hostReleaseSignals();
/// The path of a program: NAME itself when it holds a '/', else the first
/// executable file NAME in a folder of PATH; empty when there is none.
std::string hostFindProgram(const std::string& name);
/// Starts the program at PATH with the arguments, each handed over byte for
/// byte and without a shell, and does not wait for it to end. 0 when it was
/// started, else the system's reason (errno).
int hostStartDetached(const std::string& path, const std::vector<std::string>& args);
