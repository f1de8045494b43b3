#include "SceneFixture.h"

#include <modes/ModeHooks.h>
#include <modes/OperationPalette.h>
#include <scene/OperationPluginLoader.h>
#include <shell/testing/frmMainAccess.h>

#include <QAction>
#include <QCheckBox>

#include <memory>

namespace modestest {
namespace {

class FakePalette : public modes::OperationPalette {
public:
    std::vector<std::string> tags;
    std::vector<bool> enabled;
    std::vector<std::pair<int32_t, bool>> layerLoads;
    int32_t sized = 0;

    int32_t ButtonCount() override { return static_cast<int32_t>(tags.size()); }
    std::string ButtonTag(int32_t i) override { return tags.at(size_t(i)); }
    void SetButtonEnabled(int32_t i, bool on) override { enabled.at(size_t(i)) = on; }
    void LoadObjectLayers(int32_t row, bool show) override { layerLoads.emplace_back(row, show); }
    void SizeLayerColumns() override { ++sized; }
};

// Object 1 is deformed by bone 1 and was by bone 2; object 3 was by bone 3
// and is by bone 4; object 2 has no bones.
class EnablingTest : public SceneModesTest {
protected:
    void SetUp() override {
        SceneModesTest::SetUp();
        StartScene({{7, 1}}, {{1, 7}, {2, 7}, {3, 7}},
                   {{1, 7, 0, 1, 1}, {2, 7, 0, 1, 1}, {3, 7, 0, 1, 3}, {4, 7, 0, 1, 3}});
        Bone(2)->SetlngMeshID(0);
        Bone(3)->SetlngMeshID(0);
        // Loaded after the program's own plug-ins (its start-up builds the
        // palette): a name that both folders hold is the tests' from here on.
        plugins = std::make_unique<scene::OperationPluginLoader>(MODES_TEST_OPERATIONS);
        Internals(W()).Components().SetOperationPalette(&palette, plugins.get());
        palette.tags = {"4Swirl", "4Burst", "4Facets", "4Objects", "4Ghost"};
        palette.enabled = {false, true, true, false, true};
    }
    void TearDown() override {
        Internals(W()).Components().SetOperationPalette(nullptr, nullptr);
        SceneModesTest::TearDown();
    }
    void Activate(int32_t object) {
        W().Selection().SetActiveFrame(Group(7));
        W().Selection().SetActiveMeshBuilder(Object(object)->rmmbMeshBuilder);
    }
    std::vector<QAction*> SelectToolCommands() {
        std::vector<QAction*> all = W().ObjectOperationButtons();
        for (QAction* a :
             {W().Action("Component.Duplicate"), W().Action("Component.Skin"),
              W().Action("Component.ToggleSkeletal"), W().Action("Component.ResetFrameOrientation"),
              W().Action("Component.Relax"), W().Action("Animation.Reset")})
            all.push_back(a);
        return all;
    }

    std::unique_ptr<scene::OperationPluginLoader> plugins;
    FakePalette palette;
};

TEST_F(EnablingTest, ADisablingCallClearsEveryCommandAndTheLayerGrid) {
    for (const char* tool : {"Select", "Move"}) {
        W().SetstrCurrentEditTool(tool);
        for (QAction* a : SelectToolCommands()) {
            a->setEnabled(true);
            if (a->isCheckable()) a->setChecked(true);
        }
        W().AnimateCheckBox()->setChecked(true);
        palette.enabled.assign(palette.tags.size(), true);
        palette.layerLoads.clear();
        hooks->keyFrameButtons.clear();

        W().EnableComponentCommands(false);
        for (QAction* a : SelectToolCommands()) {
            EXPECT_FALSE(a->isEnabled()) << tool << " " << a->text().toStdString();
            if (a == W().Action("Component.Skin") || a == W().Action("Component.ToggleSkeletal"))
                EXPECT_FALSE(a->isChecked());
        }
        EXPECT_EQ(palette.enabled, std::vector<bool>(palette.tags.size(), false));
        EXPECT_EQ(palette.layerLoads, (std::vector<std::pair<int32_t, bool>>{{-1, false}}));
        EXPECT_EQ(hooks->keyFrameButtons, std::vector<bool>{false});
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(EnablingTest, PaletteAnswersByPluginAndAlternateSelection) {
    W().SetstrCurrentEditTool("Move");
    struct Case {
        int32_t mode, alternate;
        std::vector<bool> expected;  // Swirl, Burst, Facets, Objects, Ghost
    };
    const Case cases[] = {
        // Every plug-in asked about an object selection; one that cannot be
        // made keeps its state.
        {0, 0, {true, false, false, true, true}},
        // The listed operations keep their state under an alternate selection.
        {0, 1, {false, true, false, true, true}},
        {1, 0, {true, false, false, true, true}},
        // Animation with an alternate selection: nothing offered.
        {1, 2, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        palette.enabled = {false, true, true, false, true};
        palette.layerLoads.clear();
        W().lngMode = c.mode;
        Internals(W()).lngAlternateSelectionMode = c.alternate;
        W().EnableComponentCommands(true);
        EXPECT_EQ(palette.enabled, c.expected) << c.mode << " " << c.alternate;
        EXPECT_EQ(palette.layerLoads.size(), 1u);
    }
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(EnablingTest, SelectFaceWithoutPointsLeavesTheGridAndTheSelectToolsAlone) {
    W().SetstrCurrentEditTool("SelectFace");
    W().Action("Component.Duplicate")->setEnabled(true);
    W().EnableComponentCommands(true);
    EXPECT_EQ(palette.enabled, std::vector<bool>(palette.tags.size(), false));
    EXPECT_TRUE(palette.layerLoads.empty());
    EXPECT_TRUE(W().Action("Component.Duplicate")->isEnabled());
}

TEST_F(EnablingTest, RelaxAndTheBonesToggleFollowTheActiveObjectsBones) {
    W().SetstrCurrentEditTool("Select");
    struct Case {
        int32_t object;
        bool relax, toggleEnabled, toggleChecked;
    };
    // 1: one bone on, one detached (in that order); 3: the reverse order.
    for (const Case& c :
         {Case{1, true, true, false}, Case{3, true, true, false}, Case{2, false, false, false}}) {
        Activate(c.object);
        W().EnableComponentCommands(true);
        EXPECT_EQ(W().Action("Component.Relax")->isEnabled(), c.relax) << c.object;
        EXPECT_EQ(W().Action("Component.ToggleSkeletal")->isEnabled(), c.toggleEnabled) << c.object;
        EXPECT_EQ(W().Action("Component.ToggleSkeletal")->isChecked(), c.toggleChecked) << c.object;
        EXPECT_TRUE(W().Action("Component.ResetFrameOrientation")->isEnabled());
        EXPECT_FALSE(W().Action("Component.Skin")->isEnabled());
    }
    // Bones that only deform: enabled and set.
    Bone(3)->SetlngMeshID(3);
    Bone(3)->lngOldMeshID = 0;
    Activate(3);
    Internals(W()).UpdateSkinBonesToggle();
    EXPECT_TRUE(W().Action("Component.ToggleSkeletal")->isEnabled());
    EXPECT_TRUE(W().Action("Component.ToggleSkeletal")->isChecked());
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace modestest
