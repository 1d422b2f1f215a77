/*
 * Checks the action table through its two lookups: one test goes from keywords to words and back
 * to a row, the other from words to the row's signs and the X-form flag.
 */
#include "qif/qifaction.h"

#include <gtest/gtest.h>

#include "mxf/kw.h"

namespace {

TEST(InvestmentActions, EveryOperKeywordHasItsWord) {
  // Fifteen keywords meet fourteen rows, as both interest keywords give "IntInc".
  const std::pair<int, const char*> cases[] = {
      {kwADDSHARES, "ShrsIn"},       {kwBUYSHARES, "Buy"},        {kwCASHIN, "XIn"},
      {kwCASHOUT, "XOut"},           {kwDIVIDEND, "Div"},         {kwLTCAPGAIN, "CGLong"},
      {kwMARGININTEREST, "MargInt"}, {kwMISCEXP, "MiscExp"},      {kwMISCINCOME, "MiscInc"},
      {kwNONTAXINTEREST, "IntInc"},  {kwREMOVESHARES, "ShrsOut"}, {kwRETURNCAPITAL, "RtrnCap"},
      {kwSELLSHARES, "Sell"},        {kwSTCAPGAIN, "CGShort"},    {kwTAXINTEREST, "IntInc"},
  };
  for (const auto& [keyword, word] : cases) {
    // A null must end the test here, since the string comparison below needs a word to compare.
    ASSERT_NE(nullptr, invstMap(keyword)) << word;
    EXPECT_STREQ(word, invstMap(keyword));
    EXPECT_NE(nullptr, invActionNamed(word)) << word;
  }
  EXPECT_EQ(nullptr, invstMap(0));
  EXPECT_EQ(nullptr, invstMap(kwSCHEDULED_MEMO_ONLY));
}

// An X form is the same action, with the same signs; the cash moves and the
// share moves have none.
TEST(InvestmentActions, XFormsAndUnknownWords) {
  struct Case {
    const char* word;
    const char* base;  // null: unknown
    bool xForm;
    int cash, shares;
  };
  // "ShrsInX" and "XInX" show that an X is not simply cut off the end, and "buy" that case counts.
  const Case cases[] = {
      {"Buy", "Buy", false, -1, 1},         {"BuyX", "Buy", true, -1, 1},
      {"SellX", "Sell", true, 1, -1},       {"MargIntX", "MargInt", true, -1, 0},
      {"XIn", "XIn", false, 1, 0},          {"XOut", "XOut", false, -1, 0},
      {"ShrsOut", "ShrsOut", false, 0, -1}, {"ShrsInX", nullptr, false, 0, 0},
      {"XInX", nullptr, false, 0, 0},       {"buy", nullptr, false, 0, 0},
      {"", nullptr, false, 0, 0},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected flag, so a lookup that left it unwritten would fail
    // for a known word.
    bool xForm = !c.xForm;
    const InvAction* a = invActionNamed(c.word, &xForm);
    // For an unknown word only the null result is checked; the row's flag and signs are fillers.
    if (c.base == nullptr) {
      EXPECT_EQ(nullptr, a) << c.word;
      continue;
    }
    ASSERT_NE(nullptr, a) << c.word;
    EXPECT_STREQ(c.base, a->word);
    EXPECT_EQ(c.xForm, xForm) << c.word;
    EXPECT_EQ(c.cash, a->cash) << c.word;
    EXPECT_EQ(c.shares, a->shares) << c.word;
  }
}

}  // namespace
