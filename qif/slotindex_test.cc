#include "qif/slotindex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keys whose hashes collide in few values, so that probes run long, wrap
// around the end of the slots and cross every growth.
TEST(SlotIndex, FindsEachKeyThroughCollisionsAndGrowth) {
  for (const std::uint32_t spread : {1u, 7u, 1000u}) {
    SCOPED_TRACE(spread);
    std::vector<std::string> keys;
    SlotIndex index;
    auto hashOf = [&](const std::string& k) {
      return static_cast<std::uint32_t>(k.size() % spread);
    };
    for (int i = 0; i < 1000; ++i) {
      const std::string key =
          std::string(static_cast<std::size_t>(i % 50), 'x') + std::to_string(i / 50);
      std::uint32_t& slot =
          index.slot(hashOf(key), [&](std::uint32_t id) { return keys[id] == key; });
      ASSERT_EQ(kNoSlot, slot) << key;
      slot = static_cast<std::uint32_t>(keys.size());
      index.added();
      keys.push_back(key);
    }
    for (std::uint32_t id = 0; id < keys.size(); ++id) {
      const std::string& key = keys[id];
      ASSERT_EQ(id,
                index.find(hashOf(key), [&](std::uint32_t other) { return keys[other] == key; }));
      // A second add of a key finds the first one's slot.
      ASSERT_EQ(id,
                index.slot(hashOf(key), [&](std::uint32_t other) { return keys[other] == key; }));
    }
    const std::string absent = "absent";
    EXPECT_EQ(kNoSlot,
              index.find(hashOf(absent), [&](std::uint32_t id) { return keys[id] == absent; }));
  }
  EXPECT_EQ(kNoSlot, SlotIndex().find(0, [](std::uint32_t) { return true; }));
}

}  // namespace
