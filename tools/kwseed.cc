// tarnwick-kwseed: finds a seed for the keyword hash of mxf/kw.h that sends
// every keyword of the table to a slot of its own, and prints the line to put
// in place of kSeed. It tries the seed given (hexadecimal or decimal, 1 when
// none) and then the next ones of a fixed sequence, so the same start gives
// the same seed. A keyword longer or shorter than the hash takes needs
// kMinLen or kMaxLen changed first: no seed helps then.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "mxf/kw.h"

namespace {

std::uint64_t nextSeed(std::uint64_t& state) {  // splitmix64
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: tarnwick-kwseed [first seed]\n");
    return 2;
  }
  std::uint64_t state = argc == 2 ? std::strtoull(argv[1], nullptr, 0) : 1;
  std::uint64_t seed = state;
  for (long tries = 1; tries <= 100'000'000; ++tries) {
    if (kwDetail::makeSlots(seed).perfect) {
      std::printf("constexpr std::uint64_t kSeed = 0x%016" PRIx64 ";\n", seed);
      std::fprintf(stderr, "tarnwick-kwseed: %ld seeds tried\n", tries);
      return 0;
    }
    seed = nextSeed(state);
  }
  std::fprintf(stderr,
               "tarnwick-kwseed: no seed parts every keyword; change kSlotBits or the lengths\n");
  return 1;
}
