#include "platform/process.h"

#include <cstdlib>

namespace {
ExitHook exitHook = nullptr;
}  // namespace

void hostExit(int code) {
  if (exitHook != nullptr) exitHook(code);
  std::exit(code);
}

void hostSetExitHook(ExitHook hook) { exitHook = hook; }
