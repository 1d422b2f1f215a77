/*
 * Exercises the exit hook, the signal guard and the program start against the running system.
 * Hooks that throw turn an exit into a code that can be caught, so one test can check several
 * exits; where the process really ends, by exit or by signal, a death test confines that to a
 * child. The started script reports back through a file.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <string>

#include "tests/testutil.h"

namespace {

struct Ended {
  int code;
};
[[noreturn]] void throwCode(int code) { throw Ended{code}; }
// Doubles the code so that the result tells which hook ran: 3 comes back as 6 here, as 3 through
// throwCode.
[[noreturn]] void throwTwice(int code) { throw Ended{code * 2}; }

// Needs a throwing hook in place: without one, hostExit would end the whole test program.
int codeOfExit(int code) {
  try {
    hostExit(code);
  } catch (const Ended& e) {
    return e.code;
  }
}

TEST(Process, TheExitHookHoldsForItsScopeAndNestedOnesGiveTheOuterBack) {
  {
    const HostExitHookGuard outer(throwCode);
    EXPECT_EQ(3, codeOfExit(3));
    {
      const HostExitHookGuard inner(throwTwice);
      EXPECT_EQ(6, codeOfExit(3));
    }
    EXPECT_EQ(3, codeOfExit(3));
    // A stop that unwinds through a guard takes its hook away too.
    try {
      const HostExitHookGuard unwound(throwTwice);
      throw Ended{0};
    } catch (const Ended&) {
    }
    EXPECT_EQ(4, codeOfExit(4));
  }
  EXPECT_EXIT(hostExit(5), ::testing::ExitedWithCode(5), "");
}

TEST(Process, ASignalDuringTheGuardIsNotedAndRaisedWhenItEnds) {
  // Exit code 1 would mean the signal was not noted, 0 that the release did not raise it; both
  // fail the test.
  EXPECT_EXIT(
      {
        {
          const HostSignalGuard signals;
          {
            const HostSignalGuard nested;  // changes nothing
          }
          raise(SIGTERM);
          if (hostSignalCaught() != SIGTERM) std::_Exit(1);
        }
        std::_Exit(0);  // not reached: the release raises it again
      },
      ::testing::KilledBySignal(SIGTERM), "");
  {
    const HostSignalGuard signals;
    hostRequestInterrupt();  // the dialog's Cancel
    EXPECT_EQ(SIGINT, hostSignalCaught());
  }
  EXPECT_EQ(0, hostSignalCaught());  // released, and raised nothing
}

TEST(Process, FindingAndStartingAProgram) {
  TempDir dir;
  const std::string tool = dir.file("tool"), marker = dir.file("ran");
  writeFile(tool, "#!/bin/sh\nprintf '%s' \"$1\" > \"$2\"\n");
  writeFile(dir.file("plain"), "");
  ASSERT_EQ(0, chmod(tool.c_str(), 0755));
  EXPECT_EQ(tool, hostFindProgram(tool));
  EXPECT_EQ("", hostFindProgram(dir.file("plain")));  // not executable
  EXPECT_EQ("", hostFindProgram(""));
  EXPECT_NE("", hostFindProgram("sh"));
  EXPECT_EQ("", hostFindProgram("no-such-program-here"));
  // Each argument handed over byte for byte, no shell between.
  EXPECT_EQ(0, hostStartDetached(tool, {"a b;$(x)", marker}));
  for (int i = 0; i < 200 && !fileExists(marker); ++i) usleep(10000);
  // The shell creates the file before printf fills it, so its existence is not enough.
  for (int i = 0; i < 200 && readFile(marker).empty(); ++i) usleep(10000);
  EXPECT_EQ("a b;$(x)", readFile(marker));
  EXPECT_NE(0, hostStartDetached(dir.file("missing"), {}));
}

}  // namespace
