#include "mxf/kw.h"

#include <algorithm>

static_assert(std::ranges::is_sorted(kwDetail::kwTable));

std::string_view kwWord(int index) {
  return index >= 1 && index <= kKwCount ? kwDetail::kwTable[index - 1] : std::string_view{};
}
