// The commands that ask the host: tool operations with options fixed for
// one run, the exports through the save dialog, and the item requests and
// toggles.
#include "CommandsFixture.h"

#include <util/VbNumber.h>
#include <util/modFile.h>

#include <win/testing/ScriptedPrompt.h>
#include <QDir>

using namespace eptest;

namespace {

class RequestCommandsTest : public CommandsTestBase {
protected:
    void SetUp() override {
        CommandsTestBase::SetUp();
        MakeActive(item = ItemOf(11));
    }
    Item item;
};

// ---- operations ----

class OperationCommandsTest : public RequestCommandsTest {
protected:
    void SetUp() override {
        RequestCommandsTest::SetUp();
        QObject::connect(&e, &Editport::evtreqOperation, [this](const std::string& name) {
            sent.push_back(name);
            during.clear();
            for (const auto& [section, key] : watched) during.push_back(Setting(section, key));
            if (hostFails) com::Raise(5, "frmViewMulti", "The operation failed.");
        });
    }
    std::vector<std::string> Now() {
        std::vector<std::string> v;
        for (const auto& [section, key] : watched) v.push_back(Setting(section, key));
        return v;
    }

    std::vector<std::pair<std::string, std::string>> watched;
    std::vector<std::string> sent, during;
    bool hostFails = false;
};

TEST_F(OperationCommandsTest, FixedOptionsHoldForTheRunAndTheUsersComeBack) {
    using Keys = std::vector<std::pair<std::string, std::string>>;
    using Texts = std::vector<std::string>;
    const Keys extrude = {{"ExtrudeSix", "Extrusion"},
                          {"ExtrudeSix", "Bevel Amount"},
                          {"ExtrudeSix", "Extrude As Region"}};
    struct Case {
        const char* item;
        Keys keys;
        Texts stored;  // "" leaves the key absent
        const char* sent;
        Texts during, after;
    } cases[] = {
        {"mnuOpExtrude", extrude, {"", "", ""}, "ExtrudeSix", {"0.1", "0", "0"}, {"0.5", "0", "1"}},
        {"mnuOpExtrudeRegion",
         extrude,
         {"0.25", "0.02", "0"},
         "ExtrudeSix",
         {"0.1", "0", "1"},
         {"0.25", "0.02", "0"}},
        {"mnuOpEqualizeY", {{"EqualizeSix", "Equalize along"}}, {"2"}, "EqualizeSix", {"1"}, {"2"}},
        {"mnuOpEqualizeZ", {{"EqualizeSix", "Equalize along"}}, {""}, "EqualizeSix", {"2"}, {"0"}},
        {"mnuOpDivideEdge3", {{"DivideSix", "Divisions"}}, {""}, "DivideSix", {"3"}, {"2"}},
        // The face command keeps whatever the user stored.
        {"mnuOpDivide",
         {{"DivideSix", "Divisions"}},
         {""},
         "DivideSix",
         {"<absent>"},
         {"<absent>"}},
        {"mnuOpSmooth", {}, {}, "SmoothDivideSix", {}, {}},
        {"mnuOpWeldMidPoint", {}, {}, "Weld", {}, {}},
        {"mnuOpNearestJoin", {}, {}, "NearestJoin", {}, {}},
        {"mnuOpSplit", {}, {}, "VertexSplit", {}, {}},
        {"mnuOpSetPosition", {}, {}, "PointPlacer", {}, {}},
    };
    for (const Case& c : cases) {
        for (const auto& [section, key] : c.keys)
            com::ResumeNext([&] { win::DeleteSetting("Zintra", section, key); });
        for (size_t i = 0; i < c.keys.size(); ++i)
            if (!c.stored[i].empty())
                win::SaveSetting("Zintra", c.keys[i].first, c.keys[i].second, c.stored[i]);
        watched = c.keys;
        sent.clear();
        ASSERT_EQ(Run(c.item), 0) << c.item;
        EXPECT_EQ(sent, std::vector<std::string>{c.sent}) << c.item;
        EXPECT_EQ(during, c.during) << c.item;
        EXPECT_EQ(Now(), c.after) << c.item;
    }
}

TEST_F(OperationCommandsTest, TheUsersValuesComeBackWhenTheHostFails) {
    watched = {{"ExtrudeSix", "Extrusion"}, {"ExtrudeSix", "Extrude As Region"}};
    win::SaveSetting("Zintra", "ExtrudeSix", "Extrusion", "0.75");
    hostFails = true;
    EXPECT_EQ(Run("mnuOpExtrude"), 5);
    EXPECT_EQ(during, (std::vector<std::string>{"0.1", "0"}));
    EXPECT_EQ(Now(), (std::vector<std::string>{"0.75", "1"}));
}

TEST_F(OperationCommandsTest, TheExtrusionIsWrittenInTheUsersNumberFormat) {
    const QLocale previous = vb::UserLocale();
    vb::SetUserLocale(QLocale(QLocale::German, QLocale::Germany));
    watched = {{"ExtrudeSix", "Extrusion"}};
    Run("mnuOpExtrude");
    vb::SetUserLocale(previous);
    EXPECT_EQ(during, std::vector<std::string>{"0,1"});
    EXPECT_EQ(Now(), std::vector<std::string>{"0,5"});
}

// ---- exports ----

class ExportCommandsTest : public RequestCommandsTest {
protected:
    void SetUp() override {
        RequestCommandsTest::SetUp();
        ASSERT_TRUE(folderA.isValid() && folderB.isValid());
        auto record = [this](int id) {
            return [this, id](const std::string& path) {
                exported.push_back(std::to_string(id) + " " + path);
            };
        };
        QObject::connect(&e, &Editport::evtreqActiveItemSave, record(45));
        QObject::connect(&e, &Editport::evtreqActiveItemExport, record(46));
        QObject::connect(&e, &Editport::evtreqActiveItemExportFrameHierarchy, record(47));
        QObject::connect(&e, &Editport::evtreqActiveItemExportMSTS, record(48));
        QObject::connect(&e, &Editport::evtreqActiveItemExportMSFS, record(49));
        QObject::connect(&e, &Editport::evtreqActiveItemExportNOF, record(50));
        QObject::connect(&e, &Editport::evtreqActiveItemExportMD2, record(51));
        modFile::SaveFavouriteObjectFolder(In(folderA, "start.zto"));
    }
    std::string In(const QTemporaryDir& dir, const char* name) {
        return QDir(dir.path()).filePath(name).toStdString();
    }
    std::vector<win::testing::Prompt> Dialogs() {
        std::vector<win::testing::Prompt> v;
        for (const win::testing::Prompt& p : prompts->Shown())
            if (p.kind == win::testing::PromptKind::SaveFile) v.push_back(p);
        return v;
    }
    int Messages() {
        int n = 0;
        for (const win::testing::Prompt& p : prompts->Shown())
            n += p.kind == win::testing::PromptKind::Message &&
                 p.text == "File Type not Correct." && p.title == "Zintra" &&
                 p.style == win::vbExclamation;
        return n;
    }

    QTemporaryDir folderA, folderB;
    std::vector<std::string> exported;
};

TEST_F(ExportCommandsTest, TheChosenNameNeedsTheFormatsExtension) {
    struct Case {
        const char* item;
        std::vector<const char*> answers;  // names in folder B, "" cancels
        int messages;
        std::string event;  // "" none, else "<id> <name in folder B>"
    } cases[] = {
        {"mnuExportObjectZintra", {"boat.zto"}, 0, "45 boat.zto"},
        {"mnuExportObjectZintra", {"BOAT.ZTO"}, 0, "45 BOAT.ZTO"},
        {"mnuExportObjectDirectX", {"ship.x"}, 0, "46 ship.x"},
        {"mnuExportNeutralObjectFormat", {"a.b.nof"}, 0, "50 a.b.nof"},
        {"mnuExportObjectZintra", {"boat", "boat.zto"}, 1, "45 boat.zto"},
        {"mnuExportMD2", {"ship.x", "ship.md2"}, 1, "51 ship.md2"},
        {"mnuExportObjectMSFSScenery", {"plane.mdl", "field.bgl"}, 1, "49 field.bgl"},
        {"mnuExportObjectMSFSAircraft", {"plane.mdl"}, 0, "49 plane.mdl"},
        {"mnuExportObjectMSTS", {"loco.s"}, 0, "48 loco.s"},
        {"mnuExportObjectDirectXFrameHierarchy", {"tree.X"}, 0, "47 tree.X"},
        {"mnuExportObjectZintra", {""}, 0, ""},
        {"mnuExportObjectZintra", {"boat.txt", ""}, 1, ""},
    };
    for (const Case& c : cases) {
        MakeActive(item);
        modFile::SaveFavouriteObjectFolder(In(folderA, "start.zto"));
        const std::string before = modFile::GetFavouriteObjectFolder();
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        scopedPrompts.reset();
        scopedPrompts.emplace(prompts);
        for (size_t i = 0; i < c.answers.size(); ++i) {
            prompts->AnswerSave(*c.answers[i] ? In(folderB, c.answers[i]) : "");
            if (i + 1 < c.answers.size()) prompts->AnswerMsgBox(win::vbOK);
        }
        exported.clear();
        ASSERT_EQ(Run(c.item), 0) << c.item;
        EXPECT_EQ(Messages(), c.messages) << c.item;
        EXPECT_EQ(Dialogs().size(), c.answers.size()) << c.item;
        if (c.event.empty()) {
            EXPECT_TRUE(exported.empty()) << c.item;
            EXPECT_EQ(e.ActiveFrame(), item.frame) << "the selection stays";
            EXPECT_EQ(modFile::GetFavouriteObjectFolder(), before);
        } else {
            const std::string id = c.event.substr(0, 2), name = c.event.substr(3);
            EXPECT_EQ(exported, std::vector<std::string>{id + " " + In(folderB, name.c_str())})
                << c.item;
            EXPECT_FALSE(e.ActiveFrame()) << "released after the request";
            EXPECT_NE(modFile::GetFavouriteObjectFolder(), before) << c.item;
        }
    }
}

TEST_F(ExportCommandsTest, TheDialogIsSetForTheFormatAndStartsInTheFavouriteFolder) {
    prompts->AnswerSave(In(folderB, "a.mdl"));
    ASSERT_EQ(Run("mnuExportObjectMSFSAircraft"), 0);
    MakeActive(item);
    prompts->AnswerSave("");
    ASSERT_EQ(Run("mnuExportObjectZintra"), 0);
    const std::vector<win::testing::Prompt> dialogs = Dialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    const win::FileDialogRequest& first = dialogs[0].file;
    EXPECT_EQ(first.filter, "Microsoft Flight Simulator Aircraft  (*.MDL)|*.MDL");
    EXPECT_EQ(first.defaultExt, ".MDL");
    EXPECT_EQ(first.flags, 2054);
    EXPECT_EQ(first.fileName, "");
    EXPECT_EQ(QDir(QString::fromStdString(first.initialFolder)), QDir(folderA.path()));
    const win::FileDialogRequest& second = dialogs[1].file;
    EXPECT_EQ(second.filter, "Zintra Object  (*.ZTO)|*.ZTO");
    EXPECT_EQ(second.defaultExt, ".zto");
    EXPECT_EQ(QDir(QString::fromStdString(second.initialFolder)), QDir(folderB.path()));
}

// ---- items ----

TEST_F(RequestCommandsTest, EachRequestRaisesItsOneEvent) {
    std::vector<std::string> raised;
    auto log = [&](const char* name) { return [&raised, name] { raised.push_back(name); }; };
    struct Case {
        const char* item;
        void (Editport::*signal)();
    } cases[] = {
        {"mnuHierarchyUngroup", &Editport::evtreqActiveItemHierarchyUngroup},
        {"mnuHierarchyMakeSibling", &Editport::evtreqActiveItemHierarchyMakeSibling},
        {"mnuHierarchyMakeChild", &Editport::evtreqActiveItemHierarchyMakeChild},
        {"mnuCut", &Editport::evtreqActiveItemCut},
        {"mnuCopy", &Editport::evtreqActiveItemCopy},
        {"mnuPaste", &Editport::evtreqPasteToActiveFrame},
        {"mnuAddToObjectLibrary", &Editport::evtreqActiveMeshAddToObjectLibrary},
        {"mnuOpenComponentScript", &Editport::evtreqActiveComponentOpenScript},
        {"mnuOpenFrameScript", &Editport::evtreqActiveFrameOpenScript},
        {"mnuOpenSource", &Editport::evtreqActiveItemOpenSource},
        {"mnuProperties", &Editport::evtreqShowObjectProperties},
    };
    for (const Case& c : cases) QObject::connect(&e, c.signal, log(c.item));
    for (const Case& c : cases) {
        raised.clear();
        ASSERT_EQ(Run(c.item), 0) << c.item;
        EXPECT_EQ(raised, std::vector<std::string>{c.item});
        EXPECT_EQ(e.ActiveFrame(), item.frame) << c.item;
    }
}

TEST_F(RequestCommandsTest, DeleteRequestsThenReleases) {
    std::vector<std::string> order;
    QObject::connect(&e, &Editport::evtreqActiveItemDelete, [&] { order.push_back("delete"); });
    QObject::connect(&e, &Editport::evtActiveStateChange,
                     [&](const ZGXSelection&) { order.push_back("release"); });
    ASSERT_EQ(Run("mnuDelete"), 0);
    EXPECT_EQ(order, (std::vector<std::string>{"delete", "release"}));
    EXPECT_FALSE(e.ActiveFrame());
    // A host that already cleared the item: the release does nothing.
    order.clear();
    ASSERT_EQ(Run("mnuDelete"), 0);
    EXPECT_EQ(order, std::vector<std::string>{"delete"});
}

TEST_F(RequestCommandsTest, ACancelledDialogInTheHostIsQuietOnlyForTheDialogCommands) {
    struct Case {
        const char* item;
        void (Editport::*signal)();
        int32_t raised;
    } cases[] = {
        {"mnuAddToObjectLibrary", &Editport::evtreqActiveMeshAddToObjectLibrary, 0},
        {"mnuOpenSource", &Editport::evtreqActiveItemOpenSource, 0},
        {"mnuOpenComponentScript", &Editport::evtreqActiveComponentOpenScript, 0},
        {"mnuOpenFrameScript", &Editport::evtreqActiveFrameOpenScript, 0},
        {"mnuCut", &Editport::evtreqActiveItemCut, 32755},
        {"mnuProperties", &Editport::evtreqShowObjectProperties, 32755},
    };
    for (const Case& c : cases) {
        auto connection = QObject::connect(
            &e, c.signal, [] { com::Raise(32755, "frmViewMulti", "Cancel was selected."); });
        EXPECT_EQ(Run(c.item), c.raised) << c.item;
        QObject::disconnect(connection);
    }
}

TEST_F(RequestCommandsTest, TogglesTurnTheTickedStateOver) {
    struct Case {
        const char* item;
        bool on;  // the state the host reports
        const char* call;
    } cases[] = {
        {"mnuShadow", true, "SetShadowStatus 0"},
        {"mnuShadow", false, "SetShadowStatus 1"},
        {"mnuVisible", true, "SetHiddenStatus True"},
        {"mnuVisible", false, "SetHiddenStatus False"},
        {"mnuIKJoint", true, "SetIKJointStatus 0"},
        {"mnuIKJoint", false, "SetIKJointStatus 1"},
    };
    for (const Case& c : cases) {
        menuHost.shadow[item.mesh.Get()] = c.on ? 1 : 0;
        menuHost.hidden[item.mesh.Get()] = !c.on;
        menuHost.jointStatus[item.frame.Get()] = c.on ? 1 : 0;
        e.ShowPopUpMenu(true);
        menuHost.toggled.clear();
        ASSERT_EQ(Run(c.item), 0) << c.item;
        EXPECT_EQ(menuHost.toggled, std::vector<std::string>{c.call});
    }
    menuHost.toggles = false;
    EXPECT_EQ(Run("mnuShadow"), 438);
}

}  // namespace
