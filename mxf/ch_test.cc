/*
 * These tests pin down what the character source hands the rest of the program: decoded
 * characters, line numbers, push-back and the end of input. Most load a short input in memory and
 * compare what comes out, character by character or as one string. The block test reads the same
 * input from memory and from a file, since only the file is cut into blocks. The last ones run
 * whole conversions and look at the QIF text and the report. The source is one global state, so
 * only one input can be open at a time.
 */
#include "mxf/ch.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "report/merr.h"
#include "tests/runcase.h"
#include "tests/testutil.h"

namespace {

class CharSource : public ::testing::Test {
 protected:
  void open(const std::string& bytes) { chInitMemory(bytes); }
  void TearDown() override { chDone(); }
  // Consumes everything left, including what was pushed or given back, so a second call returns an
  // empty string.
  static std::string rest() {
    std::string s;
    for (int c; (c = chGet()) != kChEof;) s += static_cast<char>(c);
    return s;
  }
};

TEST_F(CharSource, ALineFeedPushedBackIsCountedOnce) {
  open("a\nb");
  EXPECT_EQ('a', chGet());
  EXPECT_EQ('\n', chGet());
  // The count follows the furthest character read; pushing the line feed back moves only the read
  // position, so reading it again adds nothing.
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
  // The end met by the look-ahead is not pushed back as a character, yet it is still reported
  // after the white space is read again.
  EXPECT_EQ(kChEof, chGet());
}

TEST_F(CharSource, LongWhiteSpaceRunsAndDeepPushBackAreKept) {
  const std::string blanks(5000, ' ');
  open(blanks + "Z");
  EXPECT_EQ('Z', chPeekNonWhite());
  EXPECT_EQ(blanks + "Z", rest());
  // These characters do not match what was just read, so they go on the stack rather than move the
  // position back. The last one pushed has i = 2999, and 2999 % 26 = 9, so 'j' comes out first and
  // 'a' last.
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
  // The literal is split because \x1a followed directly by "af" would be read as one longer hex
  // escape.
  open(
      "a\r\nb\rc\xff\x1a"
      "after");
  EXPECT_EQ('a', chGet());
  EXPECT_EQ('\n', chGet());
  EXPECT_EQ('b', chGet());
  EXPECT_EQ('\r', chGet());  // a CR alone is a character
  EXPECT_EQ('c', chPeek());
  EXPECT_EQ('c', chGet());
  // Byte 0xFF must come out as 255; as a signed char it would be -1, the same as kChEof.
  EXPECT_EQ(255, chGet());
  chPush(255);
  EXPECT_EQ(255, chGet());
  EXPECT_EQ(kChEof, chGet());  // Ctrl-Z ends the input
  EXPECT_EQ(kChEof, chGet());
}

TEST_F(CharSource, CarriageReturnsInRuns) {
  open("\r\r\n\r\n\r\r\rx\r\n\r");
  EXPECT_EQ("\r\n\n\r\r\rx\n\r", rest());
  EXPECT_EQ(4, chLineNum());
}

TEST_F(CharSource, GivenBackTextIsReadFirstAndCountsNoLine) {
  open("0123\n5\n789");
  EXPECT_TRUE(chMore());
  chSkip(2);
  chGiveBack("ab\n", 0);  // then the span from '2' on
  EXPECT_EQ('a', chGet());
  EXPECT_EQ("b\n", chSpan());
  chGiveBack("xy", 1);  // then what was left after 'b', then the block
  EXPECT_EQ("xy\n23\n5\n789", rest());
  EXPECT_EQ(3, chLineNum());
}

TEST_F(CharSource, BytesReadAndTheInputSize) {
  open("ab\r\ncd");
  EXPECT_EQ(6, chInputSize());
  EXPECT_EQ(0, chBytesRead());
  EXPECT_EQ('a', chGet());
  // One chGet takes in the whole block, so all six bytes count at once, the dropped carriage
  // return too.
  EXPECT_EQ(6, chBytesRead());
}

// After a byte-order mark the input is UTF-8: the rest of the program sees
// Windows-1252.
TEST_F(CharSource, AfterAByteOrderMarkUtf8BecomesWindows1252) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    std::string in, out;
  };
  // A well-formed sequence gives one character whatever its length: E2 82 AC becomes the single
  // byte 80, and a four-byte character one '?'. C2 80 gives '?' too, because byte 80 already means
  // the euro sign. Only the first mark is removed; a second is an ordinary character without a
  // Windows-1252 form.
  const Case cases[] = {
      {bom + "Caf\xC3\xA9 \xE2\x82\xAC\xC5\xA0\xE2\x84\xA2", "Caf\xE9 \x80\x8A\x99"},
      {bom + "\xC2\xA0\xC3\xBF", "\xA0\xFF"},
      {bom + "\xC2\x81\xC2\x9D", "\x81\x9D"},  // the unassigned bytes stand for themselves
      {bom + "\xC2\x80|\xE2\x86\x92|\xF0\x9F\x98\x80|\xC4\x80", "?|?|?|?"},
      // Bytes that begin no well-formed sequence stay as they are.
      {bom + "\xE9t\xE9", "\xE9t\xE9"},
      {bom + "\xC3"
             "A\x80",
       "\xC3"
       "A\x80"},
      {bom + "\xC0\xAF\xE0\x80\xAF", "\xC0\xAF\xE0\x80\xAF"},  // overlong
      {bom + "\xED\xA0\x80", "\xED\xA0\x80"},                  // a surrogate
      {bom + "\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},          // above U+10FFFF
      {bom + "ab\xE2\x82", "ab\xE2\x82"},                      // cut off by the end
      {bom + "\xC3\xA9\x1a\xC3\xA9", "\xE9"},
      {bom + "\xC3\xA9\r\n\xC3\xA9\r\n", "\xE9\n\xE9\n"},
      // Without the mark first nothing is decoded.
      {"Caf\xC3\xA9", "Caf\xC3\xA9"},
      {" " + bom + "\xC3\xA9", " " + bom + "\xC3\xA9"},
      {bom + bom + "x", "?x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    open(c.in);
    EXPECT_EQ(c.out, rest());
  }
}

// One 1 MiB block of the file against the input in memory, which has no
// block boundary: a carriage return, a CR LF and a UTF-8 character split by
// the boundary, with the line numbers along the way.
TEST(CharSourceFile, WhatStraddlesABlockBoundaryIsReadAsInOnePiece) {
  const std::size_t kMiB = 1024 * 1024;
  const std::string bom = "\xEF\xBB\xBF";
  std::vector<std::string> inputs;
  // With off = -1 the carriage return of the first input is the last byte of the block and its
  // line feed the first of the next. The euro sign is split after two bytes at -2 and after one at
  // -1. Where a mark leads, substr(3) makes room for it, so the offsets stay the same.
  for (int off = -2; off <= 1; ++off) {
    const std::string pad(kMiB + off, 'x');
    inputs.push_back(pad + "\r\na\r\n");
    inputs.push_back(pad + "\r\rb\n");
    inputs.push_back(pad + "\r");
    inputs.push_back(bom + pad.substr(3) + "\xE2\x82\xAC\r\n\xC3\xA9");
    inputs.push_back(bom + pad.substr(3) + "\r\xE2\x82\xAC\n");
  }
  TempDir dir;
  const std::string path = dir.file("in.mxf");
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE("input " + std::to_string(i));
    // Leaves out the filler and notes each other character with the line number just after it: the
    // first input gives "10@2 97@2 10@3 ".
    auto trace = [] {
      std::string out;
      for (int c; (c = chGet()) != kChEof;)
        if (c != 'x') out += std::to_string(c) + "@" + std::to_string(chLineNum()) + " ";
      return out;
    };
    chInitMemory(inputs[i]);
    const std::string fromMemory = trace();
    chDone();
    writeFile(path, inputs[i]);
    chInit(pfOpen(path, "r"));
    EXPECT_EQ(static_cast<long long>(inputs[i].size()), chInputSize());
    const std::string fromFile = trace();
    // Holds only because the input was read to its end and has no Ctrl-Z to stop it earlier.
    EXPECT_EQ(static_cast<long long>(inputs[i].size()), chBytesRead());
    chDone();
    EXPECT_EQ(fromMemory, fromFile);
  }
}

// A whole run of an export re-saved as UTF-8: each target gets each character
// once encoded, and what Windows-1252 cannot hold is named once, at the end.
TEST(CharSourceRun, AUtf8ExportIsConvertedAsItsWindows1252Text) {
  const std::string cats = "CATNAME = \"Caf\xC3\xA9\" CATTYPE = EXPENSE;\n";
  const std::string buttons =
      "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Ch\xC3\xA8ques \xE2\x86\x92 \xE2\x82\xAC\" "
      "FUNCTION = SAVINGSBTN;\n";
  const std::string pay =
      "DATE = 01/02/95 PAYEE = <ACCOUNTBUTTON \"Ch\xC3\xA8ques \xE2\x86\x92 \xE2\x82\xAC\"> "
      "TOTAL = 1 DISTS = (AMOUNT = 1 FROMCAT = <EXPENSE \"Caf\xC3\xA9\">;);\n";
  const std::string text = "\xEF\xBB\xBF" + mxfFileText(cats, buttons, "", pay);
  TempDir quickenDir, gnucashDir;
  const RunResult quicken = convertText(quickenDir, text);
  EXPECT_NE(std::string::npos, quicken.qif.find("NCh\xE8ques ? \x80\n"));
  EXPECT_NE(std::string::npos, quicken.qif.find("LCaf\xE9\n"));
  const RunResult gnucash = convertText(gnucashDir, text, "--for=gnucash");
  // Encoding twice would turn C3 A8 into C3 83 C2 A8. The arrow stays '?', since it was lost on
  // reading, before the target mattered.
  EXPECT_NE(std::string::npos, gnucash.qif.find("NCh\xC3\xA8ques ? \xE2\x82\xAC\n"));
  EXPECT_NE(std::string::npos, gnucash.qif.find("LCaf\xC3\xA9\n"));
  const std::string comment =
      "COMMENT: Characters that Windows-1252 cannot hold were read as '?'.\n\n";
  const auto at = quicken.report.find(comment);
  // Must stop the test on failure: npos + 1 wraps to 0, and the searches below would start from a
  // meaningless place.
  ASSERT_NE(std::string::npos, at);
  // The arrow stands in both the button and the payment, so a comment for each loss would show up
  // here twice.
  EXPECT_EQ(std::string::npos, quicken.report.find(comment, at + 1));
  EXPECT_EQ(at + comment.size(), quicken.report.find("Conversion finished."));
  // Without a character made '?', no such comment.
  TempDir plainDir;
  const std::string plainButtons =
      "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Ch\xC3\xA8ques\" FUNCTION = SAVINGSBTN;\n";
  const std::string plain = "\xEF\xBB\xBF" + mxfFileText(cats, plainButtons, "", "");
  EXPECT_EQ(std::string::npos, convertText(plainDir, plain).report.find("Windows-1252"));
}

}  // namespace

namespace {

TEST(ByteOrderMark, BeforeTheExportItIsSkipped) {
  const std::string text = mxfFileText(kRunFood, kRunChecking, "", kRunPay + ";\nTOTAL = 1;\n");
  TempDir plainDir, markDir;
  const RunResult plain = convertText(plainDir, text);
  const RunResult marked = convertText(markDir, "\xEF\xBB\xBF" + text);
  EXPECT_EQ(plain.qif, marked.qif);
  // Equal results alone would also come from two runs that failed alike; this shows that the
  // marked export was really processed.
  EXPECT_EQ("C:Category name changed. C28@12", reportEntries(marked.report, true));
  EXPECT_EQ(plain.report, marked.report);
}

TEST(ByteOrderMarkDeathTest, OnlyAWholeByteOrderMarkFirstIsSkipped) {
  const std::string text = mxfFileText(kRunFood, kRunChecking, "", kRunPay + ";\n");
  // Each head leaves a character the tokenizer rejects between tokens: a raw byte above 127, or
  // the '?' made from the second mark. The blank is skipped as white space, but it keeps the mark
  // after it from being first.
  for (const std::string& head : {std::string("\xEF\xBB"), std::string("\xEF\xBB\xBF\xEF\xBB\xBF"),
                                  std::string(" \xEF\xBB\xBF"), std::string("\xBB\xBF")}) {
    TempDir dir;
    writeFile(dir.file("home.mxf"), head + text);
    // The conversion ends the process, so it runs in a child whose exit code and error output are
    // checked.
    EXPECT_EXIT(convertWithConsole({"-I" + dir.file("home.mxf")}), ::testing::ExitedWithCode(1),
                "Tarnwick: .*File corrupted or not in MXF format.\n$");
  }
}
}  // namespace
