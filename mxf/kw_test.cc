#include "mxf/kw.h"

#include <gtest/gtest.h>

namespace {

TEST(Keywords, BinarySearchOverTheTable) {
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
