// An index of many entries by a key that the entries themselves hold: 8 bytes a slot.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

/// No entry.
inline constexpr std::uint32_t kNoSlot = UINT32_MAX;

inline std::uint32_t textHash(std::string_view text) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>()(text));
}

/// An open-addressed index of the entries of a list, by their place in it.
/// The entries hold the keys, so a slot is a place and its key's hash (8
/// bytes); `same(id)` tells whether the entry at `id` has the key looked for.
class SlotIndex {
 public:
  /// The slot of the key, which holds kNoSlot when no entry has it; valid
  /// until the next call. Room is made first, for an entry to be put there.
  template <typename Same>
  std::uint32_t& slot(std::uint32_t hash, Same same) {
    if ((count_ + 1) * 4 > slots_.size() * 3) grow();
    for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
      Slot& s = slots_[i];
      if (s.id == kNoSlot) {
        s.hash = hash;
        return s.id;
      }
      if (s.hash == hash && same(s.id)) return s.id;
    }
  }
  /// Counts an entry put in the slot that `slot` made for it.
  void added() { ++count_; }
  /// The entry with the key, or kNoSlot.
  template <typename Same>
  std::uint32_t find(std::uint32_t hash, Same same) const {
    if (slots_.empty()) return kNoSlot;
    for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
      const Slot& s = slots_[i];
      if (s.id == kNoSlot) return kNoSlot;
      if (s.hash == hash && same(s.id)) return s.id;
    }
  }

 private:
  struct Slot {
    std::uint32_t id = kNoSlot;
    std::uint32_t hash = 0;
  };
  std::size_t mask() const { return slots_.size() - 1; }
  void grow() {
    std::vector<Slot> old(std::max<std::size_t>(16, slots_.size() * 2));
    old.swap(slots_);
    for (const Slot& s : old) {
      if (s.id == kNoSlot) continue;
      std::size_t i = s.hash & mask();
      while (slots_[i].id != kNoSlot) i = (i + 1) & mask();
      slots_[i] = s;
    }
  }
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};
