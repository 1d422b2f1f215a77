#include "platform/process.h"

#include <signal.h>

#include <csignal>
#include <cstdlib>

namespace {

ExitHook exitHook = nullptr;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction earlier[3];
bool catching = false;
volatile std::sig_atomic_t caught = 0;

extern "C" void noteSignal(int sig) { caught = sig; }

}  // namespace

void hostExit(int code) {
  if (exitHook != nullptr) exitHook(code);
  std::exit(code);
}

void hostSetExitHook(ExitHook hook) { exitHook = hook; }

void hostCatchSignals() {
  caught = 0;
  if (catching) return;  // a run that stopped without releasing them
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // reads and writes go on; the run ends between records
  for (int i = 0; i < 3; ++i) {
    sigaction(kSignals[i], nullptr, &earlier[i]);
    if (earlier[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &action, nullptr);
  }
  catching = true;
}

int hostSignalCaught() { return caught; }

void hostReleaseSignals() {
  if (!catching) return;
  catching = false;
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &earlier[i], nullptr);
  const int sig = caught;
  caught = 0;
  if (sig != 0) raise(sig);
}
