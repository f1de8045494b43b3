#include <options/Discovery.h>

#include <com/testing/TempDir.h>
#include <util/AppSettings.h>
#include <win/Files.h>
#include <win/Settings.h>

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace options;

const std::string kProgram = OPTIONS_TEST_PROGRAM;

class DiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override { win::SetSettingsRoot(tmp.file("settings")); }
    void TearDown() override { win::SetSettingsRoot({}); }

    std::vector<std::string> Column(const std::vector<Item>& items, std::string Item::*field) {
        std::vector<std::string> column;
        for (const Item& item : items) column.push_back(item.*field);
        return column;
    }

    com::testing::TempDir tmp{"options-discovery"};
};

TEST_F(DiscoveryTest, OperationsComeByClassAndOnlyWhenTheyCreateOnObjects) {
    scene::OperationPluginLoader host(kProgram + "/Operations");
    const auto rows = LoadAvailableOperations(host);
    // AMaterial is found first, but Detail rows come first; CRefuser refuses
    // creation on an object and GOddClass has no class of the list.
    EXPECT_EQ(Column(rows, &Item::File),
              (std::vector<std::string>{"BDetail.so", "DNoPicture.so", "FDeform.so", "AMaterial.so",
                                        "EMisc.so"}));
    EXPECT_EQ(Column(rows, &Item::Type),
              (std::vector<std::string>{"Detail", "Deform", "Deform", "Material", "Misc."}));
    EXPECT_EQ(rows[0].Name, "BDetail description");
    EXPECT_EQ(rows[0].Author, "BDetail author");
    EXPECT_EQ(rows[0].PictureKey, "BDetail");
    EXPECT_FALSE(rows[0].Picture.isNull());
    EXPECT_EQ(rows[1].PictureKey, "DefaultOperation");  // its picture failed
    EXPECT_TRUE(rows[1].Picture.isNull());
}

TEST_F(DiscoveryTest, OnlyTheExactWordEnables) {
    const std::pair<const char*, bool> cases[] = {
        {nullptr, true}, {"Enabled", true}, {"Disabled", false}, {"enabled", false}, {"", false}};
    for (auto [stored, enabled] : cases) {  // nothing stored at first
        if (stored) win::SaveSetting(util::kSettingsApp, "BDetail", "Operation", stored);
        scene::OperationPluginLoader host(kProgram + "/Operations");
        EXPECT_EQ(LoadAvailableOperations(host)[0].Enabled, enabled) << (stored ? stored : "-");
        EXPECT_EQ(ReadEnabled(ItemKind::Operation, "BDetail"), enabled);
    }
    StoreEnabled(ItemKind::Script, "a.b", false);
    EXPECT_EQ(win::GetSetting(util::kSettingsApp, "a.b", "Script", ""), "Disabled");
    StoreEnabled(ItemKind::PlugIn, "Painter", true);
    EXPECT_EQ(win::GetSetting(util::kSettingsApp, "Painter", "PlugIn", ""), "Enabled");
}

TEST_F(DiscoveryTest, PlugInsAreCreatedByTheirClassAndScriptsOnlyListed) {
    win::SaveSetting(util::kSettingsApp, "Painter", "PlugIn", "Disabled");
    // A file that is no library is listed last as left out, with its
    // reason and nothing to enable.
    const std::string plugins = tmp.file("Plugins");
    win::MakeFolder(plugins);
    for (const char* name : {"Painter.so", "blank.so"})
        win::CopyFile(kProgram + "/Plugins/" + name, plugins + "/" + name);
    std::ofstream(plugins + "/Broken.so") << "not a library";
    const auto found = LoadAvailablePlugIns(plugins);
    EXPECT_EQ(Column(found, &Item::File),
              (std::vector<std::string>{"blank.so", "Painter.so", "Broken.so"}));
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(Column(found, &Item::LeftOut), (std::vector<std::string>{"", "", found[2].LeftOut}));
    EXPECT_EQ(found[0].Name, "");
    EXPECT_EQ(found[1].Name, "Painter Plug-In");
    EXPECT_EQ(found[2].Name, LeftOutCaption(found[2].LeftOut));
    EXPECT_EQ(found[2].Name.rfind("Unable to load plugin: ", 0), 0u) << found[2].Name;
    EXPECT_NE(found[2].LeftOut.find("Broken.so"), std::string::npos) << found[2].LeftOut;
    EXPECT_EQ(found[2].Section, "");
    EXPECT_FALSE(found[2].Enabled);
    EXPECT_EQ(found[1].Author, "Painter author");
    EXPECT_FALSE(found[1].Enabled);
    EXPECT_TRUE(found[0].Enabled);
    EXPECT_TRUE(LoadAvailablePlugIns(tmp.file("none")).empty());

    const std::string scripts = tmp.file("Scripts");
    win::MakeFolder(scripts);
    for (const char* name : {"b.zs", "a.b.zs", "C.ZS", ".hidden.zs", "notes.txt"})
        std::ofstream(scripts + "/" + name) << "not run";
    win::SaveSetting(util::kSettingsApp, "a.b", "Script", "Disabled");
    const auto listed = LoadAvailableScripts(scripts);
    EXPECT_EQ(Column(listed, &Item::Name), (std::vector<std::string>{"a.b", "b", "C"}));
    EXPECT_EQ(Column(listed, &Item::Section), (std::vector<std::string>{"a.b", "b", "C"}));
    EXPECT_EQ(listed[0].File, "a.b.zs");
    EXPECT_FALSE(listed[0].Enabled);
    EXPECT_TRUE(listed[1].Enabled);
}

TEST_F(DiscoveryTest, FillColumnLeavesRoomForTheScrollBarPastTwelveRows) {
    const std::vector<int32_t> operations{17, 93, 46, 81, 17}, plugins{93, 120, 17},
        scripts{150, 17};
    constexpr int32_t grid = 5685;
    EXPECT_EQ(FillColumnWidth(grid, 2, operations), 119 * 15);
    EXPECT_EQ(FillColumnWidth(grid, 12, operations), 119 * 15);
    EXPECT_EQ(FillColumnWidth(grid, 13, operations), 119 * 15 - 255);  // 102 px
    EXPECT_EQ(FillColumnWidth(grid, 2, plugins), 143 * 15);
    EXPECT_EQ(FillColumnWidth(grid, 2, scripts), 206 * 15);
}

}  // namespace
