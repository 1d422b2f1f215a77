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
  view.MBox("Security price history data exported.", "Conversion completed.", kMbIconExclamation);
  EXPECT_EQ(
      "Tarnwick: Can't open file.\nConversion Finished: Would you like to review the report "
      "file?\nConversion completed: Security price history data exported.\n",
      ::testing::internal::GetCapturedStderr());
}

TEST(ConsoleView, TheTerminalGetsNoControlCharactersAndTextInItsCodeset) {
  struct Case {
    std::string text, codeset, shown;
  };
  const Case cases[] = {
      {"Acme \x1b]0;owned\x07 Fund \x1b[2J", "UTF-8", "Acme ?]0;owned? Fund ?[2J"},
      {std::string("Joint\0A\tB\r\x7f", 11) + "\n", "UTF-8", "Joint?A?B??\n"},
      {"Caf\xe9 \x80 \x93q\x94", "UTF-8", "Caf\xc3\xa9 \xe2\x82\xac \xe2\x80\x9cq\xe2\x80\x9d"},
      {"Caf\xc3\xa9 \xc2\x9b", "UTF-8", "Caf\xc3\xa9 ?"},  // UTF-8 stays; a C1 control does not
      {"Caf\xe9 \x81", "ISO-8859-1", "Caf\xe9 ?"},
      {"Caf\xe9", "ANSI_X3.4-1968", "Caf?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codeset + " " + c.shown);
    EXPECT_EQ(c.shown, conSafe(c.text, c.codeset));
  }
}

// A long text goes out in pieces; a character across a piece's end, and one
// stray byte that makes the whole text Windows-1252, come out as from conSafe.
TEST(ConsoleView, ALongTextWrittenInPiecesIsShownAsWhole) {
  std::string utf8;
  for (int i = 0; i < 30000; ++i) utf8 += "Caf\xc3\xa9\x01\xe2\x82\xac\n";
  const std::string texts[] = {utf8, utf8 + "\x80\xe9"};
  for (const std::string& text : texts) {
    for (const char* codeset : {"UTF-8", "ISO-8859-1"}) {
      SCOPED_TRACE(codeset);
      std::FILE* fp = std::tmpfile();
      ASSERT_NE(nullptr, fp);
      conPutSafe(fp, text, codeset);
      std::string written(static_cast<std::size_t>(std::ftell(fp)), '\0');
      std::rewind(fp);
      ASSERT_EQ(written.size(), std::fread(written.data(), 1, written.size(), fp));
      std::fclose(fp);
      EXPECT_TRUE(written == conSafe(text, codeset));
    }
  }
}

// Long runs are scanned eight bytes at a time, short ones byte by byte: each
// byte is shown alike at every place of a long text.
TEST(ConsoleView, EachByteIsShownAlikeInALongText) {
  const std::string stray = "\xff";  // never UTF-8: the whole text is then read as Windows-1252
  const std::string tail = conSafe(stray, "UTF-8");
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    const std::string alone = conSafe(one + stray, "UTF-8");
    const std::string shown = alone.substr(0, alone.size() - tail.size());
    for (std::size_t at = 0; at < 9; ++at) {
      const std::string before(at, 'a'), after(20, 'z');
      SCOPED_TRACE(std::to_string(b) + " at " + std::to_string(at));
      EXPECT_EQ(before + shown + after + tail, conSafe(before + one + after + stray, "UTF-8"));
    }
  }
}

TEST(ConsoleView, ProgressLineShowsShareRateAndTimeLeft) {
  ConsoleView view(true);
  struct Case {
    std::uint64_t size, bytes;
    double seconds;
    const char* line;
  };
  const Case cases[] = {
      {1000000000, 250000000, 2.5, " 25%  250.0 of 1000.0 MB  100.0 MB/s  0:08 left"},
      {1000000000, 0, 0, "  0%  0.0 of 1000.0 MB"},
      {2000000, 2000000, 1, "100%  2.0 of 2.0 MB  2.0 MB/s"},
      {0, 3000000, 2, "3.0 MB  1.5 MB/s"},  // a pipe: no size, no time left
      {600000000, 1000000, 1, "  0%  1.0 of 600.0 MB  1.0 MB/s  9:59 left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    view.setInput(c.size, nullptr);
    EXPECT_EQ(c.line, view.progressLine(c.bytes, c.seconds));
  }
}

long long halfRead() { return 500; }

TEST(ConsoleView, ProgressIsDrawnOnlyWhenAskedAtMostTenTimesASecondAndCleared) {
  ConsoleView quiet, progress(true);
  ::testing::internal::CaptureStderr();
  quiet.beginWait();
  quiet.updateStats(2, 5, 1, 0);
  quiet.endWait();
  EXPECT_EQ("", ::testing::internal::GetCapturedStderr());
  progress.setInput(1000, halfRead);
  ::testing::internal::CaptureStderr();
  progress.beginWait();
  progress.updateStats(2, 5, 1, 0);
  progress.updateStats(2, 6, -1, -1);  // within a tenth of a second: not drawn
  progress.endWait();
  const std::string seen = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(0u, seen.find("\r 50%  0.0 of 0.0 MB"));
  EXPECT_EQ(1u, std::count(seen.begin(), seen.end(), '%')) << seen;
  EXPECT_TRUE(seen.ends_with("Categories: 5\033[K\r\033[K")) << seen;
}

TEST(ConsoleView, MessagesStartALineOfTheirOwn) {
  ConsoleView progress(true);
  ::testing::internal::CaptureStderr();
  progress.beginWait();
  progress.updateStats(1, 1, 0, 0);
  progress.showFailure("cannot open '/m/home.mxf': No such file or directory");
  progress.MBox("Can't open file.", "Tarnwick", kMbIconStop);
  progress.updateStats(1, 2, 0, 0);
  progress.showInterrupted();
  const std::string seen = ::testing::internal::GetCapturedStderr();
  // A box clears the line; an interrupt keeps it and goes to the next line (past the "^C").
  const std::string line = "0.0 MB  Options: ";
  EXPECT_EQ("\r" + line + "1\033[K\r\033[K" +
                "tarnwick-convert: cannot open '/m/home.mxf': No such file or directory\n"
                "Tarnwick: Can't open file.\n\r" +
                line + "2\033[K\ntarnwick-convert: Conversion interrupted.\n",
            seen);
}

// Runs tarnwick-convert on a terminal (script(1) gives it one); what the
// terminal got lands in the typescript.
std::string onATerminal(const TempDir& dir, const std::string& args) {
  const std::string out = dir.file("typescript");
  EXPECT_EQ(0, runCommand("script -qec '" + std::string(TARNWICK_CONVERT) + " " + args + "' " +
                          out + " >/dev/null"));
  return readFile(out);
}

TEST(ConvertProgram, ShowsProgressOnATerminalAndClearsItBeforeTheSummary) {
  TempDir dir;
  writeFile(dir.file("home.mxf"),
            mxfFileText("CATNAME = \"Food\";\n",
                        "BUTTYPE = ACCOUNTBUTTON\nBUTNAME = \"Bad \x1b]0;x\x07 Bank\"\n"
                        "FUNCTION = REGULARCHECKINGBTN;\n",
                        "",
                        "DATE = 01/05/95\nPAYOR = <ACCOUNTBUTTON \"Bad \x1b]0;x\x07 Bank\">\n"
                        "TOTAL = 12.50;\n"));
  const std::string seen = onATerminal(dir, "-I" + dir.file("home.mxf"));
  const auto progress = seen.find("\r100%  ");
  ASSERT_NE(std::string::npos, progress) << seen;
  const auto cleared = seen.find("\r\033[K", progress);
  EXPECT_LT(cleared, seen.find("QIF file:")) << seen;
  EXPECT_NE(std::string::npos, seen.find("To import:     In Quicken: File"));
  // The name's controls never reach the terminal: the table shows the name as the QIF file has it.
  EXPECT_EQ(std::string::npos, seen.find('\x07'));
  EXPECT_EQ(std::string::npos, seen.find("\x1b]"));
  EXPECT_NE(std::string::npos, seen.find("Bad  -0;x  Bank")) << seen;
  const std::string quiet = onATerminal(dir, "--quiet " + dir.file("home.mxf"));
  EXPECT_EQ(std::string::npos, quiet.find('%'));
  EXPECT_NE(std::string::npos, quiet.find("QIF file:"));
}

TEST(ConvertProgram, AnInterruptOnATerminalEndsTheProgressLineFirst) {
  TempDir dir;
  std::string records;
  for (int i = 0; i < 2000; ++i) records += "CATNAME = \"C" + std::to_string(i) + "\";\n";
  writeFile(dir.file("head.mxf"), mxfFileText(records, "", "", ""));
  writeFile(dir.file("rest.mxf"), "DATE = 01/05/95\nTOTAL = 1;\n");
  // The input is a FIFO that gets the rest only after the signal: the run
  // sees the signal between records, whatever the speed of the machine.
  writeFile(dir.file("run.sh"), "cd '" + dir.path() + "' && mkfifo in.mxf\n" + TARNWICK_CONVERT +
                                    " in.mxf >/dev/null & pid=$!\n"
                                    "{ cat head.mxf; sleep 0.3; kill -TERM $pid; sleep 0.2; "
                                    "cat rest.mxf; } > in.mxf\n"
                                    "wait $pid; echo \"exit=$?\"\n");
  const std::string out = dir.file("typescript");
  ASSERT_EQ(0, runCommand("script -qec 'sh " + dir.file("run.sh") + "' " + out + " >/dev/null"));
  const std::string seen = readFile(out);
  EXPECT_NE(std::string::npos, seen.find("exit=143")) << seen;
  const auto message = seen.find("tarnwick-convert: Conversion interrupted.");
  ASSERT_NE(std::string::npos, message) << seen;
  EXPECT_EQ('\n', seen[message - 1]) << seen;
  EXPECT_NE(std::string::npos, readFile(dir.file("report.txt")).find("Conversion interrupted."));
}

}  // namespace
