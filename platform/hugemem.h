// Memory for large tables that are read at random places: in pages of 2 MiB
// where the system gives them, so that a lookup's address is found in the
// processor's address cache instead of by a walk through the page tables.
#pragma once

#include <bit>
#include <cstddef>
#include <memory>
#include <new>

/// The size of a large page.
inline constexpr std::size_t kHugePage = std::size_t{2} << 20;
/// From this size on an allocation takes whole large pages.
inline constexpr std::size_t kHugeAllocMin = kHugePage / 2;
/// Entries of T in a block that fills most of one large page.
template <typename T>
inline constexpr std::size_t kHugeBlock = std::bit_floor(kHugePage / sizeof(T));

/// What operator new does when memory runs out: calls the program's handler
/// of failed allocations, which may free some and return, or without one throws
/// std::bad_alloc. For memory taken from the C library.
void allocFailed();

/// `bytes` (at least kHugeAllocMin) in whole large pages, aligned to one and
/// marked for large pages; out of memory, as operator new (allocFailed).
void* hugeAlloc(std::size_t bytes);
/// Gives back a block of hugeAlloc.
void hugeFree(void* at) noexcept;

/// An allocator for such tables: a block of kHugeAllocMin or more comes from
/// hugeAlloc, a smaller one from the standard allocator.
template <typename T>
struct HugePageAllocator {
  using value_type = T;
  HugePageAllocator() = default;
  template <typename U>
  HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > std::allocator_traits<std::allocator<T>>::max_size(std::allocator<T>{}))
      throw std::bad_array_new_length();
    if (n * sizeof(T) < kHugeAllocMin) return std::allocator<T>{}.allocate(n);
    static_assert(alignof(T) <= kHugePage);
    return static_cast<T*>(hugeAlloc(n * sizeof(T)));
  }
  void deallocate(T* at, std::size_t n) noexcept {
    if (n * sizeof(T) < kHugeAllocMin)
      std::allocator<T>{}.deallocate(at, n);
    else
      hugeFree(at);
  }
  template <typename U>
  bool operator==(const HugePageAllocator<U>&) const noexcept {
    return true;
  }
};
