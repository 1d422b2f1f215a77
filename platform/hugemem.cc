#include "platform/hugemem.h"

#include <sys/mman.h>

#include <cstdlib>

void* hugeAlloc(std::size_t bytes) {
  // A whole number of large pages, so that none is shared with other memory.
  const std::size_t size = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* at = nullptr;
  while ((at = std::aligned_alloc(kHugePage, size)) == nullptr) allocFailed();
  // Only a request: without large pages the block is ordinary memory.
  madvise(at, size, MADV_HUGEPAGE);
  return at;
}

void hugeFree(void* at) noexcept { std::free(at); }

void allocFailed() {
  const std::new_handler handler = std::get_new_handler();
  if (handler == nullptr) throw std::bad_alloc();
  handler();
}
