/*
 * Exercises the output, memory-output, copy and path-comparison functions of platform/files.h with
 * real files in a temporary folder. One shared fault, set by each test and asked through the fault
 * hook, makes a chosen operation on a chosen path fail. Outputs go through open, write, close and
 * place, and the tests check what the folder holds when that sequence breaks off. The fixture
 * resets the process-wide state around each test, so the order in which tests run does not matter.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/testutil.h"

namespace {

// The fake disk: the one operation on the one file that fails.
struct FakeFault {
  PfOp op;
  std::string path;
};
FakeFault failing{};
// Both the operation and the path must match, so the other files of a test keep working while one
// fails.
bool failOne(PfOp op, const std::string& path) { return op == failing.op && path == failing.path; }

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last failure is kept for the whole process; taking it here keeps one left by an earlier
    // test out of this test's comparisons.
    pfTakeFailure();
    pfSetFault(failOne);
    failing = {PfOp::kOpen, ""};
  }
  void TearDown() override {
    pfSetFault(nullptr);
    // Closing comes before the memory output is unset, because that may change only while no
    // stream of it is open.
    pfCloseAll();
    pfSetMemoryOutput("");
  }
  // Writes `text` as the output of `path` and puts it in place; false at the first failure.
  static bool writeOutput(const std::string& path, const std::string& text) {
    std::FILE* fp = pfOpenOutput(path);
    if (fp == nullptr) return false;
    // The result is kept rather than returned at once, so that the stream is closed after a failed
    // write too. Placing comes last and is skipped when either step failed.
    const bool written = pfWrite(fp, text);
    return pfCloseOutput(fp) && written && pfPlaceOutput(path);
  }
  TempDir dir;
};

TEST_F(FilesTest, AFailingStepKeepsTheEarlierFileAndNamesTheFileAndTheReason) {
  const struct {
    PfOp op;
    const char* failure;
  } cases[] = {
      {PfOp::kOpen, "cannot open '@': Input/output error"},
      {PfOp::kWrite, "cannot write to '@': Input/output error"},
      {PfOp::kSync, "cannot write to '@': Input/output error"},
      {PfOp::kRename, "cannot write to '@': Input/output error"},
  };
  const std::string path = dir.file("home.qif");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure);
    writeFile(path, "earlier");
    failing = {c.op, path};
    // Each case breaks off at another point: kOpen in pfOpenOutput, kWrite while the text is
    // written or flushed, kSync in pfCloseOutput, kRename in pfPlaceOutput.
    EXPECT_FALSE(writeOutput(path, "new"));
    std::string expected = c.failure;
    expected.replace(expected.find('@'), 1, path);
    EXPECT_EQ(expected, pfTakeFailure());
    EXPECT_EQ("", pfTakeFailure());  // taking it empties it
    // Removes the temporary file of an output that was not placed; the folder listing below would
    // show it otherwise.
    pfCloseAll();
    EXPECT_EQ("earlier", readFile(path));
    EXPECT_EQ((std::vector<std::string>{"home.qif"}), listDir(dir.path()));
    EXPECT_EQ(0, pfOpenCount());
  }
  failing = {PfOp::kOpen, ""};
  EXPECT_TRUE(writeOutput(path, "new"));
  EXPECT_EQ("new", readFile(path));
}

TEST_F(FilesTest, AnOutputStaysOutOfSightUntilPlacedAndTheCloseAllLeavesNothingBehind) {
  const std::string qif = dir.file("home.qif");
  writeFile(qif, "earlier");
  std::FILE* fp = pfOpenOutput(qif);
  ASSERT_NE(nullptr, fp);
  ASSERT_TRUE(pfWrite(fp, "new"));
  const std::string temp = pfMakeTemp();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ("earlier", readFile(qif));
  EXPECT_EQ(2u, listDir(dir.path()).size());  // the output under its temporary name
  // Only the output counts, as pfMakeTemp closes its file before it returns.
  EXPECT_EQ(1, pfOpenCount());
  pfCloseAll();  // a stop
  EXPECT_EQ(0, pfOpenCount());
  EXPECT_FALSE(pfIsOpen(fp));
  EXPECT_FALSE(fileExists(temp));
  EXPECT_EQ((std::vector<std::string>{"home.qif"}), listDir(dir.path()));
  EXPECT_EQ("earlier", readFile(qif));
}

TEST_F(FilesTest, PlacingInOrderStopsAtTheFirstFailureAndADroppedOutputRemovesTheEarlierFile) {
  const std::string prices = dir.file("pricehst.qkn"), qif = dir.file("home.qif"),
                    report = dir.file("report.txt");
  for (const std::string* p : {&prices, &qif, &report}) writeFile(*p, "earlier");
  for (const std::string* p : {&prices, &qif, &report}) {
    std::FILE* fp = pfOpenOutput(*p);
    ASSERT_NE(nullptr, fp);
    ASSERT_TRUE(pfWrite(fp, "new"));
    ASSERT_TRUE(pfCloseOutput(fp));
  }
  pfDropOutput(prices);  // this run has no prices: an earlier file is another run's
  // The outputs are taken in order: prices is removed, home.qif is renamed, and then the rename of
  // report.txt fails, which leaves its earlier text.
  failing = {PfOp::kRename, report};
  EXPECT_FALSE(pfPlaceOutputs({prices, qif, report}));
  EXPECT_FALSE(fileExists(prices));
  EXPECT_EQ("new", readFile(qif));
  EXPECT_EQ("earlier", readFile(report));
  failing = {PfOp::kOpen, ""};
  // The same list can be placed again: the two that are done do no harm, and the output of
  // report.txt was kept through the failed rename.
  EXPECT_TRUE(pfPlaceOutputs({prices, qif, report}));
  EXPECT_EQ("new", readFile(report));
  EXPECT_EQ((std::vector<std::string>{"home.qif", "report.txt"}), listDir(dir.path()));
}

TEST_F(FilesTest, TheMemoryOutputIsReadBackWithoutAFileAndOnlyOnceClosed) {
  const std::string trace = dir.file("tokens.txt"), other = dir.file("report.txt");
  pfSetMemoryOutput(trace);
  std::string text;
  EXPECT_FALSE(pfTakeMemoryOutput(other, text));
  EXPECT_TRUE(writeOutput(trace, "first"));
  EXPECT_TRUE(writeOutput(other, "on disk"));
  EXPECT_TRUE(pfTakeMemoryOutput(trace, text));
  EXPECT_EQ("first", text);
  // Still true, since the path is the memory output, but nothing is appended, so `text` keeps the
  // "first" of the take before.
  EXPECT_TRUE(pfTakeMemoryOutput(trace, text));  // taking it empties it
  EXPECT_EQ("first", text);
  EXPECT_EQ((std::vector<std::string>{"report.txt"}), listDir(dir.path()));
  // Its text is the open stream's: not taken, and no second stream meanwhile.
  std::FILE* fp = pfOpenOutput(trace);
  ASSERT_NE(nullptr, fp);
  ASSERT_TRUE(pfWrite(fp, "second") && pfFlush(fp));
  EXPECT_EQ(nullptr, pfOpenOutput(trace));
  text.clear();
  // True with no text: what an open stream has written, even flushed, is handed over only after
  // the close.
  EXPECT_TRUE(pfTakeMemoryOutput(trace, text));
  EXPECT_EQ("", text);
  pfCloseAll();  // a stop: what was written stays readable
  EXPECT_TRUE(pfTakeMemoryOutput(trace, text));
  EXPECT_EQ("second", text);
}

TEST_F(FilesTest, ReadsAndCopiesFailAsTheFakeDiskSays) {
  const std::string in = dir.file("in.mxf"), out = dir.file("out.txt");
  // With blocks of 1024 bytes this takes three: 1024, 1024 and a short one of 952.
  writeFile(in, std::string(3000, 'x'));
  // The case without a fault comes last, because each "wb" open empties the output and the full
  // copy is compared after the loop.
  for (const auto& [op, path, result] : {std::tuple{PfOp::kRead, in, PfCopy::kReadFailed},
                                         std::tuple{PfOp::kWrite, out, PfCopy::kWriteFailed},
                                         std::tuple{PfOp::kOpen, std::string(), PfCopy::kOk}}) {
    failing = {op, path};
    std::FILE* src = pfOpen(in, "rb");
    std::FILE* dst = pfOpen(out, "wb");
    ASSERT_NE(nullptr, src);
    ASSERT_NE(nullptr, dst);
    EXPECT_EQ(result, pfCopyFile(src, dst));
    pfClose(src);
    pfClose(dst);
  }
  EXPECT_EQ(std::string(3000, 'x'), readFile(out));
  failing = {PfOp::kOpen, in};
  EXPECT_EQ(nullptr, pfOpen(in, "rb"));
  EXPECT_EQ("cannot open '" + in + "': Input/output error", pfTakeFailure());
}

TEST_F(FilesTest, TheSameFileByLinkOrBySpelling) {
  const std::string a = dir.file("a.mxf");
  writeFile(a, "x");
  ASSERT_EQ(0, symlink(a.c_str(), dir.file("link.mxf").c_str()));
  EXPECT_TRUE(pfAnySameFile({a, dir.file("link.mxf")}));
  EXPECT_TRUE(pfAnySameFile({a, dir.path() + "/./a.mxf"}));
  EXPECT_TRUE(pfAnySameFile({dir.file("new.qif"), dir.path() + "/./new.qif"}));  // neither exists
  EXPECT_FALSE(pfAnySameFile({a, dir.file("b.mxf")}));
  // The matching pair is the first and the last path, so comparing neighbours alone would miss it.
  EXPECT_TRUE(pfAnySameFile({dir.file("x.qif"), a, dir.file("y.txt"), dir.path() + "/./x.qif"}));
  EXPECT_TRUE(pfAnySameFile({dir.file("x.qif"), a, dir.file("link.mxf")}));
  EXPECT_FALSE(pfAnySameFile({dir.file("x.qif"), a, dir.file("y.txt"), dir.file("b.mxf")}));
  EXPECT_FALSE(pfAnySameFile({a}));
  EXPECT_EQ(a, pfAbsolutePath(a));
  EXPECT_EQ('/', pfAbsolutePath("-x.txt").front());
  EXPECT_TRUE(pfAbsolutePath("-x.txt").ends_with("/-x.txt"));
}

}  // namespace

TEST(FilesDirect, DevicesAndProcessFilesAreWrittenInPlaceButMemoryFilesAreReplaced) {
  struct Case {
    const char* path;
    bool direct;
  };
  // Only the classification is asked for; nothing is opened. /dev/shm lies under /dev but holds
  // ordinary files, so a name there is written under a temporary name and renamed.
  const Case cases[] = {{"/dev/null", true},
                        {"/dev/stdout", true},
                        {"/proc/self/fd/1", true},
                        {"/dev/shm/tarnwick-none.qif", false},
                        {"relative-name.qif", false}};
  for (const Case& c : cases) EXPECT_EQ(c.direct, pfWritesDirectly(c.path)) << c.path;
}
