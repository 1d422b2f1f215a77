#include "qif/hugealloc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct alignas(64) Line {
  std::uint64_t value = 0;
};

// An array keeps its elements and its alignment as it grows from a few bytes
// past the size that takes whole huge pages, and shrinks back.
TEST(HugeAlloc, ArraysKeepTheirElementsAndAlignmentAcrossTheHugeSize) {
  std::vector<Line, HugeAlloc<Line>> lines;
  constexpr std::size_t kMany = 3 * (HugeAlloc<Line>::kHuge / sizeof(Line)) + 5;
  for (std::size_t i = 0; i < kMany; ++i) {
    lines.push_back(Line{i});
    ASSERT_EQ(0u, reinterpret_cast<std::uintptr_t>(lines.data()) % alignof(Line)) << i;
  }
  EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(lines.data()) % HugeAlloc<Line>::kHuge);
  for (std::size_t i = 0; i < kMany; ++i) ASSERT_EQ(i, lines[i].value);
  lines.resize(3);
  lines.shrink_to_fit();
  EXPECT_EQ(2u, lines[2].value);
  std::vector<char, HugeAlloc<char>> bytes(HugeAlloc<char>::kHuge + 1, 'x');
  EXPECT_EQ('x', bytes.back());
}

}  // namespace
