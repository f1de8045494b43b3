// Visible from a view's menu in the started program: one item of a kind
// hidden, the kind's display toggle released, and the toggle's click.
#include "../documents/EditFixture.h"

#include <ZintraEditport/Editport.h>
#include <editviews/frmViewMulti.h>
#include <scene/clsCamera.h>
#include <scene/clsLight.h>
#include <scene/clsSkeletal.h>

#include <QAction>
#include <QMenu>

namespace documentstest {
namespace {

using program::ApplicationSettingsRecord;
using ZintraEditport::GroupRef;
using ZintraEditport::ObjectRef;

struct Kind {
    const char* toggle;   // its button on the display toolbar
    const char* setting;  // its stored setting
    bool ApplicationSettingsRecord::*on;
};
const Kind kKinds[] = {
    {"Object", "VisibleObject", &ApplicationSettingsRecord::ObjectsVisible},
    {"Camera", "VisibleCamera", &ApplicationSettingsRecord::VisibleCamera},
    {"Skeletal", "VisibleSkeletal", &ApplicationSettingsRecord::VisibleSkeletal},
    {"Light", "VisibleLight", &ApplicationSettingsRecord::VisibleLight},
};

// Two items of each kind: the scene's two cubes, its camera and one added,
// two bones, its directional and point lights.
class HideItemTest : public EditTest {
protected:
    struct Item {
        int32_t code, groupCode;
    };
    void SetUp() override {
        EditTest::SetUp();
        for (const Kind& k : kKinds) Put(k.setting, "True");
    }
    void StartWithTwoOfEachKind() {
        StartScene();
        scene::clsSceneDataBase& scene = S();
        auto added = [&] { return Item{scene.lngAddedItemCode, scene.lngAddedFrameCode}; };
        scene.AddDBCamera(W().HierarchyTree(), Group(8), "Second", 0.5f, false, 0, 0, 0);
        const Item camera = added();
        scene.AddDBSkeletal(W().HierarchyTree(), Group(7), 0, 1, 0.5f, 0, 1, "Arm");
        const Item arm = added();
        scene.AddDBSkeletal(W().HierarchyTree(), Group(8), 0, 1, 0.5f, 0, 1, "Leg");
        items = {{"Object", {{111, 710}, {211, 810}}},
                 {"Camera", {{280, 210}, camera}},
                 {"Skeletal", {arm, added()}},
                 {"Light", {{263, 410}, {461, 610}}}};
        W().Documents().SetChanged(false);
    }
    ObjectRef Mesh(const Item& item) {
        const std::string key = scene::KeyOf(item.code);
        switch (item.code % 100) {
            case 11:
                return S().colMeshBuilders().Item(key)->rmmbMeshBuilder;
            case 80:
                return com::Ref<scene::clsCamera>(S().colCameras().Item(key))->rmmbMeshBuilder;
            case 16:
                return S().colSkeletal().Item(key)->rmmbMeshBuilder;
        }
        return S().colLights().Item(key)->rmmbMeshBuilder;
    }
    GroupRef GroupOf(const Item& item) {
        return S().colFrames().Item(scene::KeyOf(item.groupCode))->rmfFrame;
    }
    int32_t Enabled(const Item& item) {
        int32_t flags = -1;
        Mesh(item)->GetEnable(flags);
        return flags;
    }
    bool Hidden(const Item& item) {
        ObjectRef mesh = Mesh(item);
        return W().ViewMulti()->blnGetHiddenStatus(mesh).value_or(false);
    }
    QAction* Toggle(const Kind& k) { return W().Button("tbMiscellaneous", k.toggle); }
    // Visible, ticked, from the first view's menu on the selected item.
    void HideFromTheMenu(const Item& item) {
        W().SelectObject(GroupOf(item), Mesh(item));
        ZintraEditport::Editport& view = *W().plexeView.at(0);
        bool ticked = false;
        view.SetPopupHook(
            [&](QMenu* menu, int32_t, std::optional<float>, std::optional<float>, QAction*) {
                for (QAction* action : menu->findChildren<QAction*>())
                    if (action->objectName() == "mnuVisible" && action->isEnabled()) {
                        ticked = action->isChecked();
                        action->trigger();
                    }
            });
        view.ShowPopUpMenu(true);
        view.SetPopupHook({});
        EXPECT_TRUE(ticked) << "Visible was not ticked on " << item.code;
    }

    std::map<std::string, std::pair<Item, Item>> items;
};

// Hiding one item hides it alone: the other keeps its flag and stays drawn;
// the kind's toggle is off in memory with its button released, and the
// stored setting stays. The toggle's click then shows both again.
TEST_F(HideItemTest, VisibleHidesOneItemAndReleasesTheToggleOfItsKind) {
    StartWithTwoOfEachKind();
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.toggle);
        const auto [one, other] = items.at(k.toggle);
        ASSERT_EQ(Enabled(one), 3);
        ASSERT_EQ(Enabled(other), 3);
        ASSERT_TRUE(Toggle(k)->isChecked());
        ASSERT_TRUE(program::ApplicationSettings().*k.on);

        HideFromTheMenu(one);
        EXPECT_TRUE(Hidden(one));
        EXPECT_EQ(Enabled(one), 0);
        EXPECT_FALSE(Hidden(other));
        EXPECT_EQ(Enabled(other), 3);
        EXPECT_FALSE(Toggle(k)->isChecked());
        EXPECT_FALSE(program::ApplicationSettings().*k.on);
        EXPECT_EQ(Get(k.setting), "True");
        // The other kinds are left as they were: the ones before were hidden
        // again below, the ones after not yet.
        for (const Kind& o : kKinds) {
            if (&o == &k) continue;
            EXPECT_EQ(Enabled(items.at(o.toggle).first) != 0, &o > &k) << o.toggle;
        }

        Toggle(k)->trigger();
        EXPECT_FALSE(Hidden(one));
        EXPECT_EQ(Enabled(one), 3);
        EXPECT_EQ(Enabled(other), 3);
        EXPECT_TRUE(Toggle(k)->isChecked());
        EXPECT_TRUE(program::ApplicationSettings().*k.on);
        EXPECT_EQ(Get(k.setting), "True");
        // Hidden again, to see what a save and a new start keep.
        HideFromTheMenu(one);
        EXPECT_EQ(Enabled(one), 0);
    }
    EXPECT_FALSE(W().Documents().Changed());  // hiding is no edit

    // A save keeps them hidden; the next start shows every item, its toggle
    // pressed, as the stored settings say.
    W().Documents().SetChanged(true);
    W().Commands().Run("File.Save");
    for (const Kind& k : kKinds) {
        EXPECT_EQ(Enabled(items.at(k.toggle).first), 0) << k.toggle;
        EXPECT_EQ(Enabled(items.at(k.toggle).second), 3) << k.toggle;
    }
    const std::string file = W().Documents().FileName();
    CloseWindow();
    modMain::ReleaseInstanceLock();
    ASSERT_TRUE(Start(file));
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.toggle);
        EXPECT_EQ(Get(k.setting), "True");
        EXPECT_TRUE(Toggle(k)->isChecked());
        for (const Item& item : {items.at(k.toggle).first, items.at(k.toggle).second}) {
            EXPECT_FALSE(Hidden(item)) << item.code;
            EXPECT_EQ(Enabled(item), 3) << item.code;
        }
    }
}

}  // namespace
}  // namespace documentstest
