// An allocator for large arrays that are read at random places: where the
// system has transparent huge pages, an array of 2 MiB or more is mapped on
// its own and asked to lie on them, so that each access is not also a miss of
// the address cache. Smaller arrays come from the heap as usual.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

template <typename T>
struct HugeAlloc {
  using value_type = T;
  static constexpr std::size_t kHuge = std::size_t{2} << 20;

  HugeAlloc() = default;
  template <typename U>
  explicit HugeAlloc(const HugeAlloc<U>&) {}

  T* allocate(std::size_t n) {
    const std::size_t bytes = roundedBytes(n);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= kHuge) return static_cast<T*>(mapHuge(bytes));
#endif
    return static_cast<T*>(::operator new (bytes, std::align_val_t{kAlign}));
  }
  void deallocate(T* p, std::size_t n) {
    const std::size_t bytes = roundedBytes(n);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= kHuge) {
      munmap(p, bytes);
      return;
    }
#endif
    ::operator delete (p, std::align_val_t{kAlign});
  }
  bool operator==(const HugeAlloc&) const = default;

 private:
  static constexpr std::size_t kAlign = alignof(T) > alignof(std::max_align_t)
                                            ? alignof(T)
                                            : alignof(std::max_align_t);

  // A large array takes whole huge pages, so that none is shared with other data.
  static std::size_t roundedBytes(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    return bytes >= kHuge ? (bytes + kHuge - 1) / kHuge * kHuge : bytes;
  }

#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Maps a huge page more than asked and gives back what lies outside the aligned part.
  static void* mapHuge(std::size_t bytes) {
    void* const mapped =
        mmap(nullptr, bytes + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHuge - 1) / kHuge * kHuge;
    if (aligned != start) munmap(mapped, aligned - start);
    if (const std::size_t tail = start + kHuge - aligned; tail != 0)
      munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    void* const p = reinterpret_cast<void*>(aligned);
    // Only a hint: where huge pages are off it changes nothing.
    static_cast<void>(madvise(p, bytes, MADV_HUGEPAGE));
    return p;
  }
#endif
};
