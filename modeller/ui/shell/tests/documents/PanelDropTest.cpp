#include "DocumentFixture.h"

#include "documents/testing/ComponentDrops.h"

#include <ZintraEditport/EditportWidget.h>
#include <components/frmComponent.h>
#include <scene/OperationQueries.h>
#include <scene/clsMeshBuilder.h>
#include <shell/testing/frmMainAccess.h>
#include <util/AppSettings.h>
#include <util/modWarn.h>
#include <win/Settings.h>

#include <string>
#include <vector>

namespace documentstest {
namespace {

// Drops whose items the started program's component panel makes: its
// primitives and its library's items.
class DropTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        modWarn::SetTipBox([](const std::string&, QWidget*) { return true; });
        ASSERT_TRUE(Start());
    }
    void TearDown() override {
        modWarn::SetTipBox({});
        DocumentTest::TearDown();
    }
    void Drop(const std::string& tag, int32_t index = 0, float y = 0.0f) {
        documents::testing::DropPicture(W(), tag, index, y);
    }
    int32_t Objects() { return documents::testing::ObjectCount(W()); }
    int32_t Groups() { return documents::testing::GroupCount(W()); }
    std::vector<std::string> MeshRow(const std::string& field) {
        return documents::testing::MeshColumn(W(), field);
    }
};

TEST_F(DropTest, CubeTakesTheRoundedDefaultAndRestsOnTheDropHeight) {
    std::vector<ZintraSG::ZGXParameter> parameters;
    int32_t version = 0;
    scene::modDataBase::GetOperationParameters("9", 0, parameters, version);
    ASSERT_FALSE(parameters.empty());
    const std::pair<const char*, const char*> cases[] = {{"2.5", "2"}, {"3.5", "4"}};
    for (const auto& [stored, resolution] : cases) {
        win::SaveSetting(util::kSettingsApp, "9", parameters[0].Title, stored);
        Internals(W()).ClearUndoStacks();
        Drop("100cube.x", 9);
        EXPECT_EQ(MeshRow("SourcePrimitiveR").back(), resolution) << stored;
        EXPECT_EQ(MeshRow("Name").back(), "Cube");
        const auto& undo = Internals(W()).UndoStacks().Undo();
        ASSERT_EQ(undo.Count, 1);
        EXPECT_EQ(undo.entries[0].lngClipboardAction, 2);
    }
    // The object's lowest point on the drop height 0.
    auto cube = W().Scene()->colMeshBuilders().Item(Objects())->rmmbMeshBuilder;
    ZintraSG::ZGXBox box{};
    cube->GetBox(box);
    auto group = W().Scene()->colFrames().Item(Groups())->rmfFrame;
    ZintraSG::ZGXVector at{};
    group->GetPosition(W().Scene()->rmfScene(), at);
    EXPECT_NEAR(at.Y, -box.Min.Y, 0.01f);
    EXPECT_NEAR(at.x, 4.0f, 0.01f);
}

// A library item dragged from the component panel: its groups and objects
// are copied into the scene under one undo step, turned as in the library,
// and set down on twice the drop height less the copy's lowest point.
TEST_F(DropTest, LibraryItemArrivesFromThePanelsLibrary) {
    components::frmComponent* panel = W().ComponentPanel();
    ASSERT_NE(panel, nullptr);
    const std::string file = dir.file("Drop.zlo");
    components::ObjectLibraryFile::Create(file);
    ASSERT_TRUE(panel->LoadObjectLibrary(file));
    Drop("100cube.x", 9);
    auto cube = W().Scene()->colFrames().Item(Groups())->rmfFrame;
    cube->AddRotation(ZintraSG::ZGXCombineBefore, 0, 1, 0, 0.5f);
    bool scripts = false;
    W().Scene()->CopyHierarchyTo(*panel->objScene(), panel->objScene()->rmfScene(), cube, false, 0,
                                 nullptr, scripts, 2);
    panel->ObjectLibraryLoadObjects();
    ASSERT_EQ(panel->lngObjectLibraryCount, 1);
    auto& items = panel->objScene()->colFrames();
    auto item = items.Item(items.Count())->rmfFrame;
    ZintraSG::ZGXVector dir{}, up{};
    item->GetOrientation(panel->objScene()->rmfScene(), dir, up);
    // The copy's lowest point in scene coordinates before it is set down.
    ZintraSG::ZGXBox box{};
    Internals(W()).CollectHierarchyMeshes(*panel->objScene(), item, 0)->GetBox(box);

    Internals(W()).ClearUndoStacks();
    const int32_t objects = Objects(), groups = Groups();
    ZintraEditport::EditportWidget source;
    source.setProperty("Tag", QString("111%1").arg(item->GetAppData() / 100));
    documents::AddDroppedComponent(W(), &source, nullptr, nullptr, 3.0f, 1.0f, 0.0f);
    EXPECT_EQ(Objects(), objects + 1);
    ASSERT_EQ(Groups(), groups + 1);
    EXPECT_TRUE(W().Documents().Changed());
    EXPECT_EQ(Internals(W()).UndoStacks().Undo().Count, 1);

    auto copy = W().Scene()->colFrames().Item(Groups())->rmfFrame;
    ZintraSG::ZGXVector at{}, copyDir{}, copyUp{};
    copy->GetPosition(W().Scene()->rmfScene(), at);
    copy->GetOrientation(W().Scene()->rmfScene(), copyDir, copyUp);
    EXPECT_NEAR(copyDir.x, dir.x, 1e-4f);
    EXPECT_NEAR(copyDir.Z, dir.Z, 1e-4f);
    EXPECT_NEAR(at.x, 3.0f, 1e-4f);
    EXPECT_NEAR(at.Y, 2 * 1.0f - box.Min.Y, 1e-4f);
    // Stored as placed: the document's row holds the new height.
    auto rs =
        W().Scene()->dbsScene()->OpenRecordset("SELECT PositionY FROM Frame ORDER BY ID DESC");
    EXPECT_NEAR(std::stof(rs->Fields(0)->GetValue().AsText()), at.Y, 1e-3f);
    rs->Close();
}

}  // namespace
}  // namespace documentstest
