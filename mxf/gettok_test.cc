#include "mxf/gettok.h"

#include <gtest/gtest.h>

#include "mxf/ch.h"
#include "platform/convwin.h"
#include "report/merr.h"
#include "tests/testutil.h"

namespace {

const char* kindName(int kind) {
  static const char* names[] = {"?",       "word",    "punct", "string",
                                "integer", "decimal", "date",  "end"};
  return names[kind];
}

// Every token of `input`, with the report's message codes in between as "#n".
std::string tokensOf(const std::string& input) {
  TempDir dir;
  writeFile(dir.file("t.mxf"), input);
  const std::string report = dir.file("report.txt");
  err.mErrFiles("t.mxf", report, 0);
  tokInit(dir.file("t.mxf"));
  std::string out;
  inToken tok;
  for (int guard = 0; guard < 100; ++guard) {
    tokGet(tok);
    if (!out.empty()) out += ' ';
    out += kindName(tok.kind);
    if (tok.kind == kTokPunct) out += std::string(":") + tok.punct;
    if (tok.kind != kTokPunct && tok.kind != kTokEnd) out += ":" + tok.text;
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

TEST(Tokenizer, TokensOfAnyLengthAreWhole) {
  const std::string word(100000, 'W');
  const std::string str(200000, 's');
  EXPECT_EQ("word:" + word + " string:" + str + " end", tokensOf(word + " \"" + str + "\"\n"));
}

}  // namespace
