#include "platform/text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, Windows1252ToUtf8) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"plain ASCII ~", "plain ASCII ~"},
      {"Caf\xE9", "Caf\xC3\xA9"},
      {"M\xFCller \xA3",
       "M\xC3\xBC"
       "ller \xC2\xA3"},
      {"\x80", "\xE2\x82\xAC"},  // euro sign
      {"\x85\x99\x9F", "\xE2\x80\xA6\xE2\x84\xA2\xC5\xB8"},
      {"\x8A\x9E", "\xC5\xA0\xC5\xBE"},
      // The five bytes the code page leaves unassigned: the C1 controls.
      {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
      {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
      {"\xE9t\xE9 x", "\xC3\xA9t\xC3\xA9 x"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(c.out, txtUtf8From1252(c.in));
  }
}

// Runs of ASCII are copied in words: a byte above 0x7F at each place of a
// long text, and two in a row, come out as each byte alone would.
TEST(Text, Windows1252ToUtf8AtEachPlace) {
  const std::string plain = "abcdefghijklmnopqrstu";
  for (std::size_t at = 0; at <= plain.size(); ++at) {
    for (const std::string high : {"\xE9", "\x80\xFF"}) {
      SCOPED_TRACE(at);
      std::string in = plain, out = plain;
      in.insert(at, high);
      std::string encoded;
      for (const char c : high) txtAppendUtf8(encoded, txtFrom1252(static_cast<unsigned char>(c)));
      out.insert(at, encoded);
      EXPECT_EQ(out, txtUtf8From1252(in));
    }
  }
}

TEST(Text, BackToWindows1252) {
  for (int b = 0x80; b <= 0xFF; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(b, txtTo1252(txtFrom1252(static_cast<unsigned char>(b))));
  }
  // Beyond the code page: a code point above Latin-1 that no byte holds.
  EXPECT_EQ(0, txtTo1252(U'\u263A'));
  EXPECT_EQ(0, txtTo1252(U'\U0001F600'));
}

TEST(Text, Utf8OfEachLength) {
  std::string out;
  for (const char32_t cp : {char32_t{0x41}, char32_t{0xE9}, char32_t{0x20AC}, char32_t{0x1F600}})
    txtAppendUtf8(out, cp);
  EXPECT_EQ("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", out);
}

}  // namespace
