// The panel column on its own, over plain widgets in place of the panels:
// the sections' states, the customise tab's boxes and when the column asks
// the window to lay out again.
#include "shell/PanelColumn.h"

#include <documents/testing/ProgramFolders.h>

#include <QCheckBox>
#include <QTabBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class PanelColumnTest : public ::testing::Test {
protected:
    void SetUp() override {
        documents::testing::EnsureApp();
        client = std::make_unique<QWidget>();
        client->resize(900, 700);
        column = std::make_unique<shell::PanelColumn>(shell::PanelColumn::Window{
            .arrange =
                [this](bool restoreStatus, bool refit) {
                    arranged.push_back({restoreStatus, refit});
                    // The window lays the column out within its own arrange.
                    laidOut = column->Arrange(restoreStatus, refit, false);
                },
            .loaded = [this] { return loaded; },
            .compatibilityMode = [] { return 0; },
            .scene = [] { return nullptr; },
        });
        auto plain = [](QWidget* parent) { return new QWidget(parent); };
        column->Build(client.get(), {plain, plain, plain, plain});
    }

    struct Arrange {
        bool restoreStatus, refit;
        bool operator==(const Arrange&) const = default;
    };
    std::unique_ptr<QWidget> client;
    std::unique_ptr<shell::PanelColumn> column;
    std::vector<Arrange> arranged;
    std::optional<shell::TwipRect> laidOut;
    bool loaded = true;
};

TEST_F(PanelColumnTest, ASectionBoxRecordsItsStateAndLaysTheWindowOutOnce) {
    // A first start opens the palette, the primitives and the object operations.
    for (int32_t code = 0; code < 9; ++code) {
        const bool open = code == shell::kMaterialPalette || code == shell::kPrimitives ||
                          code == shell::kObjectOperations;
        EXPECT_EQ(column->Section(code), open ? 1 : 0) << code;
        EXPECT_EQ(column->CheckBox(code)->isChecked(), open) << code;
    }

    column->CheckBox(shell::kLights)->click();
    EXPECT_EQ(column->Section(shell::kLights), 1);
    EXPECT_EQ(column->LastOpened(), shell::kLights);
    EXPECT_EQ(arranged, (std::vector<Arrange>{{false, false}}));

    // Closing keeps the section opened last; a state other than 0 opens.
    column->SetSection(shell::kBones, 7);
    column->SetSection(shell::kLights, 0);
    EXPECT_EQ(column->Section(shell::kBones), 1);
    EXPECT_FALSE(column->CheckBox(shell::kLights)->isChecked());
    EXPECT_EQ(column->LastOpened(), shell::kBones);
    EXPECT_EQ(arranged.size(), 3u);

    // Codes that name no section change nothing.
    for (int32_t code : {-1, 9, shell::kSectionCount}) {
        column->SetSection(code, 1);
        EXPECT_EQ(arranged.size(), 3u) << code;
    }
    EXPECT_EQ(column->LastOpened(), shell::kBones);

    // A mirrored state moves the box without laying out or recording.
    column->MirrorSection(shell::kObjectLibrary, 1);
    EXPECT_TRUE(column->CheckBox(shell::kObjectLibrary)->isChecked());
    EXPECT_EQ(column->LastOpened(), shell::kBones);
    EXPECT_EQ(arranged.size(), 3u);
}

TEST_F(PanelColumnTest, SectionsClosedForTheHierarchysRoomDoNotLayOutAgain) {
    for (int32_t code : {shell::kBones, shell::kLights, shell::kObjectLibrary})
        column->SetSection(code, 1);
    arranged.clear();
    EXPECT_FALSE(column->Arranging());

    client->resize(900, 60);
    laidOut = column->Arrange(false, false, false);
    ASSERT_TRUE(laidOut);
    // Only the column's own pass ran; the section opened last stays open.
    EXPECT_TRUE(arranged.empty());
    EXPECT_EQ(column->Section(shell::kObjectLibrary), 1);
    EXPECT_EQ(column->Section(shell::kBones), 0);
    EXPECT_FALSE(column->CheckBox(shell::kBones)->isChecked());
    EXPECT_FALSE(column->Arranging());
    EXPECT_GE(column->Panel("Hierarchy")->height(), 1);
}

TEST_F(PanelColumnTest, TabsAnswerTheirHeightAndTheColumnHidesWithItsToggle) {
    // Before the load is through the panels lay themselves out alone.
    loaded = false;
    EXPECT_TRUE(column->Arranging());
    loaded = true;

    column->Tabs()->setCurrentIndex(4);
    column->TabClick(5);
    EXPECT_EQ(arranged, (std::vector<Arrange>{{true, false}}));
    EXPECT_EQ(column->SelectedTab(), 5);
    EXPECT_EQ(column->TabsHeight(), shell::kTabsShortHeight);
    EXPECT_EQ(column->ClientHeight(), 700 * 15);
    ASSERT_TRUE(laidOut);
    EXPECT_EQ(laidOut->Left, 3270);  // beside the column

    column->SetConstructionPanels(false);
    laidOut = column->Arrange(false, false, false);
    ASSERT_TRUE(laidOut);
    EXPECT_EQ(laidOut->Left, 0);
    for (const char* name : {"Tabs", "Material", "Component", "Operations", "Hierarchy"})
        EXPECT_FALSE(column->Panel(name)->isVisibleTo(client.get())) << name;
    EXPECT_EQ(column->Panel("Views"), nullptr);
}

}  // namespace
