#include "SceneTest.h"

#include <ZintraSG/testing/TestSupport.h>

#include <com/ClassRegistry.h>

#include <filesystem>
#include <map>

namespace {

using scenetest::kTestOperations;
using scenetest::SceneTest;
namespace fs = std::filesystem;

std::vector<std::string> NamesOf(const std::vector<scene::OperationEntry>& entries) {
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.Name);
    return names;
}

using HostTest = SceneTest;

TEST_F(HostTest, DiscoversLoadableLibrariesAndReportsTheOthers) {
    EXPECT_EQ(Host().Names(), (std::vector<std::string>{"Broken", "Move", "Params", "Refusing"}));
    std::map<std::string, std::string> reasons;
    for (const auto& s : Host().LoadReport()) reasons[win::FileNameOf(s.Path)] = s.Reason;
    ASSERT_EQ(reasons.size(), 2u);
    EXPECT_NE(reasons["WrongAbi.so"].find("ABI 2"), std::string::npos) << reasons["WrongAbi.so"];
    EXPECT_NE(reasons["NoEntry.so"].find("zintra_register_classes"), std::string::npos);
    // The mismatching library's entry never ran.
    EXPECT_FALSE(com::ClassRegistry::Instance().IsRegistered("ZintraOperation6.WrongAbi"));
}

TEST_F(HostTest, PaletteKeepsEnabledObjectOperationsInClassOrder) {
    win::SaveSetting(util::kSettingsApp, "Move", scene::kOperationSetting, "Enabled");
    win::SaveSetting(util::kSettingsApp, "Params", scene::kOperationSetting, "Disabled");
    auto scan = Host().ScanPalette();
    // Move is class 4, Broken 6; Params is disabled, Refusing refuses objects.
    EXPECT_EQ(NamesOf(scan.Buttons), (std::vector<std::string>{"Move", "Broken"}));
    EXPECT_EQ(scan.Buttons[0].Tag(), "4Move");
    EXPECT_EQ(scan.Buttons[1].Tag(), "6Broken");
    // Every created operation has its picture in the image list, kept or not.
    EXPECT_EQ(NamesOf(scan.Images), (std::vector<std::string>{"Broken", "Move", "Refusing"}));
    for (const auto& e : scan.Images) {
        if (e.Name == "Broken") {
            EXPECT_EQ(e.PictureKey, "DefaultOperation");
            EXPECT_TRUE(e.Picture.isNull());
        } else {
            EXPECT_EQ(e.PictureKey, e.Name);
            EXPECT_EQ(e.Picture.size(), QSize(16, 16));
        }
    }

    win::DeleteSetting(util::kSettingsApp, "Params");
    EXPECT_EQ(NamesOf(Host().ScanPalette().Buttons),
              (std::vector<std::string>{"Params", "Move", "Broken"}));
}

TEST_F(HostTest, OptionsListEveryLoadableOperationWithItsState) {
    win::SaveSetting(util::kSettingsApp, "Params", scene::kOperationSetting, "enabled");
    auto rows = Host().ScanOptions();
    EXPECT_EQ(NamesOf(rows), (std::vector<std::string>{"Broken", "Move", "Params", "Refusing"}));
    for (const auto& r : rows) {
        EXPECT_EQ(r.Enabled, r.Name != "Params") << r.Name;  // only "Enabled" enables
        EXPECT_EQ(r.Description, "description");
        EXPECT_EQ(r.Author, "author");
        EXPECT_EQ(r.CreatesOnObject, r.Name != "Refusing") << r.Name;
    }
    EXPECT_EQ(rows[0].PictureKey, "DefaultOperation");
    EXPECT_EQ(rows[2].Class, ZintraSG::ZGXOperationDetail);
    Host().ShowOptions("Broken", 0);  // its error is ignored
}

TEST_F(HostTest, CreatesOnlyDiscoveredNames) {
    for (const char* name : {"Move", "move", "MOVE"}) {
        auto op = Host().Create(name);
        ASSERT_TRUE(op) << name;
        EXPECT_EQ(op->GetVersion(), 7);
    }
    const std::string absolute = kTestOperations + "/Move.so";
    for (const std::string& name :
         {std::string("../Move"), std::string("Move.so"), absolute, kTestOperations + "/Move",
          std::string("Operations/Move"), std::string("..\\Move"), std::string("WrongAbi"),
          std::string("NoEntry"), std::string("Nowhere"), std::string()})
        EXPECT_FALSE(Host().Create(name)) << name;
}

TEST_F(HostTest, NamesThatCouldBePathsAreNeverDiscovered) {
    const fs::path folder = tmp.path() / "Operations";
    fs::create_directories(folder);
    fs::copy_file(kTestOperations + "/Move.so", folder / "..Move.so");
    fs::copy_file(kTestOperations + "/Move.so", folder / "a\\b.so");
    fs::create_directory(folder / "Dir.so");
    scene::OperationPluginLoader other(folder.string());
    EXPECT_TRUE(other.Names().empty());
    EXPECT_EQ(other.LoadReport().size(), 2u);
    EXPECT_FALSE(other.Create("..Move"));

    scene::OperationPluginLoader missing((tmp.path() / "none").string());
    EXPECT_TRUE(missing.Names().empty());
    EXPECT_EQ(missing.LoadReport().size(), 1u);
}

TEST_F(HostTest, ProgramHostLooksBesideTheExecutableOnly) {
    const fs::path program = tmp.path() / "bin";
    fs::create_directories(program / "Operations");
    fs::copy_file(kTestOperations + "/Params.so", program / "Operations" / "Params.so");
    // The working folder holds another plug-in; it is not looked at.
    fs::current_path(kTestOperations);
    win::SetProgramFolder(program.string());
    const auto& host = scene::OperationPluginLoader::Program();
    win::SetProgramFolder({});
    EXPECT_EQ(host.Folder(), (program / "Operations").string());
    EXPECT_EQ(host.Names(), std::vector<std::string>{"Params"});
}

class ModifyTest : public sgtest::SceneGraphTest {};

TEST_F(ModifyTest, PluginRewritesTheValuesItIsGiven) {
    scene::OperationPluginLoader host(kTestOperations);
    auto mesh = sg->CreateObject();
    mesh->AddPoint(1, 2, 3);
    mesh->AddPoint(4, 5, 6);

    ZintraOperation6::ModifyArgs args;
    args.Object = mesh;
    args.Version = 1;
    args.DataSingles = {0.5f};
    auto op = host.Create("Move");
    ASSERT_TRUE(op);
    ASSERT_TRUE(scene::GuardedCall([&] { op->Modify(args); }));
    ZintraSG::ZGXVector p;
    mesh->GetPoint(1, p);
    EXPECT_FLOAT_EQ(p.x, 4.5f);
    EXPECT_EQ(args.Version, 7);
    EXPECT_EQ(args.DataSingles, (std::vector<float>{0.5f, 42.0f}));

    // A failing Modify reaches the host as a failure, not as an exception.
    auto broken = host.Create("Broken");
    ASSERT_TRUE(broken);
    EXPECT_FALSE(scene::GuardedCall([&] { broken->Modify(args); }));
}

}  // namespace
