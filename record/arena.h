// The memory of the record being read: its attributes, texts, value lists and
// nested records are all cut from one arena, which is emptied when the last
// record that holds parts of it is freed. Nothing in it has a destructor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

namespace recDetail {
struct Block {
  std::unique_ptr<unsigned char[]> bytes;
  std::size_t size = 0;
};
// The arena's state; only arena.cc and the inline calls below use it.
struct ArenaState {
  std::vector<Block> blocks;  // the first `used` are being cut, the last of them now
  std::size_t used = 0;
  unsigned char* base = nullptr;  // the block being cut, none before the first
  std::size_t at = 0;             // bytes cut from it...
  std::size_t size = 0;           // ...of its size
  long holders = 0;
};
extern ArenaState S;
// recAlloc's room from a block of its own or the next block.
void* fromNewBlock(std::size_t bytes);
}  // namespace recDetail

/// Room for `bytes` (at least 1) bytes aligned to `align`, valid until the arena is emptied.
inline void* recAlloc(std::size_t bytes, std::size_t align) {
  using recDetail::S;
  const std::size_t start = (S.at + align - 1) & ~(align - 1);
  if (start + bytes > S.size) return recDetail::fromNewBlock(bytes);
  S.at = start + bytes;
  return S.base + start;
}
/// A copy of the text in the arena.
inline std::string_view recKeep(std::string_view text) {
  if (text.empty()) return {};
  auto* p = static_cast<char*>(recAlloc(text.size(), 1));
  std::memcpy(p, text.data(), text.size());
  return {p, text.size()};
}
/// A record that will hold arena parts begins / ends; with none left the
/// arena is emptied (its memory is kept for the next, up to a bound).
void recArenaHold();
void recArenaRelease();
/// Empties the arena whatever holds it (the start of a run).
void recArenaReset();

/// A new object in the arena.
template <typename T>
T* recNew() {
  static_assert(std::is_trivially_destructible_v<T>);
  return new (recAlloc(sizeof(T), alignof(T))) T();
}

/// An append-only list in the arena, in chunks of `kFirst` items and then of
/// as many items as the list holds, up to a bound, so that growing it never
/// copies and wastes at most the last chunk: a list of a few items takes little
/// more than its items. A chunk's items follow its header. A list of one item
/// can also live outside the arena (placeOne), in memory its owner keeps.
template <typename T, std::uint32_t kFirst = 4>
class RecList {
  static_assert(std::is_trivially_destructible_v<T>);
  struct Chunk {
    Chunk* next;
    std::uint32_t count, capacity;
    T* items() { return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(this) + kItems); }
  };
  static constexpr std::size_t kItems = (sizeof(Chunk) + alignof(T) - 1) / alignof(T) * alignof(T);
  static constexpr std::uint32_t kLargest = 1024;

 public:
  class iterator {
   public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    iterator(Chunk* c, std::uint32_t i) : c_(c), i_(i) {}
    T& operator*() const { return c_->items()[i_]; }
    T* operator->() const { return &c_->items()[i_]; }
    iterator& operator++() {
      if (++i_ == c_->count && c_->next != nullptr) {
        c_ = c_->next;
        i_ = 0;
      }
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const iterator& o) const { return c_ == o.c_ && i_ == o.i_; }

   private:
    Chunk* c_ = nullptr;
    std::uint32_t i_ = 0;
  };

  /// Bytes for placeOne.
  static constexpr std::size_t kOneBytes = kItems + sizeof(T);
  /// Makes the empty list hold `item` in `memory` of kOneBytes bytes, aligned
  /// for T and for a pointer; the list must not grow then.
  void placeOne(void* memory, const T& item) {
    first_ = last_ = new (memory) Chunk{nullptr, 1, 1};
    new (&first_->items()[0]) T(item);
    size_ = 1;
  }

  T& push_back(const T& item) {
    if (last_ == nullptr || last_->count == last_->capacity) grow();
    ++size_;
    return *new (&last_->items()[last_->count++]) T(item);
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  iterator begin() const { return size_ == 0 ? iterator() : iterator(first_, 0); }
  iterator end() const { return size_ == 0 ? iterator() : iterator(last_, last_->count); }
  T& front() const { return first_->items()[0]; }
  T& back() const { return last_->items()[last_->count - 1]; }
  T& operator[](std::size_t i) const {
    Chunk* c = first_;
    while (i >= c->count) {
      i -= c->count;
      c = c->next;
    }
    return c->items()[i];
  }

 private:
  void grow() {
    newChunk(last_ == nullptr ? kFirst
                              : static_cast<std::uint32_t>(size_ < kLargest ? size_ : kLargest));
  }
  Chunk* newChunk(std::uint32_t capacity) {
    constexpr std::size_t align = alignof(T) > alignof(Chunk) ? alignof(T) : alignof(Chunk);
    auto* c = new (recAlloc(kItems + sizeof(T) * capacity, align)) Chunk{nullptr, 0, capacity};
    if (last_ != nullptr)
      last_->next = c;
    else
      first_ = c;
    last_ = c;
    return c;
  }
  Chunk* first_ = nullptr;
  Chunk* last_ = nullptr;
  std::size_t size_ = 0;
};
