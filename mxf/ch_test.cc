#include "mxf/ch.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "tests/runcase.h"
#include "tests/testutil.h"

namespace {

class CharSource : public ::testing::Test {
 protected:
  void open(const std::string& bytes) {
    writeFile(dir.file("in.mxf"), bytes);
    chInit(pfOpen(dir.file("in.mxf"), "r"));
  }
  void TearDown() override { chDone(); }
  std::string rest() {
    std::string s;
    for (int c; (c = chGet()) != kChEof;) s += static_cast<char>(c);
    return s;
  }
  TempDir dir;
};

TEST_F(CharSource, ALineFeedPushedBackIsCountedOnce) {
  open("a\nb");
  EXPECT_EQ('a', chGet());
  EXPECT_EQ('\n', chGet());
  EXPECT_EQ(2, chLineNum());
  chPush('\n');
  EXPECT_EQ('\n', chGet());
  EXPECT_EQ(2, chLineNum());
  EXPECT_EQ("b", rest());
}

TEST_F(CharSource, LookAheadPastWhiteSpaceConsumesNothing) {
  open("  \n  X;");
  EXPECT_EQ('X', chPeekNonWhite());
  EXPECT_EQ(2, chLineNum());  // the look-ahead read the line feed
  EXPECT_EQ("  \n  X;", rest());
}

TEST_F(CharSource, LookAheadAtTheEndPushesBackOnlyTheWhiteSpace) {
  open(" \t\n");
  EXPECT_EQ(kChEof, chPeekNonWhite());
  EXPECT_EQ(" \t\n", rest());
  EXPECT_EQ(kChEof, chGet());
}

TEST_F(CharSource, LongWhiteSpaceRunsAndDeepPushBackAreKept) {
  const std::string blanks(5000, ' ');
  open(blanks + "Z");
  EXPECT_EQ('Z', chPeekNonWhite());
  EXPECT_EQ(blanks + "Z", rest());
  for (int i = 0; i < 3000; ++i) chPush('a' + i % 26);
  std::string back;
  for (int i = 0; i < 3000; ++i) back += static_cast<char>(chGet());
  EXPECT_EQ('a' + 2999 % 26, back.front());
  EXPECT_EQ('a', back.back());
}

TEST_F(CharSource, PushBackIsLastInFirstOutThenTheFileGoesOn) {
  open("xyz");
  chPush('a');
  chPush('b');
  chPush('c');
  EXPECT_EQ("cbaxyz", rest());
}

TEST_F(CharSource, DosTextAndEveryByteValue) {
  open(
      "a\r\nb\rc\xff\x1a"
      "after");
  EXPECT_EQ('a', chGet());
  EXPECT_EQ('\n', chGet());
  EXPECT_EQ('b', chGet());
  EXPECT_EQ('\r', chGet());  // a CR alone is a character
  EXPECT_EQ('c', chPeek());
  EXPECT_EQ('c', chGet());
  EXPECT_EQ(255, chGet());
  chPush(255);
  EXPECT_EQ(255, chGet());
  EXPECT_EQ(kChEof, chGet());  // Ctrl-Z ends the input
  EXPECT_EQ(kChEof, chGet());
}

}  // namespace

namespace {

TEST(ByteOrderMark, BeforeTheExportItIsSkipped) {
  const std::string text = mxfFileText(kRunFood, kRunChecking, "", kRunPay + ";\nTOTAL = 1;\n");
  TempDir plainDir, markDir;
  const RunResult plain = convertText(plainDir, text);
  const RunResult marked = convertText(markDir, "\xEF\xBB\xBF" + text);
  EXPECT_EQ(plain.qif, marked.qif);
  EXPECT_EQ("C:Category name changed. C28@12", reportEntries(marked.report, true));
  EXPECT_EQ(plain.report, marked.report);
}

TEST(ByteOrderMarkDeathTest, OnlyAWholeByteOrderMarkFirstIsSkipped) {
  const std::string text = mxfFileText(kRunFood, kRunChecking, "", kRunPay + ";\n");
  for (const std::string& head : {std::string("\xEF\xBB"), std::string("\xEF\xBB\xBF\xEF\xBB\xBF"),
                                  std::string(" \xEF\xBB\xBF"), std::string("\xBB\xBF")}) {
    TempDir dir;
    writeFile(dir.file("home.mxf"), head + text);
    EXPECT_EXIT(convertWithConsole({"-I" + dir.file("home.mxf")}), ::testing::ExitedWithCode(1),
                "Tarnwick: .*File corrupted or not in MXF format.\n$");
  }
}
}  // namespace
