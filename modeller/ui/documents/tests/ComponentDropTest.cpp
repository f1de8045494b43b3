#include "EditingFixture.h"

#include "documents/ComponentDrop.h"
#include "documents/testing/ComponentDrops.h"

#include <ZintraEditport/EditportWidget.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>
#include <scene/HeadlessLayers.h>
#include <scene/LayerHost.h>
#include <scene/LayerStore.h>
#include <scene/OperationQueries.h>
#include <scene/SceneObjects.h>
#include <scene/clsMeshBuilder.h>

#include <util/modWarn.h>

#include <dao/testing/FaultVfs.h>

#include <cstdlib>

#include <fstream>
#include <set>

namespace documents::testing {
namespace {

// Builder windows for the drop: the surface builder makes a cube whose
// lowest point is at y = -1; the others build nothing.
class Builders : public scene::HeadlessLayers {
public:
    bool HasBuilder(int32_t) override { return true; }
    void CreateObjectBuilderFile(scene::clsSceneDataBase&, int32_t appData,
                                 const std::string& path) override {
        documents.push_back(path);
        std::ofstream(path) << appData;
    }
    void RunBuilder(int32_t kind, const std::string& path) override {
        kinds.push_back(kind);
        EXPECT_TRUE(win::FileExists(path));
        if (kind != 4) return;
        auto cube = modPrimitiveCreation::CreateCube(meshedit::SharedSceneGraph(), 1);
        ZintraSG::ZGXBox box{};
        cube->GetBox(box);
        cube->Translate(0, -1 - box.Min.Y, 0);
        window->Views().ActiveMeshBuilder()->AddObject(cube);
    }
    std::vector<std::string> documents;
    std::vector<int32_t> kinds;
    DocumentWindow* window = nullptr;
};

class DropTest : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        modWarn::SetTipBox([](const std::string&, QWidget*) { return true; });
        OpenNew();
    }
    void TearDown() override {
        if (usingBuilders) scene::SetLayerHost(previousLayers);
        modWarn::SetTipBox({});
        EditingTest::TearDown();
    }
    void UseBuilders() {
        builders.window = &W();
        previousLayers = scene::SetLayerHost(&builders);
        usingBuilders = true;
    }
    void Drop(const std::string& tag, int32_t index = 0, float y = 0.0f) {
        DropPicture(W(), tag, index, y);
    }
    int32_t Objects() { return ObjectCount(W()); }
    int32_t Groups() { return GroupCount(W()); }
    std::vector<std::string> MeshRow(const std::string& field) { return MeshColumn(W(), field); }

    Builders builders;
    scene::LayerHost* previousLayers = nullptr;
    bool usingBuilders = false;
};

TEST_F(DropTest, TagsThatCarryNothingAddNothing) {
    const int32_t objects = Objects(), groups = Groups();
    for (int i = 0; i < 3; ++i) prompts->AnswerMsgBox(win::vbOK);
    for (const char* tag : {"", "100", "100Lathe", "100lathe", "100cube.y"}) Drop(tag);
    // "Lathe" is no builder word: the scene's adder finds no such object file.
    // The builder word has no builder window yet.
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Nothing to Add", scene::modDataBase::kSourceNotAvailable,
                                        "Nothing to Add"}));
    EXPECT_EQ(Objects(), objects);
    EXPECT_EQ(Groups(), groups);
    EXPECT_EQ(W().Undo().Stacks().Undo().Count, 0);

    // An editing viewport is no picture: "cube.x" makes no primitive.
    prompts->AnswerMsgBox(win::vbOK);
    ZintraEditport::EditportWidget other;
    other.setProperty("Tag", "100cube.x");
    documents::AddDroppedComponent(W(), &other, nullptr, nullptr, 0, 0, 0);
    EXPECT_EQ(Objects(), objects);
    EXPECT_EQ(Messages().back(), "Nothing to Add");
}

TEST_F(DropTest, BuilderObjects) {
    UseBuilders();
    const int32_t objects = Objects(), groups = Groups();
    // Closed without faces: taken out again, with the group it was given,
    // as one undo step: the object's entry and its group's.
    Drop("100lathe");
    EXPECT_EQ(Objects(), objects);
    EXPECT_EQ(Groups(), groups);
    const auto& entries = W().Undo().Stacks().Undo().entries;
    ASSERT_EQ(W().Undo().Stacks().Undo().Count, 2);
    EXPECT_EQ(entries[0].lngClipboardAction, 3);
    EXPECT_EQ(entries[1].lngContentKind, modClipboard::kGroup);
    EXPECT_EQ(entries[1].lngUndoID, entries[0].lngUndoID);
    ASSERT_EQ(builders.documents.size(), 1u);
    EXPECT_EQ(win::ExtensionOf(builders.documents[0]), "zbl");
    EXPECT_FALSE(win::FileExists(builders.documents[0]));

    // The surface rests on the drop height 2: its group at y 3.
    Drop("100surface", 0, 2.0f);
    EXPECT_EQ(Objects(), objects + 1);
    EXPECT_EQ(Groups(), groups + 1);
    EXPECT_EQ(MeshRow("Name").back(), "Surface Object");
    EXPECT_EQ(MeshRow("Source").back(), "4");
    ZintraSG::ZGXVector at{};
    W().ActiveFrame()->GetPosition(W().Scene()->rmfScene(), at);
    EXPECT_FLOAT_EQ(at.Y, 3.0f);
    EXPECT_EQ(builders.kinds, (std::vector<int32_t>{2, 4}));
    EXPECT_FALSE(win::FileExists(builders.documents[1]));
    // A builder drop adds no entry of its own: the step is still the lathe's.
    EXPECT_EQ(W().Undo().Stacks().Undo().Count, 2);
}

TEST_F(DropTest, LightsGoToTheScenesAdder) {
    const int32_t lights = W().Scene()->colLights().Count();
    Drop("1032|-8355712|");
    EXPECT_EQ(W().Scene()->colLights().Count(), lights + 1);
    ASSERT_EQ(W().Undo().Stacks().Undo().Count, 1);
    EXPECT_EQ(W().Undo().Stacks().Undo().entries[0].lngClipboardAction, 2);

    // Declined in animation mode: nothing at all.
    W().lngMode = 1;
    prompts->AnswerMsgBox(win::vbNo);
    Drop("1032|-8355712|");
    EXPECT_EQ(W().Scene()->colLights().Count(), lights + 1);
    EXPECT_EQ(W().lngMode, 1);
}

// A light dropped while the working copy's disk fills, at each of its writes
// in turn: the warning names that disk and says what the drop left; a light
// or a group that was added stays in the scene, which counts as changed.
TEST_F(DropTest, ALightDroppedOntoAFullDiskIsToldAsItStands) {
    dao::testing::FaultVfs vfs;
    OpenNew();  // its working copy under the faults
    const std::string copy = W().Documents().WorkingCopyFile();
    Drop("1031|-8355712|");
    const int writes = vfs.Count(dao::testing::Fault::Write);
    ASSERT_GT(writes, 1);
    std::set<DropLeft> seen;
    for (int step = 1; step <= writes + 1; ++step) {
        SCOPED_TRACE("full from write " + std::to_string(step));
        const int32_t lights = W().Scene()->colLights().Count();
        const int32_t groups = Groups();
        const int undo = W().Undo().Stacks().Undo().Count;
        W().Documents().SetChanged(false);
        const size_t shown = prompts->Shown().size();
        prompts->AnswerMsgBox(win::vbOK);
        vfs.Arm(dao::testing::Fault::Full, step, true);
        Drop("1031|-8355712|");
        const bool fired = vfs.Fired();
        vfs.Disarm();
        if (!fired) continue;  // its answer left for the next drop
        ASSERT_EQ(prompts->Shown().size(), shown + 1);
        EXPECT_EQ(prompts->Shown().back().style, win::vbExclamation);
        DropLeft left = DropLeft::Nothing;
        if (W().Scene()->colLights().Count() == lights + 1)
            left = W().Undo().Stacks().Undo().Count == undo + 1 ? DropLeft::Item
                                                                : DropLeft::ItemWithoutUndo;
        else if (Groups() == groups + 1)
            left = DropLeft::EmptyGroup;
        else
            EXPECT_EQ(Groups(), groups);
        seen.insert(left);
        EXPECT_EQ(prompts->Shown().back().text, DropDiskFullText(copy, left));
        EXPECT_EQ(W().Documents().Changed(), left != DropLeft::Nothing);
    }
    EXPECT_TRUE(seen.count(DropLeft::Item) || seen.count(DropLeft::ItemWithoutUndo));
    EXPECT_TRUE(seen.count(DropLeft::Nothing) || seen.count(DropLeft::EmptyGroup));
}

TEST(DropDiskFullText, NamesTheWorkingCopysDiskAndWhatTheDropLeft) {
    const char* home = std::getenv("HOME");
    const std::string copy = std::string(home ? home : "/home/u") + "/.cache/zintra-1/~ZTR1.ZTR";
    const std::string lead = "Not enough space on disk: the disk of the scene's working copy, " +
                             copy + (home ? " in your home" : "") +
                             ", is full. The scene's own folder may have room, but every change "
                             "is kept in the working copy until the scene is saved. ";
    const std::pair<DropLeft, std::string> cases[] = {
        {DropLeft::Nothing, "Nothing was added: make room on that disk, then drop it again."},
        {DropLeft::EmptyGroup,
         "The item could not be added; only the empty group made for it stands in the scene: "
         "make room on that disk, then delete that group and drop it again."},
        {DropLeft::Item,
         "The item was added and is in the scene: make room on that disk, then save the scene."},
        {DropLeft::ItemWithoutUndo,
         "The item was added and is in the scene, though it cannot be undone: make room on "
         "that disk, then save the scene."},
    };
    for (const auto& [left, words] : cases) EXPECT_EQ(DropDiskFullText(copy, left), lead + words);
    EXPECT_EQ(DropDiskFullText("/srv/copies/a.ZTR", DropLeft::Nothing).find("in your home"),
              std::string::npos);
    // Whatever the drop left, never that it was left off.
    for (const auto& [left, words] : cases)
        EXPECT_EQ(DropDiskFullText(copy, left).find("left off"), std::string::npos);
}

}  // namespace
}  // namespace documents::testing
