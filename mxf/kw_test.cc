#include "mxf/kw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Keywords, EachWordHasItsIndexAndEveryOtherWordNone) {
  EXPECT_EQ(1, kwIndex("ACCOUNTBUTTON"));
  EXPECT_EQ(167, kwIndex("WITHDRAWALBTN"));
  EXPECT_EQ(114, kwIndex("OPTIONS"));
  EXPECT_EQ(135, kwIndex("SCHEDULED_MEMO_ONLY"));
  EXPECT_EQ(0, kwIndex(""));
  EXPECT_EQ(0, kwIndex("CATNAMEX"));
  EXPECT_EQ(0, kwIndex("AAA"));
  EXPECT_EQ(0, kwIndex("ZZZ"));
  EXPECT_EQ(0, kwIndex("options"));
  EXPECT_EQ(0, kwIndex(std::string_view("OPTIONS\0", 8)));  // the whole word, byte by byte
  for (int i = 1; i <= kKwCount; ++i) EXPECT_EQ(i, kwIndex(kwWord(i)));
}

// The hashed lookup against the binary search, on every keyword and on the
// words one edit away from one: each prefix, each byte changed, one more.
TEST(Keywords, TheHashAgreesWithTheSearchNearEveryKeyword) {
  for (int i = 1; i <= kKwCount; ++i) {
    const std::string w(kwWord(i));
    std::vector<std::string> near;
    for (std::size_t n = 0; n <= w.size(); ++n) near.push_back(w.substr(0, n));
    for (std::size_t k = 0; k < w.size(); ++k)
      for (int c : {int{'A'}, int{'Z'}, int{'_'}, int{'1'}, int{'a'}, 0, 255}) {
        std::string v = w;
        v[k] = static_cast<char>(c);
        near.push_back(v);
      }
    near.push_back(w + "S");
    near.push_back("X" + w);
    for (const std::string& v : near) ASSERT_EQ(kwSearch(v), kwIndex(v)) << v;
  }
}

TEST(Keywords, WordsOfIndicesOutsideTheTableAreEmpty) {
  for (int index : {-1, 0, kKwCount + 1}) EXPECT_EQ("", kwWord(index));
}

// The constants are computed at compile time from the same table.
static_assert(kwIndex("ACCOUNTBUTTON") == 1 && kwIndex("WITHDRAWALBTN") == kKwCount);
static_assert(kwOPTIONS == 114 && kwDMEMO == 52 && kwWIRE == 165);

TEST(Keywords, TheConstantsNameTheirWords) {
  struct Case {
    int constant;
    const char* word;
  };
  const Case cases[] = {
      {kwACCOUNTBUTTON, "ACCOUNTBUTTON"},
      {kwDMEMO, "DMEMO"},
      {kwOPTIONS, "OPTIONS"},
      {kwSCHEDULED_MEMO_ONLY, "SCHEDULED_MEMO_ONLY"},
      {kwTRANSACTIONS, "TRANSACTIONS"},
      {kwWIRE, "WIRE"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.word, kwWord(c.constant));
}

}  // namespace
