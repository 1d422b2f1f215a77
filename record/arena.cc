#include "record/arena.h"

#include <cstring>
#include <memory>
#include <vector>

namespace recDetail {
ArenaState S;
}  // namespace recDetail

namespace {

using recDetail::Block;
using recDetail::S;

// Blocks of this size; a larger request gets a block of its own. Emptied,
// the arena keeps this much for the next record and gives the rest back.
constexpr std::size_t kArenaBlock = 64 * 1024;
constexpr std::size_t kArenaKeep = 1024 * 1024;

}  // namespace

void* recDetail::fromNewBlock(std::size_t bytes) {
  const bool own = bytes > kArenaBlock / 4;
  if (!own && S.used < S.blocks.size()) {
    ++S.used;  // a kept block
  } else {
    const std::size_t size = own ? bytes : kArenaBlock;
    Block b{std::unique_ptr<unsigned char[]>(new unsigned char[size]), size};
    S.blocks.insert(S.blocks.begin() + static_cast<std::ptrdiff_t>(S.used), std::move(b));
    ++S.used;
  }
  const Block& b = S.blocks[S.used - 1];
  S.base = b.bytes.get();  // new[] aligns for every type
  S.size = b.size;
  // A block of its own is full at once: later requests start a new block.
  S.at = own ? b.size : bytes;
  return S.base;
}

void recArenaHold() { ++S.holders; }

void recArenaRelease() {
  if (--S.holders <= 0) recArenaReset();
}

void recArenaReset() {
  S.holders = 0;
  S.used = 0;
  S.base = nullptr;
  S.at = S.size = 0;
  // Keep blocks of the common size up to the bound; give back the others, in
  // place: most records fit in one block, and a reset then frees nothing.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < S.blocks.size(); ++i) {
    if (S.blocks[i].size != kArenaBlock || (kept + 1) * kArenaBlock > kArenaKeep) continue;
    if (i != kept) S.blocks[kept] = std::move(S.blocks[i]);
    ++kept;
  }
  S.blocks.resize(kept);
}
