#include "SceneTest.h"
#include "scene/OperationQueries.h"

#include <ZintraSG/testing/TestSupport.h>

namespace {

using namespace modDataBase;
using namespace scene::modDataBase;
using ZintraSG::ZGXParameter;

using QueryTest = scenetest::SceneTest;

const std::vector<std::string> kBuiltIn = {
    "Source",   "SysUnion",   "SysIntersection", "SysSubtraction", "SysBlend", "SysBridge",
    "SysMerge", "SysCompact", "SysScript",       "SysGroup",       "SysShift"};

TEST_F(QueryTest, DestructiveAnswers) {
    // Built-in and number sources never reach the host: an empty one answers the same.
    scene::OperationPluginLoader none((tmp.path() / "none").string());
    for (const char* source : {"12", "SysMerge", "Source", "9"})
        EXPECT_TRUE(IsOperationDestructive(source, none)) << source;

    const std::vector<std::pair<std::string, bool>> cases = {
        {"Move", false},
        {"move", false},
        {"Params", true},
        // Nothing can compute these again, so their layers keep their snapshots.
        {"Nowhere", true},
        {"../Move", true},
        {"WrongAbi", true},
        {"Broken", true}};
    for (const auto& [source, destructive] : cases)
        EXPECT_EQ(IsOperationDestructive(source, Host()), destructive) << source;
}

TEST_F(QueryTest, BuiltInNamesSupportNothing) {
    for (const auto& source : kBuiltIn)
        for (int32_t selection = 0; selection <= 3; ++selection) {
            EXPECT_FALSE(OperationSupportsUpdate(source, selection, false, Host())) << source;
            EXPECT_FALSE(OperationSupportsMove(source, selection, Host())) << source;
            EXPECT_FALSE(OperationSupportsScale(source, selection, Host())) << source;
            EXPECT_FALSE(OperationSupportsRotate(source, selection, Host())) << source;
        }
}

TEST_F(QueryTest, UncreatableNamesCannotBeAdjusted) {
    for (const char* source : {"Nowhere", "12", "../Move", "NoEntry", ""}) {
        EXPECT_TRUE(IsOperationDestructive(source, Host())) << source;
        EXPECT_FALSE(OperationSupportsUpdate(source, 0, false, Host())) << source;
        EXPECT_FALSE(OperationSupportsMove(source, 0, Host())) << source;
        EXPECT_FALSE(OperationSupportsScale(source, 0, Host())) << source;
        EXPECT_FALSE(OperationSupportsRotate(source, 0, Host())) << source;
    }
    EXPECT_TRUE(OperationSupportsMove("Move", ZintraSG::ZGXSelectFace, Host()));
    EXPECT_TRUE(OperationSupportsScale("Move", 0, Host()));
    EXPECT_TRUE(OperationSupportsRotate("Move", 0, Host()));
    EXPECT_FALSE(OperationSupportsMove("Params", 0, Host()));
}

TEST_F(QueryTest, ParametersCountForUpdateUnlessSkipped) {
    // Params does not support Update but has one parameter for an object
    // selection, which is asked whatever the layer's selection type.
    EXPECT_TRUE(OperationSupportsUpdate("Params", ZintraSG::ZGXSelectFace, false, Host()));
    EXPECT_FALSE(OperationSupportsUpdate("Params", ZintraSG::ZGXSelectFace, true, Host()));
    EXPECT_TRUE(OperationSupportsUpdate("Move", 0, true, Host()));
    // Broken's GetParameters fails: no parameters.
    EXPECT_FALSE(OperationSupportsUpdate("Broken", 0, false, Host()));
}

TEST_F(QueryTest, PrimitiveParameters) {
    for (int32_t selection = 0; selection <= 3; ++selection) {
        std::vector<ZGXParameter> params(5);
        int32_t version = 77;
        GetOperationParameters("9", selection, params, version, Host());
        ASSERT_EQ(params.size(), 1u);
        EXPECT_EQ(params[0].Title, "Resolution");
        EXPECT_EQ(params[0].Type, ZintraSG::ZGXNumber);
        EXPECT_EQ(params[0].NumberMaximum, 20);
        EXPECT_EQ(params[0].UserDefault, 1);
        EXPECT_EQ(params[0].DataSinglesEntry, 2);
        EXPECT_EQ(version, 77);
    }
    for (const char* name : {"09", "17", "Source", "Nowhere", "8"}) {
        std::vector<ZGXParameter> params(2);
        int32_t version = 77;
        GetOperationParameters(name, 0, params, version, Host());
        EXPECT_TRUE(params.empty()) << name;
        EXPECT_EQ(version, 77) << name;
    }
    std::vector<ZGXParameter> params;
    int32_t version = 0;
    GetOperationParameters("12", 0, params, version, Host());
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(params[2].Title, "Inner Radius");
    EXPECT_EQ(params[2].NumberMaximum, 99);
    EXPECT_EQ(params[2].Default, 25);
}

TEST_F(QueryTest, StoredUserDefaults) {
    win::SaveSetting(util::kSettingsApp, "10", "Latitude", "150");
    win::SaveSetting(util::kSettingsApp, "10", "Longitude", "abc");
    win::SaveSetting(util::kSettingsApp, "10", "Ratio", "");
    std::vector<ZGXParameter> params;
    int32_t version = 0;
    GetOperationParameters("10", 0, params, version, Host());
    ASSERT_EQ(params.size(), 3u);
    // Out of range is kept: the primitive rebuild clamps it.
    EXPECT_EQ(params[0].UserDefault, 150);
    EXPECT_EQ(params[0].Default, 2);
    EXPECT_EQ(params[1].UserDefault, 16);  // not a number: the Default
    EXPECT_EQ(params[2].UserDefault, 100);
}

TEST_F(QueryTest, PluginParametersAndVersion) {
    std::vector<ZGXParameter> params;
    int32_t version = 0;
    GetOperationParameters("Params", 0, params, version, Host());
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0].Title, "Amount");
    EXPECT_EQ(version, 3);

    GetOperationParameters("Params", ZintraSG::ZGXSelectFace, params, version, Host());
    EXPECT_TRUE(params.empty());

    // A failing plug-in gives none and leaves the version.
    params.resize(1);
    version = 5;
    GetOperationParameters("Broken", 0, params, version, Host());
    EXPECT_TRUE(params.empty());
    EXPECT_EQ(version, 5);
}

// The scene around SetActiveLayer: its document and the reloads it asks for.
class FakeScene : public LayerScene {
public:
    explicit FakeScene(dao::Database& db) : db_(db) {}
    dao::Database& dbsScene() override { return db_; }
    void LoadLayerList(const std::string& key, int32_t mode) override {
        reloads.push_back(key + "/" + std::to_string(mode));
    }
    std::vector<std::string> reloads;

private:
    dao::Database& db_;
};

TEST_F(QueryTest, SetActiveLayerWritesTheModesFieldAndReloads) {
    auto& doc = Document();
    doc.Execute(
        "INSERT INTO Mesh (ActiveModellingState, ActiveAnimatingState) "
        "VALUES (2, 3)");
    auto rs = doc.OpenRecordset("SELECT ID FROM Mesh", dao::dbOpenDynaset);
    const int32_t meshID = rs->Collect("ID").AsLong();
    rs->Close();
    auto sg = com::New<ZintraSG::ZintraSceneGraph>();
    auto mesh = sg->CreateObject();
    mesh->SetAppData(meshID * 100 + 11);
    FakeScene scene(doc);

    auto stored = [&] {
        auto r = doc.OpenRecordset("SELECT ActiveModellingState, ActiveAnimatingState FROM Mesh",
                                   dao::dbOpenSnapshot);
        return std::make_pair(r->Collect("ActiveModellingState").AsLong(),
                              r->Collect("ActiveAnimatingState").AsLong());
    };
    SetActiveLayer(scene, 1, *mesh, 5);
    EXPECT_EQ(stored(), std::make_pair(2, 5));
    SetActiveLayer(scene, 0, *mesh, 4);
    EXPECT_EQ(stored(), std::make_pair(4, 5));
    const std::string key = std::to_string(meshID * 100 + 11);
    EXPECT_EQ(scene.reloads, (std::vector<std::string>{key + "/1", key + "/0"}));

    // Without a Mesh row nothing is written, and the list is still reloaded.
    mesh->SetAppData((meshID + 1) * 100 + 11);
    SetActiveLayer(scene, 0, *mesh, 9);
    EXPECT_EQ(stored(), std::make_pair(4, 5));
    EXPECT_EQ(scene.reloads.size(), 3u);
}

}  // namespace
