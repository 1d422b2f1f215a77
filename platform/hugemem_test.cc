#include "platform/hugemem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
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

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HUGEMEM_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define HUGEMEM_UNDER_ASAN 1
#endif

// Memory that the system cannot give goes to the program's handler of failed
// allocations, as with operator new, and without one throws std::bad_alloc.
TEST(HugePages, NoMemoryIsHandledAsOperatorNewHandlesIt) {
#ifdef HUGEMEM_UNDER_ASAN
  GTEST_SKIP() << "the sanitizer's allocator stops the program at such a size";
#else
  struct HandlerCalled {};
  constexpr std::size_t kTooMuch = std::size_t{1} << 56;
  HugePageAllocator<char> alloc;
  const std::new_handler before = std::set_new_handler([] { throw HandlerCalled{}; });
  EXPECT_THROW(alloc.allocate(kTooMuch), HandlerCalled);
  std::set_new_handler(nullptr);
  EXPECT_THROW(alloc.allocate(kTooMuch), std::bad_alloc);
  std::set_new_handler(before);
#endif
}

}  // namespace
