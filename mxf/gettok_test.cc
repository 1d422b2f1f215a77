#include "mxf/gettok.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "mxf/ch.h"
#include "platform/convwin.h"
#include "report/merr.h"
#include "tests/testutil.h"
#include "tests/tokdiff.h"

namespace {

// Every token of `input`, with the report's message codes in between as "#n".
std::string tokensOf(const std::string& input) {
  TempDir dir;
  const std::string report = dir.file("report.txt");
  err.mErrFiles("t.mxf", report, 0);
  chInitMemory(input);
  std::string out;
  inToken tok;
  for (int guard = 0; guard < 100; ++guard) {
    tokGet(tok);
    if (!out.empty()) out += ' ';
    out += tokKindName(tok.kind);
    if (tok.kind == kTokPunct) out += std::string(":") + tok.punct;
    if (tok.kind != kTokPunct && tok.kind != kTokEnd) out += ":" + std::string(tok.text);
    if (tok.kind == kTokInteger) out += "=" + std::to_string(tok.value);
    if (tok.kind == kTokEnd) break;
  }
  chDone();
  err.mErrEndReport();
  // Name the messages written, in order.
  const std::string text = readFile(report);
  std::string messages;
  for (unsigned code : {13u, 14u, 15u}) {
    for (auto pos = text.find(mErrText(code)); pos != std::string::npos;
         pos = text.find(mErrText(code), pos + 1))
      messages += " #" + std::to_string(code);
  }
  return out + messages;
}

TEST(Tokenizer, Kinds) {
  struct Case {
    const char* input;
    const char* tokens;
  };
  const Case cases[] = {
      {"amount = 12.50 ;", "word:AMOUNT punct:= decimal:12.50 punct:; end"},
      {"-7)", "integer:-7=-7 punct:) end"},
      {"_a1+-b\tx", "word:_A1+-B end #15"},
      {"NAME = \"Smith, \"Jr\" ;\n", "word:NAME punct:= string:Smith, \"Jr punct:; end"},
      {"\"one\" X = \"two\"\n", "string:one\" X = \"two end"},
      {"\"a;b\" ;\n", "string:a;b punct:; end"},
      {"\"first`\nsecond\"\n", "string:first\nsecond end"},
      {"\"a`b\"\n", "string:a`b end"},
      {"\"no close\nX", "string:no close end #15"},
      {"MEMO = \"last line\"", "word:MEMO punct:= string:last line end"},
      {"\"x\" ;", "string:x punct:; end"},
      {"\"\xff\"\n", "string:\xff end"},
      {"007 ", "integer:007=7 end"},
      {"99999999999 -99999999999 +5 ",
       "integer:99999999999=2147483647 "
       "integer:-99999999999=-2147483648 integer:+5=5 end"},
      {"+-3 ", "integer:+-3=0 end"},
      {"1.2.3 ; X ", "word:X end #13"},
      {"31/12/1995 ", "date:31/12/95 end"},
      {"12/31/95;", "date:12/31/95 punct:; end"},
      {"1/5/95 ", "date:1/5/95 end #14"},
      {"1/5/1995 ", "date:1/5/1995 end #14"},
      {"123/4 ; X", "end #13 #15"},
      {"12AB ;\nNAME ", "word:NAME end #13"},
      {"\xff ; A ", "word:A end #13"},
      {"()<=>[]{}",
       "punct:( punct:) punct:< punct:= punct:> punct:[ punct:] punct:{ "
       "punct:} end"},
      {"", "end"},
      {"  \n\t ", "end"},
      {"WORD", "end #15"},
      {"12", "end #15"},
      {"1.5", "end #15"},
      {"1/2", "end #15"},
      {"/ skipped", "end #13 #15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(c.tokens, tokensOf(c.input));
  }
}

// MXF-like text of random pieces: every kind of token, every way a token can
// go wrong, DOS line ends and odd bytes; few semicolons, so that the alerts
// of one skipped stretch stay few.
std::string tokenSoup(std::mt19937& rng, int pieces) {
  static const char* kPieces[] = {"DATE",
                                  "amount",
                                  "_x1+-",
                                  " ",
                                  "  ",
                                  "\t",
                                  "\n",
                                  "\r\n",
                                  "\r",
                                  "=",
                                  "(",
                                  ")",
                                  "<",
                                  ">",
                                  "[",
                                  "]",
                                  "{",
                                  "}",
                                  "12",
                                  "-7",
                                  "+",
                                  "1.50",
                                  "12/31/1995",
                                  "1/5/95",
                                  "123/4",
                                  "1.2.3",
                                  "12AB",
                                  "\"abc\"",
                                  "\"a\"b\" c",
                                  "\"x`",
                                  "`",
                                  "\"",
                                  "/",
                                  ".",
                                  "\xff",
                                  "\x80",
                                  std::string_view("\0", 1).data(),
                                  "\"\" tail \"q\" more",
                                  "MEMO = \"line`\nnext\"\n"};
  std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(kPieces)) - 1);
  std::uniform_int_distribution<int> rare(0, 99);
  std::string out;
  for (int i = 0; i < pieces; ++i) {
    const int r = rare(rng);
    if (r == 0)
      out += ';';
    else if (r == 1 && pieces < 1000)
      out += '\x1a';  // the end of input, in small inputs only
    else if (const char* p = kPieces[pick(rng)]; *p == '\0')
      out += '\0';
    else
      out += p;
  }
  return out;
}

// The same records laid out as other exports hold them: CR LF and LF line
// ends, tabs and runs of blanks, several attributes on a line, strings over
// several lines.
std::string otherLayout(const std::string& text, unsigned seed) {
  std::mt19937 rng(seed);
  auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  static const char* kBlanks[] = {" ", "\t", "   ", " \t  ", "\t\t"};
  std::string out;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') inString = !inString;
    if (c == '\n') {
      inString = false;
      const bool recordEnds = i > 0 && (text[i - 1] == ';' || text[i - 1] == ']');
      if (!recordEnds && i + 1 < text.size() && text[i + 1] != '[' && pick(3) != 0) {
        out += kBlanks[pick(5)];  // the next attribute on this line
        continue;
      }
      out += pick(2) == 0 ? "\r\n" : "\n";
      if (pick(4) == 0) out += kBlanks[pick(5)];
      continue;
    }
    if (inString && c == ' ' && pick(8) == 0) {
      out += pick(2) == 0 ? " `\r\n" : " `\n";  // the string goes on on the next line
      continue;
    }
    if (!inString && c == ' ') {
      out += kBlanks[pick(5)];
      continue;
    }
    out += c;
  }
  return out;
}

std::vector<std::string> tokenizerInputs() {
  std::vector<std::string> inputs;
  const std::string src = TARNWICK_SOURCE_DIR;
  for (const char* f :
       {"/tests/data/full.mxf", "/examples/household.mxf", "/examples/day-first.mxf",
        "/examples/truncated.mxf", "/examples/not-mxf.mxf", "/examples/out-of-order.mxf",
        "/examples/unknown-section.mxf"})
    inputs.push_back(readFile(src + f));
  std::string crlf;
  for (char c : inputs.front()) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  inputs.push_back(crlf);
  for (unsigned seed = 1; seed <= 3; ++seed) {
    inputs.push_back(otherLayout(inputs[0], seed));
    inputs.push_back(otherLayout(inputs[1], seed));
  }
  // Strings over two lines whose last quote is on the first line (the rest
  // is read again) and on the last (the rest is read on).
  inputs.push_back("X = \"a\" tail`\nmore\n;\nY = \"e`\r\nf\" ;\n");
  // A file of several blocks in the other layout.
  std::string big;
  for (unsigned seed = 10; big.size() < 3 * 1024 * 1024; ++seed)
    big += otherLayout(inputs[1], seed);
  inputs.push_back(big);
  std::mt19937 rng(15);
  for (int i = 0; i < 300; ++i) inputs.push_back(tokenSoup(rng, 1 + i));
  // Block boundaries: a string's line end, a carriage return, the text after
  // a string's last quote and a long word at or around 1 MiB.
  const std::size_t kMiB = 1024 * 1024;
  for (int off = -3; off <= 3; ++off) {
    const std::size_t pad = kMiB + off - 10;
    inputs.push_back(std::string(pad, ' ') + "X = \"str\"\r\n;");
    inputs.push_back(std::string(pad, ' ') + "\"a\" tail \"b\" more\r\r\nX;");
    inputs.push_back("W = \"" + std::string(pad, 'x') + "\"\" ab\n;");
    inputs.push_back(std::string(pad + 9, 'A') + "\r");
    inputs.push_back(std::string(pad + 8, ' ') + "A\r\nB=\"x`\r\ny\" ;");
    inputs.push_back("M = \"" + std::string(pad, 'm') + "\" tail`\r\nmore\" Z=\"q\" 5;\n");
    inputs.push_back("\xEF\xBB\xBF" + std::string(pad - 2, ' ') +
                     "N=\"\xC3\xA9\xE2\x82\xAC\xE2\x86\x92\";");
  }
  inputs.push_back(tokenSoup(rng, 600000));  // a few MiB of everything
  return inputs;
}

// The scanner against the automaton read a character at a time from memory,
// where the input is one block: the same tokens, texts, kinds, values, lines
// and report, on the examples in several layouts, on random text and across
// block boundaries of the file.
TEST(Tokenizer, TheScannerGivesWhatCharacterByCharacterGives) {
  TempDir dir;
  const std::string in = dir.file("in.mxf"), report = dir.file("report.txt");
  const std::vector<std::string> inputs = tokenizerInputs();
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE("input " + std::to_string(i) + " of " + std::to_string(inputs[i].size()) +
                 " bytes");
    writeFile(in, inputs[i]);
    std::string reference, byCharFromFile, scanFromFile, scanFromMemory;
    tokTrace(in, report, true, reference, true);
    tokTrace(in, report, true, byCharFromFile);
    tokTrace(in, report, false, scanFromFile);
    tokTrace(in, report, false, scanFromMemory, true);
    ASSERT_EQ(reference, byCharFromFile);
    ASSERT_EQ(reference, scanFromFile);
    ASSERT_EQ(reference, scanFromMemory);
  }
}

TEST(Tokenizer, TokensOfAnyLengthAreWhole) {
  const std::string word(100000, 'W');
  const std::string str(200000, 's');
  EXPECT_EQ("word:" + word + " string:" + str + " end", tokensOf(word + " \"" + str + "\"\n"));
}

}  // namespace
