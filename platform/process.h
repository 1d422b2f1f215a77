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
/// Installs the hook for its scope and gives the earlier one back at its end,
/// also when a stop unwinds it.
class HostExitHookGuard {
 public:
  explicit HostExitHookGuard(ExitHook hook);
  ~HostExitHookGuard();
  HostExitHookGuard(const HostExitHookGuard&) = delete;
  HostExitHookGuard& operator=(const HostExitHookGuard&) = delete;

 private:
  ExitHook earlier_;
};

/// From here on SIGINT, SIGTERM and SIGHUP (unless ignored) note the signal and
/// interrupt a blocked open, read or write, for the run to end itself; SIGPIPE is
/// ignored, so that a reader that went away is a failed write.
void hostCatchSignals();
/// Asks the run to end as SIGINT would (the dialog's Cancel); releasing the
/// signals raises nothing for it.
void hostRequestInterrupt();
/// The signal noted since hostCatchSignals (SIGINT after a request), or 0.
int hostSignalCaught();
/// Gives the four signals their earlier actions back; one noted meanwhile
/// is raised again.
void hostReleaseSignals();
/// A stop signal makes the descriptor non-blocking, so that a read or write
/// waiting on a pipe, a FIFO or a device returns (with what it moved so far)
/// instead of going on: the streams of a run that are no regular files.
void hostWakeOnSignal(int fd);
/// The descriptor is closed: a signal leaves it alone.
void hostForgetWake(int fd);
/// Catches the signals for its scope (hostCatchSignals) and releases them at
/// its end, also when a stop unwinds it, so that no idle program keeps them.
/// A guard inside another one's scope changes nothing.
class HostSignalGuard {
 public:
  HostSignalGuard();
  ~HostSignalGuard();
  HostSignalGuard(const HostSignalGuard&) = delete;
  HostSignalGuard& operator=(const HostSignalGuard&) = delete;

 private:
  bool owner_;
};
/// The path of a program: NAME itself when it holds a '/', else the first
/// executable file NAME in a folder of PATH; empty when there is none.
std::string hostFindProgram(const std::string& name);
/// Starts the program at PATH with the arguments, each handed over byte for
/// byte and without a shell, and does not wait for it to end. 0 when it was
/// started, else the system's reason (errno).
int hostStartDetached(const std::string& path, const std::vector<std::string>& args);
