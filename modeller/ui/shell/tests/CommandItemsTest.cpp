// The items that show the registry's commands: which item a command runs
// from, what runs it, and what its item tells and is told about running.
#include "shell/CommandItems.h"

#include <documents/testing/ProgramFolders.h>
#include <program/CommandRegistry.h>

#include <gtest/gtest.h>

#include <QAction>

#include <string>

namespace {

class CommandItemsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { documents::testing::EnsureApp(); }
};

struct Clicks {
    explicit Clicks(QAction& item) {
        QObject::connect(&item, &QAction::triggered, [this] { ++count; });
    }
    int count = 0;
};

TEST_F(CommandItemsTest, ABoundCommandRunsItsHandlerOrAClickOnItsItem) {
    program::CommandRegistry commands;
    shell::CommandItems items(commands);
    QAction found, given;
    const Clicks foundClicks(found), givenClicks(given);
    int handled = 0;
    items.Add("Menu.Found", &found);
    items.Bind("Menu.Found", nullptr, {});  // the item found by its id, run as a click
    items.Bind("Menu.Given", &given, [&] { ++handled; });

    ASSERT_TRUE(commands.Run("Menu.Found"));
    EXPECT_EQ(foundClicks.count, 1);
    ASSERT_TRUE(commands.Run("Menu.Given"));
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(givenClicks.count, 0);
    EXPECT_EQ(items.Find("Menu.Given"), &given);

    // No item, no command: nothing would show it.
    items.Bind("Menu.Missing", nullptr, [&] { ++handled; });
    EXPECT_FALSE(commands.Contains("Menu.Missing"));
    EXPECT_EQ(items.Find("Menu.Missing"), nullptr);
}

TEST_F(CommandItemsTest, TheItemTellsAndTakesWhetherItsCommandMayRun) {
    program::CommandRegistry commands;
    shell::CommandItems items(commands);
    QAction bound, shown;
    items.Bind("Menu.Bound", &bound, [] {});
    commands.Register("Menu.Shown", [] {});
    items.Show("Menu.Shown", &shown);

    for (auto [id, item] : {std::pair{"Menu.Bound", &bound}, std::pair{"Menu.Shown", &shown}}) {
        SCOPED_TRACE(id);
        item->setEnabled(false);
        EXPECT_FALSE(commands.Enabled(id));
        ASSERT_TRUE(commands.SetEnabled(id, true));
        EXPECT_TRUE(item->isEnabled());
        EXPECT_EQ(items.Find(id), item);
    }
    // Showing an unregistered command registers nothing.
    QAction lone;
    items.Show("Menu.Unregistered", &lone);
    EXPECT_FALSE(commands.Contains("Menu.Unregistered"));
}

}  // namespace
