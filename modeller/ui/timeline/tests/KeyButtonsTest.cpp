#include "timeline/KeyFrameButtons.h"

#include <gtest/gtest.h>

namespace timeline {
namespace {

using B3 = std::array<bool, 3>;

TEST(KeyButtonsTest, ButtonsFollowTheKeysAtTheSlot) {
    const std::vector<ItemKey> one{{4, false}};
    const std::vector<ItemKey> path{{0, false}, {3, false}, {6, true}, {9, false}};
    struct Case {
        const char* what;
        std::vector<ItemKey> keys;
        int32_t style, slot;
        B3 selected, enabled;
        int32_t type;
        bool repeatEnabled, copyBackward, copyForward;
    } cases[] = {
        {"only key", one, 1, 4, {0, 0, 1}, {0, 0, 1}, 2, false, true, true},
        {"first of several", path, 1, 0, {0, 0, 1}, {1, 0, 1}, 2, false, false, true},
        {"mid sub-path key", path, 1, 6, {0, 0, 1}, {1, 1, 1}, 2, true, true, true},
        {"plain key", path, 1, 3, {0, 1, 0}, {1, 1, 1}, 1, false, true, true},
        {"no key", path, 1, 5, {1, 0, 0}, {1, 1, 1}, 0, true, false, false},
        {"open at the end", path, 1, 9, {0, 1, 0}, {1, 1, 1}, 1, true, true, false},
    };
    for (const Case& c : cases) {
        const KeyButtons b = ItemKeyButtons(true, c.keys, c.style, c.slot, 0, 9);
        EXPECT_EQ(b.selected, c.selected) << c.what;
        EXPECT_EQ(b.enabled, c.enabled) << c.what;
        EXPECT_EQ(b.Type(), c.type) << c.what;
        EXPECT_EQ(b.repeatEnabled, c.repeatEnabled) << c.what;
        EXPECT_EQ(b.copyBackward, c.copyBackward) << c.what;
        EXPECT_EQ(b.copyForward, c.copyForward) << c.what;
    }
    // A closed path copies forward up to Max - 1 only, and its box is
    // ticked and enabled however few keys lie before.
    const std::vector<ItemKey> closed{{0, false}, {7, false}, {8, false}};
    EXPECT_TRUE(ItemKeyButtons(true, closed, 2, 7, 0, 9).copyForward);
    EXPECT_FALSE(ItemKeyButtons(true, closed, 2, 8, 0, 9).copyForward);
    EXPECT_TRUE(ItemKeyButtons(true, closed, 2, 0, 0, 9).repeatTicked);
    EXPECT_TRUE(ItemKeyButtons(true, closed, 2, 0, 0, 9).repeatEnabled);
    // Disabled: nothing selected or enabled.
    EXPECT_EQ(ItemKeyButtons(false, path, 1, 6, 0, 9), KeyButtons{});
    EXPECT_EQ(ItemKeyButtons(false, path, 1, 6, 0, 9).Type(), -1);
}

TEST(KeyButtonsTest, LightsAndTheCameraKeepTheirCopyButtonsOff) {
    scene::KeyButtonState state{1, {true, true, true}, false, true};
    KeyButtons b = ToggleKeyButtons(true, state);
    EXPECT_EQ(b.Type(), 1);
    EXPECT_EQ(b.enabled, (B3{1, 1, 1}));
    EXPECT_TRUE(b.repeatEnabled);
    EXPECT_FALSE(b.copyBackward || b.copyForward);
    EXPECT_EQ(ToggleKeyButtons(false, state).Type(), -1);
}

TEST(KeyButtonsTest, TypeClicksWriteOrDeleteWithTheRightMark) {
    using A = TypeAction;
    // Rows: shown -1, 0, 1, 2; columns: wanted 0, 1, 2.
    const A table[4][3] = {{A::DeleteKey, A::WriteKey, A::Nothing},
                           {A::Nothing, A::WriteKey, A::WriteSubPathKey},
                           {A::DeleteKey, A::Nothing, A::WriteSubPathKey},
                           {A::DeleteKey, A::WriteKey, A::Nothing}};
    for (int32_t shown = -1; shown <= 2; ++shown)
        for (int32_t wanted = 0; wanted <= 2; ++wanted)
            EXPECT_EQ(TypeChange(shown, wanted), table[shown + 1][wanted])
                << shown << " -> " << wanted;
}

}  // namespace
}  // namespace timeline
