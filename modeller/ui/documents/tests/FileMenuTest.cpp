// The File menu's document items: where the recently used files stand and
// what they show.
#include "documents/FileMenu.h"

#include <dialogs/testing/UiTestSupport.h>
#include <documents/testing/FakeDocumentWindow.h>
#include <program/CommandRegistry.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <map>
#include <string>

namespace documents {
namespace {

// Builds a small File menu, hands it to FileMenu and checks the action order, the text and
// visibility of the slots, and the command ids put in the registry. Each test makes its MenuWindow
// first, because FileMenu is given that window's menu. The Qt environment is registered during
// static initialisation, so gtest sets it up before a test creates a widget.
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new uitest::QtEnvironment);

// A File menu as the window builds it from the registry: the document
// items, a separator, Exit.
class MenuWindow : public testing::FakeDocumentWindow {
public:
    MenuWindow() {
        // The menu bar owns the menu and the menu owns its actions, so the raw pointers kept here
        // are never deleted by hand.
        mnuFile = menuBar()->addMenu("&File");
        for (const char* id : {"File.New", "File.Open", "File.Save", "File.SaveAs"})
            items_[id] = mnuFile->addAction(id);
        mnuFile->addSeparator();
        exit = mnuFile->addAction("E&xit");
    }
    QAction* Action(const std::string& id) const override {
        // Looking up with find leaves the map unchanged for an unknown id, which yields null.
        const auto it = items_.find(id);
        return it == items_.end() ? nullptr : it->second;
    }
    QAction* exit = nullptr;
    QMenu* mnuFile = nullptr;

private:
    std::map<std::string, QAction*> items_;
};

TEST(FileMenuItems, RecentFilesStandAboveTheSeparatorBeforeExitUnderTheirOwn) {
    MenuWindow w;
    FileMenu menu(w, *w.mnuFile, [](const std::string&) {});
    const QList<QAction*> items = w.mnuFile->actions();
    // With n slots: 0 to 3 are the document items, 4 the bar, 5 to 4+n the slots, 5+n the
    // separator and 6+n Exit.
    ASSERT_EQ(items.size(), 4 + 1 + kRecentSlots + 1 + 1);
    EXPECT_EQ(items[3], w.Action("File.SaveAs"));
    EXPECT_EQ(items[4], menu.RecentFilesBar());
    for (int i = 0; i < kRecentSlots; ++i) EXPECT_EQ(items[5 + i], menu.RecentItem(i));
    EXPECT_TRUE(items[5 + kRecentSlots]->isSeparator());
    EXPECT_EQ(items.back(), w.exit);
    // Nothing of them shows before a recent file is known.
    EXPECT_FALSE(menu.RecentFilesBar()->isVisible());
    for (int i = 0; i < kRecentSlots; ++i) EXPECT_FALSE(menu.RecentItem(i)->isVisible());
}

TEST(FileMenuItems, OnlyTheSlotsWithAFileShow) {
    MenuWindow w;
    FileMenu menu(w, *w.mnuFile, [](const std::string&) {});
    // An empty string hides its own slot and the later files do not move up: the third entry stays
    // in slot 2.
    menu.ShowRecentFiles({"&1 /a/one.ZTR", "", "&3 /c/three.ZTR", ""});
    EXPECT_TRUE(menu.RecentFilesBar()->isVisible());
    EXPECT_TRUE(menu.RecentItem(0)->isVisible());
    EXPECT_EQ(menu.RecentItem(0)->text(), "&1 /a/one.ZTR");
    EXPECT_FALSE(menu.RecentItem(1)->isVisible());
    EXPECT_TRUE(menu.RecentItem(2)->isVisible());
    EXPECT_EQ(menu.RecentItem(2)->text(), "&3 /c/three.ZTR");
    EXPECT_FALSE(menu.RecentItem(3)->isVisible());
}

TEST(FileMenuItems, RegistersTheDocumentCommands) {
    MenuWindow w;
    FileMenu menu(w, *w.mnuFile, [](const std::string&) {});
    program::CommandRegistry commands;
    menu.RegisterCommands(commands);
    for (const std::string id : {"File.New", "File.Open", "File.Save", "File.SaveAs"})
        EXPECT_TRUE(commands.Contains(id)) << id;
    // Slots count from 0, though the labels shown start at 1.
    for (int i = 0; i < kRecentSlots; ++i) EXPECT_TRUE(commands.Contains(RecentCommandId(i))) << i;
}

}  // namespace
}  // namespace documents
