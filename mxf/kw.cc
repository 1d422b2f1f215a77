/*
 * Proves at compile time that the keyword table is in order and that both lookups give the same
 * answers, and turns an index back into its word.
 */
#include "mxf/kw.h"

#include <algorithm>

// kwSearch halves the table by order, so a word out of place could be missed.
static_assert(std::ranges::is_sorted(kwDetail::kwTable));

namespace {

// The hash against the binary search, on every keyword and on near misses.
constexpr bool hashAgreesWithSearch() {
  // Position i must come back as i + 1 from both lookups. In constant evaluation sameWord compares
  // with ==, so this tests the slots and the search.
  for (int i = 0; i < kKwCount; ++i) {
    const std::string_view w = kwDetail::kwTable[i];
    if (kwIndex(w) != i + 1 || kwSearch(w) != i + 1) return false;
  }
  // Includes lengths just outside kMinLen and kMaxLen, lower case, and words one letter off a
  // keyword.
  constexpr std::string_view kNot[] = {"",
                                       "A",
                                       "AT",
                                       "ATMX",
                                       "ACCOUNTBUTTONS",
                                       "CATNAMEX",
                                       "amount",
                                       "Amount",
                                       "AMOUN",
                                       "AMOUNU",
                                       "ZZZ",
                                       "AAA",
                                       "WITHDRAWALBTNX",
                                       "SCHEDULED_MEMO_ONLYX",
                                       "SCHEDULED_MEMO_ONL",
                                       "CASHIM",
                                       "DSTNOPRINU",
                                       "_",
                                       "BUTTON_",
                                       "1.10",
                                       "\xff\xff\xff"};
  for (std::string_view w : kNot)
    if (kwIndex(w) != 0 || kwSearch(w) != 0) return false;
  return true;
}
static_assert(hashAgreesWithSearch());

}  // namespace

// The view points into a string literal, so it stays valid for the whole run.
std::string_view kwWord(int index) {
  return index >= 1 && index <= kKwCount ? kwDetail::kwTable[index - 1] : std::string_view{};
}
