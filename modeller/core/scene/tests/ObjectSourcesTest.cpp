// Primitive sources made again, and opening an object's source.
#include "scene/testing/LayerFixture.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <document/modDataBase.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>

#include <win/Files.h>

#include <filesystem>

namespace scene::testing {
namespace {

using namespace modDataBase;
using namespace scene::modDataBase;

class ObjectSources : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        mesh = AddMesh(1, 1, 11,
                       modPrimitiveCreation::CreateSphere(meshedit::SharedSceneGraph(), 6, 8));
        Exec(
            "UPDATE Mesh SET SourcePrimitiveLatitude = 6, SourcePrimitiveLongitude = 8, "
            "SourcePrimitiveR = 77 WHERE ID = 1");
        Add(*mesh, "11", ZintraSG::ZGXSource);
        host.active = mesh;
        host.activeFrame = Group(1);
    }
    std::vector<int32_t> Fields() {
        auto rs = db->OpenRecordset("SELECT * FROM Mesh WHERE ID = 1");
        std::vector<int32_t> v = {rs->Collect("SourcePrimitiveLatitude").AsLong(),
                                  rs->Collect("SourcePrimitiveLongitude").AsLong(),
                                  rs->Collect("SourcePrimitiveR").AsLong()};
        rs->Close();
        return v;
    }
    com::Ref<dao::Recordset> Row() {
        return db->OpenRecordset("SELECT * FROM Mesh WHERE ID = 1", {}, dao::dbOpenDynaset);
    }

    com::Ref<ZintraSG::ZintraObject2> mesh;
};

TEST_F(ObjectSources, RebuildWritesAllThreeFieldsAndEditOnlyTheKindsOwn) {
    auto row = Row();
    RebuildPrimitiveSource(*scene, Run(1), *mesh, *row, 11, 10, 12, 3);
    row->Close();
    EXPECT_EQ(Fields(), (std::vector<int32_t>{10, 12, 3}));
    EXPECT_EQ(
        mesh->GetFaceCount(),
        modPrimitiveCreation::CreateSphere(meshedit::SharedSceneGraph(), 10, 12)->GetFaceCount());

    layers->dialogAnswer = PrimitiveDialogValues{11, 20, 24, 99};
    row = Row();
    EditPrimitiveSource(*scene, Run(1), *mesh, *row, 11, 10, 12, 3);
    row->Close();
    EXPECT_EQ(Fields(), (std::vector<int32_t>{20, 24, 3}));
    ASSERT_EQ(layers->undo.size(), 2u);
    // Snapshot entries: copy mode 1, no added layer (-1).
    for (const auto& u : layers->undo) EXPECT_EQ(std::pair(u.count, u.value), std::pair(1, -1));
    EXPECT_GE(host.released, 1);
}

TEST_F(ObjectSources, CancelChangesNothingAndValuesAreClampedToTheirRanges) {
    auto row = Row();
    EditPrimitiveSource(*scene, Run(1), *mesh, *row, 11, 6, 8, 77);
    EXPECT_TRUE(layers->undo.empty());
    EXPECT_EQ(Fields(), (std::vector<int32_t>{6, 8, 77}));
    RebuildPrimitiveSource(*scene, Run(1), *mesh, *row, 11, 100000, -5, 77);
    row->Close();
    const auto v = Fields();
    EXPECT_LE(v[0], 100);
    EXPECT_GE(v[1], 3);
}

TEST_F(ObjectSources, CreasingIsKeptAsAWholeNumberAndUnreadableAttributesStartFromDefaults) {
    mesh->SetCreasingFactor(30.4f);
    auto row = Row();
    RebuildPrimitiveSource(*scene, Run(1), *mesh, *row, 11, 6, 8, 0);
    row->Close();
    EXPECT_EQ(mesh->CreasingFactor(), 30.0f);
    row = Row();
    document::ZGXAttributes stored;
    GetAttributesChunk(*row->Fields("Attributes"), stored);
    row->Close();
    EXPECT_EQ(stored.CreasingFactor, 70.0f);
}

TEST_F(ObjectSources, OpeningSourcesOfObjectsThatHaveNone) {
    struct Case {
        const char* sql;
        const char* message;
    } cases[] = {
        {"UPDATE Mesh SET Source = 8", kSourceNotAvailable},
        {"UPDATE Mesh SET Source = NULL", kSourceNotAvailable},
        {"UPDATE Mesh SET Source = 2", kSourceNotAvailable},  // no builder registered
    };
    for (const auto& c : cases) {
        Exec(c.sql);
        prompts->AnswerMsgBox(win::vbOK);
        OpenObjectSource(*scene, Run(1));
    }
    EXPECT_EQ(Messages(), (std::vector<std::string>(3, kSourceNotAvailable)));
    scene->colMeshBuilders().Item("111")->SetSubType(1, nullptr);
    prompts->AnswerMsgBox(win::vbOK);
    OpenObjectSource(*scene, Run(1));
    EXPECT_EQ(Messages().back(), kNotAnObject);
}

TEST_F(ObjectSources, ABuilderThatLeavesNoFacesDeletesTheObjectUndoably) {
    Exec("UPDATE Mesh SET Source = 4");
    layers->builderKinds = {4};
    layers->builder = [&] { mesh->Clear(); };
    OpenObjectSource(*scene, Run(1));
    ASSERT_EQ(layers->builderRuns.size(), 1u);
    const std::string path = layers->builderRuns[0].second;
    EXPECT_EQ(std::filesystem::path(path).extension(), ".zbs");
    const auto folder = std::filesystem::path(path).parent_path();
    EXPECT_NE(folder, std::filesystem::path(win::TempFolder()));
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(layers->undo.size(), 1u);
    EXPECT_EQ(layers->undo[0].action, 3);
    EXPECT_GE(host.released, 1);

    // A second document gets a fresh name, also when the folder has gone.
    EXPECT_NE(PrivateBuilderDocument(".zbs"), path);
    std::filesystem::remove_all(folder);
    const std::string again = PrivateBuilderDocument(".zbs");
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(again).parent_path()));
}

TEST_F(ObjectSources, BothQuestionsAreAskedEvenAfterANo) {
    Add(*mesh, "SysCompact", ZintraSG::ZGXOperationCompact);
    NewLayer faces;
    faces.OperationName = "Move";
    faces.SelectionType = ZintraSG::ZGXSelectFace;
    faces.SelectionData = {0};
    AddLayer(*scene, Run(1), *mesh, 0, 0, faces);
    layers->dialogAnswer = PrimitiveDialogValues{11, 20, 24, 0};
    prompts->AnswerMsgBox(win::vbNo).AnswerMsgBox(win::vbYes);
    OpenObjectSource(*scene, Run(1));
    EXPECT_EQ(Messages(), (std::vector<std::string>{kConfirmReapply, kConfirmDestructive}));
    EXPECT_EQ(Fields(), (std::vector<int32_t>{6, 8, 77}));
    EXPECT_TRUE(layers->undo.empty());
}

TEST_F(ObjectSources, PrimitiveValuesThatCannotBeReadStayAsPassed) {
    Exec("UPDATE Mesh SET SourcePrimitiveR = NULL");
    int32_t latitude = -1, longitude = -1, r = -1;
    GetPrimitiveSource(*scene, mesh.Get(), latitude, longitude, r);
    EXPECT_EQ(std::vector<int32_t>({latitude, longitude, r}), (std::vector<int32_t>{6, 8, -1}));
    auto stray = meshedit::SharedSceneGraph().CreateObject();
    stray->SetAppData(9911);
    GetPrimitiveSource(*scene, stray.Get(), latitude, longitude, r);
    GetPrimitiveSource(*scene, nullptr, latitude, longitude, r);
    EXPECT_EQ(std::vector<int32_t>({latitude, longitude, r}), (std::vector<int32_t>{6, 8, -1}));
}

TEST_F(ObjectSources, CopyingAKeyMakesARepeatingLayerOpen) {
    const int32_t id = Add(*mesh, "Move", ZintraSG::ZGXOperationDeform, {2.0f});
    Exec("UPDATE State SET AnimationStyle = 2 WHERE ID = " + std::to_string(id));
    prompts->AnswerMsgBox(win::vbOK);
    SetActiveLayerKeyFrame(*scene, Run(1), 3);
    EXPECT_EQ(Messages(), std::vector<std::string>{kNoLongerRepeating});
    EXPECT_EQ(Long("SELECT AnimationStyle FROM State WHERE ID = " + std::to_string(id)), 1);
    EXPECT_EQ(Long("SELECT COUNT(*) FROM StateTemporal WHERE Time = 3 AND StateID = " +
                   std::to_string(id)),
              1);
    scene::LayerValues values;
    scene->colStates().Item(std::to_string(id))->GetDataAtTime(3.0f, values);
    EXPECT_EQ(values.DataSingles, std::vector<float>{2.0f});
}

}  // namespace
}  // namespace scene::testing
