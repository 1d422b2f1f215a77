#include "platform/hugemem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A table that grows from ordinary memory into large pages keeps its entries,
// and each large block starts on a large page.
TEST(HugePages, ATableGrowsAcrossTheLargePageSize) {
  std::vector<std::uint64_t, HugePageAllocator<std::uint64_t>> table;
  constexpr std::size_t kEntries = 3 * kHugePage / sizeof(std::uint64_t) + 5;
  for (std::size_t i = 0; i < kEntries; ++i) {
    table.push_back(i * 7);
    if (table.capacity() * sizeof(std::uint64_t) >= kHugeAllocMin) {
      ASSERT_EQ(0u, reinterpret_cast<std::uintptr_t>(table.data()) % kHugePage) << i;
    }
  }
  for (std::size_t i = 0; i < kEntries; ++i) ASSERT_EQ(i * 7, table[i]) << i;
}

}  // namespace
