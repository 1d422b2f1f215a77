// A list whose entries never move as it grows: blocks of kFirst entries, twice
// that in each next block up to kLast, then kLast each, an entry found by its
// place. Growing copies nothing and touches only the new block.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <memory>
#include <vector>

template <typename T, std::size_t kFirst, std::size_t kLast = kFirst,
          typename Alloc = std::allocator<T>>
class BlockList {
  static_assert(std::has_single_bit(kFirst) && std::has_single_bit(kLast) && kFirst <= kLast);

 public:
  /// A new entry at the end, made by its default constructor.
  T& push() {
    if (size_ == room_) {
      const std::size_t count = blocks_.size() < kDoublings ? kFirst << blocks_.size() : kLast;
      blocks_.emplace_back().reserve(count);
      room_ += count;
    }
    ++size_;
    return blocks_.back().emplace_back();
  }
  T& operator[](std::size_t at) { return entry(*this, at); }
  const T& operator[](std::size_t at) const { return entry(*this, at); }
  std::size_t size() const { return size_; }

 private:
  // Blocks before the first of kLast entries, and the entries they hold.
  static constexpr std::size_t kDoublings = std::bit_width(kLast / kFirst) - 1;
  static constexpr std::size_t kDoubled = kFirst * ((std::size_t{1} << kDoublings) - 1);

  template <typename List>
  static auto& entry(List& list, std::size_t at) {
    if (at < kDoubled) {
      // Block b of the doubling ones starts at kFirst * (2^b - 1).
      const auto b = static_cast<std::size_t>(std::bit_width(at / kFirst + 1) - 1);
      return list.blocks_[b][at - kFirst * ((std::size_t{1} << b) - 1)];
    }
    return list.blocks_[kDoublings + (at - kDoubled) / kLast][(at - kDoubled) % kLast];
  }

  std::vector<std::vector<T, Alloc>> blocks_;  // each with room for its count
  std::size_t size_ = 0, room_ = 0;
};
