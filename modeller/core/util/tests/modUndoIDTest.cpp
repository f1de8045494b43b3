#include "util/modUndoID.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(UndoIDs, EveryCallGivesANewLargerID) {
    int32_t last = util::NextUndoID();
    for (int i = 0; i < 1000; ++i) {
        const int32_t id = util::NextUndoID();
        EXPECT_GT(static_cast<int32_t>(static_cast<uint32_t>(id) - static_cast<uint32_t>(last)), 0);
        last = id;
    }
}

}  // namespace
