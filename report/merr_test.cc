/*
 * Runs the process-wide report log through short conversions and compares the text it leaves on
 * disk, byte for byte in several tests, with text built from the same catalogue. The fixture tests
 * share the global `err`, so they rely on mErrFiles to zero the counts left by the test before. A
 * report is read back only after the call that closes it and puts it in place. Fatal stops end the
 * process, so those tests run them in the child that EXPECT_EXIT starts and check its exit code
 * and stderr; the parent can then read the report the child left.
 */
#include "report/merr.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <new>

#include "mxf/ch.h"
#include "platform/console.h"
#include "platform/files.h"
#include "tests/testutil.h"

namespace {

// Gives a test a folder of its own and a recording view in place of a screen. `convWin` is a
// global that outlives the fixture, so TearDown must clear it before `view` is destroyed.
class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    convWin = &view;
    chInit(nullptr);  // line 1
  }
  void TearDown() override { convWin = nullptr; }
  // Can be called repeatedly within one test: mErrFiles resets the counts, and the new report
  // takes the same path as the last.
  std::string open() {
    const std::string path = dir.file("report.txt");
    err.mErrFiles("home.mxf", path, 0);
    return path;
  }
  TempDir dir;
  RecordingView view;
};

TEST_F(ReportTest, SummaryIsChosenByTheRunTotals) {
  struct Case {
    int comments, alerts;
    // Catalogue numbers in printing order: {10, 11, 12} stands for kMsgChanged1 to kMsgChanged3. A
    // single alert outranks any number of comments, so 5 comments with 1 alert give only 8 and 9.
    std::vector<unsigned> summary;
  };
  const Case cases[] = {
      {0, 0, {6, 7}},
      {3, 0, {10, 11, 12}},
      {5, 1, {8, 9}},
      {0, 2, {8, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.comments) + " comments, " + std::to_string(c.alerts) + " alerts");
    const std::string path = open();
    err.mRep(kPlain, kMsgTitle, kNoPos);
    std::string expected(mErrText(kMsgTitle));
    for (int i = 0; i < c.comments; ++i) {
      err.mRep(kComment, kMsgCatUnknownField, kWithPos);
      expected +=
          "COMMENT: File home.mxf, near line 1. " + std::string(mErrText(kMsgCatUnknownField));
    }
    for (int i = 0; i < c.alerts; ++i) {
      // The percent sign has to come out unchanged, because callers' text is written as data and
      // not as a format string.
      err.mRepS(kAlert, "Odd 100% value.\n\n", kWithPos);
      expected += "ALERT: File home.mxf, near record 1. Odd 100% value.\n\n";
    }
    err.mErrEndReport();
    for (unsigned code : c.summary) expected += mErrText(code);
    expected +=
        "Simply Money and CA-Simply Money are trademarks of their owner.\n"
        "Quicken is a trademark of its owner.\n"
        "Other names used in this report may be trademarks of their owners.\n\n";
    EXPECT_EQ(expected, readFile(path));
  }
}

TEST_F(ReportTest, PlainMessagesCountNothingAndLeaveTheGridAlone) {
  open();
  err.setSection(2);
  // Severity 0 matches neither counting branch of entry(), so updateStats is not called and row 2
  // never appears, although the position is still written.
  err.mRep(kPlain, kMsgFinished, kWithPos);
  err.mRepS(7, "odd severity\n", kNoPos);  // any other severity is plain
  EXPECT_EQ(0, err.totalComments());
  EXPECT_EQ(0, err.totalAlerts());
  EXPECT_FALSE(view.rowShown(2));
  err.mErrEndReport();
}

TEST_F(ReportTest, SectionCountersRestartButTotalsDoNot) {
  open();
  err.setSection(5);
  err.mRep(kComment, kMsgUnexpectedKeyword, kWithPos);
  err.mRep(kComment, kMsgUnexpectedKeyword, kWithPos);
  err.mRep(kAlert, kMsgNoDate, kWithPos);
  EXPECT_EQ((StatRow{0, 2, 1}), view.stats(5));
  err.setSection(5);
  err.mRep(kComment, kMsgUnexpectedKeyword, kWithPos);
  // setSection zeroed both counters, but a comment passes -1 for the alert column, which the view
  // takes as "leave it". The total is 2 + 1 = 3 comments, since setSection does not touch totals.
  EXPECT_EQ((StatRow{0, 1, 1}), view.stats(5));  // old alert count stays visible
  EXPECT_EQ(3, err.totalComments());
  // A comment before any section is the clearing call of the grid.
  err.setSection(0);
  const int clears = view.clears;
  err.mRep(kComment, kMsgUnexpectedKeyword, kWithPos);
  EXPECT_EQ(clears + 1, view.clears);
  err.mErrEndReport();
}

TEST_F(ReportTest, OpeningAReportClosesOneStillOpenAndStartsAfresh) {
  const std::string first = open();
  err.mRep(kAlert, kMsgNoDate, kWithPos);
  const std::string second = dir.file("second.txt");
  err.mErrFiles("home.mxf", second, 0);
  // Only the second report is still open: mErrFiles closed the first through mErrReset.
  EXPECT_EQ(1, pfOpenCount());
  EXPECT_EQ(0, err.totalAlerts());
  EXPECT_EQ("ALERT: File home.mxf, near line 1. " + std::string(mErrText(kMsgNoDate)),
            readFile(first));  // written out when it was closed, without a summary
  err.mErrEndReport();
  EXPECT_EQ(0, pfOpenCount());
}

TEST_F(ReportTest, AnEntryInsertedAfterTheOpeningAndATableBeforeTheNotices) {
  // Held in memory, and past 64 KiB in a file that more than one read block moves down.
  for (const int entries : {300, 8000}) {
    // 300 entries come to 3,490 bytes and stay in memory. 8000 come to 102,890 bytes, past the
    // 65,536 limit, so they go to the temporary file and take two reads to copy back.
    SCOPED_TRACE(entries);
    const std::string path = open();
    err.mRep(kPlain, kMsgTitle, kNoPos);
    err.mRep(kPlain, kMsgReviewAll, kNoPos);
    err.markTitleEnd(true);
    std::string tail;
    for (int i = 0; i < entries; ++i) {
      err.mRepS(kPlain, "Entry " + std::to_string(i) + ".\n\n", kNoPos);
      tail += "Entry " + std::to_string(i) + ".\n\n";
    }
    // Counted like any COMMENT.
    err.insertAfterTitle(kComment, "Written for GnuCash: text in UTF-8.\n\n");
    EXPECT_EQ(1, err.totalComments());
    // Holding ended with the insertion, so this entry goes straight to the report, behind the held
    // ones.
    err.mRep(kComment, kMsgUnexpectedKeyword, kNoPos);
    err.mErrEndReport("Balances\n\n");
    const std::string report = readFile(path);
    EXPECT_EQ(std::string(mErrText(kMsgTitle)) + std::string(mErrText(kMsgReviewAll)) +
                  "COMMENT: Written for GnuCash: text in UTF-8.\n\n" + tail +
                  "COMMENT: " + std::string(mErrText(kMsgUnexpectedKeyword)),
              report.substr(0, report.find(mErrText(kMsgChanged1))));
    const auto table = report.find("Balances\n\n");
    EXPECT_LT(report.find(mErrText(kMsgChanged3)), table);
    // "Balances" and its two newlines are 10 characters, so the notices must follow the table
    // directly.
    EXPECT_EQ(table + 10, report.find(mErrText(kMsgTrademarkSimplyMoney)));
    EXPECT_EQ(0, pfOpenCount());
  }
}

TEST_F(ReportTest, CommentsNeverStopARun) {
  open();
  for (int i = 0; i < 1000; ++i) err.mRep(kComment, kMsgCatUnknownField, kWithPos);
  // Exactly 200 alerts pass, because the check is for more than kAlertLimit.
  for (int i = 0; i < 200; ++i) err.mRep(kAlert, kMsgSyntaxSkip, kWithPos);
  err.mErrEndReport();
  EXPECT_EQ(200, err.totalAlerts());
}

TEST(ReportStops, TheAlertAfterTheTwoHundredthStopsTheRun) {
  TempDir dir;
  const std::string path = dir.file("report.txt");
  EXPECT_EXIT(
      {
        ConsoleView console;
        convWin = &console;
        err.mErrFiles("home.mxf", path, 0);
        for (int i = 0; i < 201; ++i) err.mRep(kAlert, kMsgSyntaxSkip, kWithPos);
        std::fputs("not reached\n", stderr);
      },
      ::testing::ExitedWithCode(1), "^Tarnwick: Too many conversion errors.\n$");
  const std::string entry =
      "ALERT: File home.mxf, near line 1. " + std::string(mErrText(kMsgSyntaxSkip));
  std::string expected;
  // The limit is tested after an entry is written, so the 201st alert is in the report in full,
  // ahead of the closing sentence.
  for (int i = 0; i < 201; ++i) expected += entry;
  expected += "Too many conversion errors. Conversion stopped.\n\n";
  EXPECT_EQ(expected, readFile(path));
}

TEST(ReportStops, ReportThatCannotBeOpened) {
  TempDir dir;
  // The system's reason precedes the box text because mErrFiles calls showFailure before mErrStop.
  EXPECT_EXIT(
      {
        ConsoleView console;
        convWin = &console;
        err.mErrFiles("home.mxf", dir.file("no/such/folder/report.txt"), 0);
      },
      ::testing::ExitedWithCode(1),
      "^tarnwick-convert: cannot open '" + dir.file("no/such/folder/report.txt") +
          "': No such file or directory\nError: Unable to open report file.\n$");
}

// Someone may watch a report on a pipe while the run goes on: each entry
// reaches it at once, not when a buffer fills.
TEST_F(ReportTest, OnAPipeEachEntryGoesOutAtOnce) {
  int ends[2];
  ASSERT_EQ(0, pipe(ends));
  // Without O_NONBLOCK a missing flush would leave read() waiting forever. Now it returns -1,
  // which is clamped to 0 below and fails the comparison with an empty string.
  ASSERT_EQ(0, fcntl(ends[0], F_SETFL, O_NONBLOCK));
  err.mErrFiles("home.mxf", "/dev/fd/" + std::to_string(ends[1]), 0);
  char got[256];
  for (const std::string text : {"First.\n\n", "Second.\n\n"}) {
    err.mRepS(kComment, text, kNoPos);
    const ssize_t n = read(ends[0], got, sizeof got);
    EXPECT_EQ("COMMENT: " + text,
              std::string(got, static_cast<std::size_t>(std::max<ssize_t>(n, 0))));
  }
  // Closes the report without a summary while the pipe still has its reader, and leaves none open
  // for the next test.
  err.mErrReset();
  close(ends[0]);
  close(ends[1]);
}

TEST(ReportStops, AFailedWriteIsTheWriteStop) {
  // /dev/full opens normally but refuses written data. Nothing follows the title here, so the
  // failure has to surface at that entry and not at the close.
  EXPECT_EXIT(
      {
        ConsoleView console;
        convWin = &console;
        err.mErrFiles("home.mxf", "/dev/full", 0);
        err.mRep(kPlain, kMsgTitle, kNoPos);
      },
      ::testing::ExitedWithCode(1),
      "^tarnwick-convert: cannot write to '/dev/full': No space left on device\n"
      "Tarnwick: Can't write to file. Possibly out of disk space.\n$");
}

TEST(ReportStops, OutOfMemoryReleasesTheReserveAndStops) {
  EXPECT_EXIT(
      {
        ConsoleView console;
        convWin = &console;
        memInstallHandler();
        memHogReserve();
        memOK(1);
        std::get_new_handler()();  // what a failed allocation calls
      },
      ::testing::ExitedWithCode(1), "^Tarnwick: Out of Memory\n$");
}

}  // namespace
