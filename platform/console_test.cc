#include "platform/console.h"

#include <gtest/gtest.h>

#include "tests/testutil.h"

namespace {

TEST(ConsoleView, BoxesGoToStandardErrorAndNeverWait) {
  ConsoleView view;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(kIdOk, view.MBox("Can't open file.", "Tarnwick", kMbIconStop));
  EXPECT_EQ(kIdNo, view.MBox("Would you like to review the report file?", "Conversion Finished",
                             kMbYesNo | kMbIconQuestion));
  EXPECT_EQ(
      "Tarnwick: Can't open file.\nConversion Finished: Would you like to review the report "
      "file?\n",
      ::testing::internal::GetCapturedStderr());
}

TEST(ConsoleView, ProgressOnlyWhenAsked) {
  ConsoleView quiet, progress(true);
  ::testing::internal::CaptureStderr();
  quiet.updateStats(2, 5, 1, 0);
  EXPECT_EQ("", ::testing::internal::GetCapturedStderr());
  ::testing::internal::CaptureStderr();
  progress.updateStats(2, 5, 1, 0);
  progress.updateStats(2, 6, -1, -1);  // within a quarter second: drawn at the end only
  progress.updateStats(2, 7, -1, -1);
  progress.endWait();
  EXPECT_EQ(
      "\rCategories:    records 5, comments 1, alerts 0   "
      "\rCategories:    records 7, comments 1, alerts 0   \n",
      ::testing::internal::GetCapturedStderr());
}

TEST(ConsoleView, AFailureStartsALineOfItsOwn) {
  ConsoleView progress(true);
  ::testing::internal::CaptureStderr();
  progress.updateStats(1, 1, 0, 0);
  progress.showFailure("cannot open '/m/home.mxf': No such file or directory");
  progress.MBox("Can't open file.", "Tarnwick", kMbIconStop);
  EXPECT_EQ(
      "\rOptions:       records 1, comments 0, alerts 0   \n"
      "tarnwick-convert: cannot open '/m/home.mxf': No such file or directory\n"
      "Tarnwick: Can't open file.\n",
      ::testing::internal::GetCapturedStderr());
}

TEST(ConvertProgram, ShowsProgressOnATerminal) {
  TempDir dir;
  writeFile(dir.file("home.mxf"), mxfFileText("CATNAME = \"Food\";\n", "", "", ""));
  const std::string out = dir.file("typescript");
  // script(1) gives the program a terminal; its output lands in the typescript.
  ASSERT_EQ(0, runCommand("script -qec '" + std::string(TARNWICK_CONVERT) + " -I" +
                          dir.file("home.mxf") + "' " + out + " >/dev/null"));
  const std::string seen = readFile(out);
  EXPECT_NE(std::string::npos, seen.find("\rOptions:       records 0, comments 0, alerts 0"));
  EXPECT_NE(std::string::npos,
            seen.find("\rTransactions:  records 0, comments 0, alerts 0   \r\n"));
}

}  // namespace
