// A list whose entries never move as it grows: blocks of a fixed count, an
// entry found by its place. Growing copies nothing and touches only the new block.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

template <typename T, std::size_t kBlock>
class BlockList {
 public:
  /// A new entry at the end, made by its default constructor.
  T& push() {
    if (size_ % kBlock == 0) blocks_.push_back(std::make_unique<T[]>(kBlock));
    return (*this)[size_++];
  }
  T& operator[](std::size_t at) { return blocks_[at / kBlock][at % kBlock]; }
  const T& operator[](std::size_t at) const { return blocks_[at / kBlock][at % kBlock]; }
  std::size_t size() const { return size_; }

 private:
  std::vector<std::unique_ptr<T[]>> blocks_;
  std::size_t size_ = 0;
};
