#include "record/arena.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Blocks of this size; a larger request gets a block of its own. Emptied,
// the arena keeps this much for the next record and gives the rest back.
constexpr std::size_t kArenaBlock = 64 * 1024;
constexpr std::size_t kArenaKeep = 1024 * 1024;

struct Block {
  std::unique_ptr<unsigned char[]> bytes;
  std::size_t size = 0;
};

struct ArenaState {
  std::vector<Block> blocks;  // the first `used` are being cut, the last of them now
  std::size_t used = 0;
  std::size_t at = 0;  // bytes cut from the current block
  long holders = 0;
};
ArenaState S;

void* fromNewBlock(std::size_t bytes) {
  const bool own = bytes > kArenaBlock / 4;
  if (!own && S.used < S.blocks.size()) {
    ++S.used;  // a kept block
  } else {
    const std::size_t size = own ? bytes : kArenaBlock;
    Block b{std::unique_ptr<unsigned char[]>(new unsigned char[size]), size};
    S.blocks.insert(S.blocks.begin() + static_cast<std::ptrdiff_t>(S.used), std::move(b));
    ++S.used;
  }
  // A block of its own is full at once: later requests start a new block.
  S.at = own ? S.blocks[S.used - 1].size : bytes;
  return S.blocks[S.used - 1].bytes.get();  // new[] aligns for every type
}

}  // namespace

void* recAlloc(std::size_t bytes, std::size_t align) {
  if (S.used > 0) {
    const std::size_t start = (S.at + align - 1) & ~(align - 1);
    if (start + bytes <= S.blocks[S.used - 1].size) {
      S.at = start + bytes;
      return S.blocks[S.used - 1].bytes.get() + start;
    }
  }
  return fromNewBlock(bytes);
}

std::string_view recKeep(std::string_view text) {
  if (text.empty()) return {};
  auto* p = static_cast<char*>(recAlloc(text.size(), 1));
  std::memcpy(p, text.data(), text.size());
  return {p, text.size()};
}

void recArenaHold() { ++S.holders; }

void recArenaRelease() {
  if (--S.holders <= 0) recArenaReset();
}

void recArenaReset() {
  S.holders = 0;
  S.used = 0;
  S.at = 0;
  // Keep blocks of the common size up to the bound; give back the others.
  std::vector<Block> kept;
  for (Block& b : S.blocks)
    if (b.size == kArenaBlock && (kept.size() + 1) * kArenaBlock <= kArenaKeep)
      kept.push_back(std::move(b));
  S.blocks = std::move(kept);
}
