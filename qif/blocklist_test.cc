#include "qif/blocklist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each entry is found at its place and stays where it was made, across the
// doubling blocks, the first of the largest size and those after it.
template <typename List>
void checkGrowth(List& list, std::size_t count) {
  std::vector<const std::string*> made;
  for (std::size_t i = 0; i < count; ++i) {
    list.push() = std::to_string(i);
    made.push_back(&list[i]);
  }
  ASSERT_EQ(count, list.size());
  for (std::size_t i = 0; i < count; ++i) {
    ASSERT_EQ(std::to_string(i), list[i]) << i;
    ASSERT_EQ(made[i], &list[i]) << i;
  }
}

TEST(BlockList, EntriesStayAtTheirPlaces) {
  BlockList<std::string, 4, 32> doubling;  // blocks of 4, 8, 16, then 32 each
  checkGrowth(doubling, 4 + 8 + 16 + 3 * 32 + 5);
  BlockList<std::string, 8> fixed;
  checkGrowth(fixed, 8 * 5 + 1);
}

}  // namespace
