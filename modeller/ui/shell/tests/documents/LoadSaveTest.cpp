#include "DocumentFixture.h"

#include "documents/NewDocuments.h"
#include "documents/RecentFiles.h"
#include "documents/testing/OwnerProcesses.h"
#include "documents/testing/RecoveryTexts.h"

#include <dao/testing/FaultVfs.h>
#include <dao/testing/IntegrityCheck.h>
#include <document/DocumentServices.h>
#include <shell/DocumentLoading.h>
#include <shell/testing/frmMainAccess.h>
#include <util/modWarn.h>

#include <QLocale>

#include <win/testing/ScriptedPrompt.h>
#include <filesystem>
#include <fstream>

namespace documentstest {
namespace {

namespace fs = std::filesystem;
using documents::testing::kRecoverQuestion;

constexpr const char* kInvalid = "File Format Invalid. Opening a New Zintra Document.";

using dao::testing::IntegrityCheck;

// Every way a start opens its document: the names, the changed flag, the
// recovery setting naming the working copy, and 14 progress steps each.
TEST_F(DocumentTest, LoadStates) {
    struct Case {
        const char* name;
        std::string file;          // command line
        bool recover = false;      // a crashed run's working copy, answered Yes
        const char* message = "";  // the one message expected, "" none
        std::string sceneName;
        bool named = false;  // strSceneFileName is the file
        bool changed = false;
        size_t objects = 0;
    };
    const std::string scene = MakeScene("Castle.ZTR", 2);
    const std::string readOnly = MakeScene("Keep.ZTR", 1);
    ::chmod(readOnly.c_str(), 0444);
    const std::string object = MakeScene("Thing.zto", 1);
    const std::string newer = MakeScene("Future.ZTR", 1, 602);
    const std::string older = MakeScene("Past.ZTR", 1, 600);
    const std::string text = dir.file("Notes.ZTR");
    std::ofstream(text) << "not a document\n";
    const std::string jet = dir.file("Old.ZTR");
    std::ofstream(jet) << std::string("\0\1\0\0Standard Jet DB\0", 19) << std::string(2000, 'x');
    const Case cases[] = {
        {"new", "", false, "", "New Scene", false, false, 0},
        {"recovered", scene, true, "", "Recovered Scene", false, true, 2},
        {"writable", scene, false, "", "Castle", true, false, 2},
        // Brought up to date on opening: changed until it is saved.
        {"older version", older, false, "Converting Scene File Format to Version 6.0.1.", "Past",
         true, true, 1},
        {"read-only", readOnly, false, "File is read only. Opening as a read-only file.",
         "Keep (Read Only)", false, false, 1},
        {"object file", object, false, "", "New Scene", false, true, 1},
        {"missing", dir.file("Gone.ZTR"), false, "File Not Found. Opening a New Zintra Document.",
         "New Scene", false, false, 0},
        {"text file", text, false, kInvalid, "New Scene", false, false, 0},
        {"jet file", jet, false, kInvalid, "New Scene", false, false, 0},
        {"newer", newer, false,
         "This file was created with a newer version of Zintra. Opening a New Zintra Document.",
         "New Scene", false, false, 0},
    };
    ASSERT_TRUE(Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        win::SetPromptService(prompts);
        Put("RecoveryFile", "");
        if (c.recover) {
            const std::string crashed = Temp() + "/~RecoverZTR77.tmp";
            fs::copy_file(dir.file("Castle.ZTR"), crashed, fs::copy_options::overwrite_existing);
            documents::testing::LeaveOwnerGone(crashed);
            Put("RecoveryFile", crashed);
            prompts->AnswerMsgBox(win::vbYes);
        }
        if (*c.message) prompts->AnswerMsgBox(win::vbOK);
        counter.ended.clear();
        const std::string previous = W().Documents().WorkingCopyFile();
        W().Documents().SetFileName(c.file);
        W().Loading().LoadSceneDocument(c.file.empty() ? "New" : "Open", true);
        std::vector<std::string> expected;
        if (c.recover) expected.push_back(kRecoverQuestion);
        if (*c.message) expected.push_back(c.message);
        EXPECT_EQ(Messages(), expected);
        EXPECT_EQ(W().Documents().SceneName(), c.sceneName);
        EXPECT_EQ(W().windowTitle().toStdString(), "Zintra - " + c.sceneName);
        EXPECT_EQ(W().Documents().FileName(), c.named ? c.file : std::string());
        EXPECT_EQ(W().Documents().Changed(), c.changed);
        EXPECT_EQ(W().Action("File.Save")->isEnabled(), c.changed);
        // Only a scene file that opened is a recently used one.
        bool listed = false;
        for (int slot = 0; slot < documents::kRecentSlots; ++slot)
            listed = listed || (!c.file.empty() && Get("MRUFile" + std::to_string(slot)) == c.file);
        EXPECT_EQ(listed, c.named || c.sceneName.ends_with(" (Read Only)"));
        EXPECT_EQ(W().Scene()->colMeshBuilders().Count(), static_cast<int32_t>(c.objects));
        const std::string working = W().Documents().WorkingCopyFile();
        EXPECT_NE(working, previous);
        EXPECT_FALSE(win::FileExists(previous));
        EXPECT_EQ(Get("RecoveryFile"), working);
        EXPECT_EQ(fs::path(working).parent_path(), fs::path(Temp()));
        EXPECT_TRUE(win::MatchesWildcard(win::FileNameOf(working), "~RecoverZTR*.tmp"));
        ASSERT_EQ(counter.ended.size(), 1u);
        EXPECT_EQ(counter.ended.front(), 14);
        if (c.recover) {
            EXPECT_FALSE(win::FileExists(Temp() + "/~RecoverZTR77.tmp"));
        }
    }
    W().Documents().SetChanged(false);
    const std::string last = W().Documents().WorkingCopyFile();
    CloseWindow();
    EXPECT_FALSE(win::FileExists(last));  // the shutdown deletes it
    EXPECT_EQ(Get("RecoveryFile"), "");
    // The user's files were only read.
    EXPECT_EQ(MeshNames(scene), (std::vector<std::string>{"Object 1", "Object 2"}));
    EXPECT_EQ(Column(newer, "SELECT ZintraVersion FROM Properties"),
              std::vector<std::string>{"602"});
}

TEST_F(DocumentTest, RecoveryAnswersAndForeignRecoveryFiles) {
    const std::string scene = MakeScene("Castle.ZTR", 2);
    fs::create_directories(Temp());
    const std::string crashed = Temp() + "/~RecoverZTR5.tmp";
    const std::string outside = dir.file("~RecoverZTR6.tmp");
    const std::string otherName = Temp() + "/precious.ztr";

    // No: the old copy goes without a word; the command-line file opens.
    fs::copy_file(scene, crashed);
    documents::testing::LeaveOwnerGone(crashed);
    Put("RecoveryFile", crashed);
    prompts->AnswerMsgBox(win::vbNo);
    ASSERT_TRUE(Start(scene));
    EXPECT_EQ(Messages(), std::vector<std::string>{kRecoverQuestion});
    EXPECT_FALSE(win::FileExists(crashed));
    EXPECT_EQ(W().Documents().SceneName(), "Castle");
    CloseWindow();
    modMain::ReleaseInstanceLock();

    // Yes with the file gone: told, and the start goes on as asked.
    prompts = std::make_shared<win::testing::ScriptedPromptService>();
    win::SetPromptService(prompts);
    documents::testing::LeaveOwnerGone(crashed);
    Put("RecoveryFile", crashed);
    prompts->AnswerMsgBox(win::vbYes).AnswerMsgBox(win::vbOK);
    ASSERT_TRUE(Start(scene));
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{kRecoverQuestion,
                                        "Zintra was unable to recover your unsaved document."}));
    EXPECT_EQ(W().Documents().SceneName(), "Castle");
    CloseWindow();
    modMain::ReleaseInstanceLock();

    // Settings naming files that are not our working copies: no question,
    // no copy, no deletion, the setting replaced.
    for (const std::string& foreign : {outside, otherName}) {
        SCOPED_TRACE(foreign);
        fs::copy_file(scene, foreign, fs::copy_options::overwrite_existing);
        const std::string before = Bytes(foreign);
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        win::SetPromptService(prompts);
        Put("RecoveryFile", foreign);
        ASSERT_TRUE(Start());
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(W().Documents().SceneName(), "New Scene");
        EXPECT_EQ(Bytes(foreign), before);
        EXPECT_EQ(Get("RecoveryFile"), W().Documents().WorkingCopyFile());
        CloseWindow();
        modMain::ReleaseInstanceLock();
    }
}

// A working copy that is no document (bytes of something else, a scene cut
// short): after Yes the user is told it could not be recovered and where it
// was kept, with its bytes; the next start asks nothing. An empty one, which
// holds nothing, goes without a question.
TEST_F(DocumentTest, ADamagedWorkingCopyIsSetAsideAndNotOfferedAgain) {
    const std::string scene = MakeScene("Castle.ZTR", 2);
    std::string noise(100 * 1024, '\0');
    uint32_t state = 2463534242u;
    for (char& c : noise) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        c = char(state);
    }
    const struct {
        const char* name;
        std::string bytes;
        bool kept;
    } cases[] = {
        {"100 KB of other bytes", noise, true},
        {"a scene cut short", Bytes(scene).substr(0, 5000), true},
        {"empty", "", false},
    };
    fs::create_directories(Temp());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string crashed = Temp() + "/~RecoverZTR41.tmp";
        const std::string aside = Temp() + "/~RecoverZTR41.damaged";
        // One set aside before under the same name stays as it is.
        const std::string earlier = "set aside before";
        std::ofstream(aside, std::ios::binary) << earlier;
        std::ofstream(crashed, std::ios::binary) << c.bytes;
        documents::testing::LeaveOwnerGone(crashed);
        Put("RecoveryFile", crashed);
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        win::SetPromptService(prompts);
        prompts->AnswerMsgBox(win::vbYes).AnswerMsgBox(win::vbOK);
        ASSERT_TRUE(Start(scene));
        const std::string keptAs = Temp() + "/~RecoverZTR41.2.damaged";
        // An empty one is not asked about: nothing is there to recover.
        const std::vector<std::string> told =
            c.kept ? std::vector<std::string>{kRecoverQuestion,
                                              "Zintra was unable to recover your unsaved "
                                              "document. The damaged copy was kept as \"" +
                                                  keptAs + "\"."}
                   : std::vector<std::string>{};
        EXPECT_EQ(Messages(), told);
        // The start goes on with the file it was asked to open.
        EXPECT_EQ(W().Documents().SceneName(), "Castle");
        EXPECT_FALSE(fs::exists(crashed));
        EXPECT_EQ(fs::exists(keptAs), c.kept);
        if (c.kept) EXPECT_TRUE(Bytes(keptAs) == c.bytes) << "the bytes kept differ";
        EXPECT_EQ(Bytes(aside), earlier);
        CloseWindow();
        modMain::ReleaseInstanceLock();

        // A crash of the next run leaves the setting naming the old copy:
        // nothing is there to offer.
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        win::SetPromptService(prompts);
        Put("RecoveryFile", crashed);
        ASSERT_TRUE(Start(scene));
        EXPECT_TRUE(Messages().empty());
        CloseWindow();
        modMain::ReleaseInstanceLock();
        fs::remove(keptAs);
        fs::remove(aside);
    }
}

TEST_F(DocumentTest, SavedDocumentReopensWithTheChangedScene) {
    const std::string scene = MakeScene("Castle.ZTR", 2);
    ::chmod(scene.c_str(), 0640);
    ASSERT_TRUE(Start(scene));
    // An edit goes into the working copy as it happens.
    W().Scene()->dbsScene()->Execute("UPDATE Mesh SET Name = 'Tower' WHERE ID = 1");
    W().Documents().SetChanged(true);
    W().Action("File.Save")->trigger();
    EXPECT_FALSE(W().Documents().Changed());
    EXPECT_TRUE(Messages().empty());
    // Save of an unchanged scene only says so.
    prompts->AnswerMsgBox(win::vbOK);
    W().Commands().Run("File.Save");
    EXPECT_EQ(Messages(), std::vector<std::string>{"No Changes Made"});
    // The working copy is open again for further edits.
    EXPECT_TRUE(W().Scene()->dbsScene());
    CloseWindow();
    modMain::ReleaseInstanceLock();

    EXPECT_EQ(IntegrityCheck(scene), "ok");
    EXPECT_EQ(fs::status(scene).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(MeshNames(scene), (std::vector<std::string>{"Object 2", "Tower"}));
    ASSERT_TRUE(Start(scene));
    EXPECT_EQ(W().Documents().SceneName(), "Castle");
    EXPECT_EQ(W().Scene()->colMeshBuilders().Count(), 2);
    EXPECT_EQ(W().Scene()->colFrames().Count(), 8);
    // The hierarchy panel shows the opened scene's groups.
    ASSERT_NE(W().HierarchyTree(), nullptr);
    EXPECT_FALSE(W().HierarchyTree()->Roots().empty());
}

// Yes to the save question, then a save that fails or is cancelled: the
// command stops and the changes stay.
TEST_F(DocumentTest, AFailedOrCancelledSaveStopsNewOpenAndClosing) {
    ASSERT_TRUE(Start());
    W().Scene()->dbsScene()->Execute("UPDATE Frame SET Name = 'Kept' WHERE ID = 1");
    const std::string working = W().Documents().WorkingCopyFile();
    struct Command {
        const char* name;
        std::function<void()> run;
    };
    const Command commands[] = {
        {"new", [&] { W().Commands().Run("File.New"); }},
        {"open", [&] { Internals(W()).OpenSceneDocument(); }},
        {"recent", [&] { W().Commands().Run("File.Recent1"); }},
        {"close", [&] { EXPECT_FALSE(W().close()); }},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        W().Documents().SetChanged(true);
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        win::SetPromptService(prompts);
        prompts->AnswerMsgBox(win::vbYes).AnswerSave("");  // Save As cancelled
        c.run();
        EXPECT_TRUE(W().Documents().Changed());
        EXPECT_EQ(W().Documents().WorkingCopyFile(), working);
        EXPECT_EQ(prompts->Shown().size(), 2u);  // the question and the dialog only
    }
    // Save As with another extension: told, and the dialog again.
    prompts = std::make_shared<win::testing::ScriptedPromptService>();
    win::SetPromptService(prompts);
    const std::string target = dir.file("Saved.ZTR");
    prompts->AnswerSave(dir.file("x.txt")).AnswerMsgBox(win::vbOK).AnswerSave(target);
    W().Commands().Run("File.SaveAs");
    const auto shown = prompts->Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].text, "File Type not Correct.");
    EXPECT_EQ(shown[2].kind, win::testing::PromptKind::SaveFile);
    EXPECT_FALSE(W().Documents().Changed());
    EXPECT_EQ(W().Documents().FileName(), target);
    EXPECT_EQ(Column(target, "SELECT Name FROM Frame WHERE ID = 1"),
              std::vector<std::string>{"Kept"});
}

// Save As into a folder that takes no new file: the user is told which file
// cannot be written; the title, the file a Save writes, the changed mark and
// the recently used files stay as they were, and the scene is whole. A file
// that fails to open is not listed either; one that opens is.
TEST_F(DocumentTest, AFailedSaveOrOpenLeavesTheTitleAndTheRecentFiles) {
    const std::string scene = MakeScene("Castle.ZTR", 2);
    ASSERT_TRUE(Start(scene));
    W().Scene()->dbsScene()->Execute("UPDATE Mesh SET Name = 'Tower' WHERE ID = 1");
    W().Documents().SetChanged(true);
    const auto recent = [] {
        std::vector<std::string> files;
        for (int i = 0; i < documents::kRecentSlots; ++i)
            files.push_back(Get("MRUFile" + std::to_string(i), ""));
        return files;
    };
    const std::vector<std::string> listed = recent();
    ASSERT_EQ(listed[0], scene);
    const QString title = W().windowTitle();
    const QString menu = W().Action("File.Recent1")->text();

    fs::create_directory(dir.file("shut"));
    const std::string target = dir.file("shut") + "/Denied.ZTR";
    {
        dao::testing::FaultVfs vfs;
        vfs.Arm(dao::testing::Fault::Create, 1);
        prompts->AnswerSave(target).AnswerMsgBox(win::vbOK);
        W().Commands().Run("File.SaveAs");
    }
    ASSERT_EQ(Messages().size(), 2u);  // the dialog, then the message
    // The file once, then why.
    EXPECT_EQ(Messages()[1], "The scene could not be saved to " + target +
                                 ": its folder is read-only or you have no permission to write "
                                 "there.");
    EXPECT_EQ(W().windowTitle(), title);
    EXPECT_EQ(W().Documents().FileName(), scene);
    EXPECT_TRUE(W().Documents().Changed());
    EXPECT_EQ(recent(), listed);
    EXPECT_EQ(W().Action("File.Recent1")->text(), menu);
    EXPECT_FALSE(W().Action("File.Recent2")->isVisible());
    EXPECT_TRUE(fs::is_empty(dir.file("shut")));
    EXPECT_EQ(Column(W().Documents().WorkingCopyFile(), "SELECT Name FROM Mesh WHERE ID = 1"),
              std::vector<std::string>{"Tower"});

    // The same save where it can be written names the document and lists it.
    prompts = std::make_shared<win::testing::ScriptedPromptService>();
    win::SetPromptService(prompts);
    const std::string saved = dir.file("Saved.ZTR");
    prompts->AnswerSave(saved);
    W().Commands().Run("File.SaveAs");
    EXPECT_EQ(Messages(), std::vector<std::string>{""});  // the dialog alone
    EXPECT_EQ(W().windowTitle().toStdString(), "Zintra - Saved");
    EXPECT_EQ(recent()[0], saved);

    // A file that is no document opens a new scene and is not listed.
    const std::string bad = dir.file("Bad.ZTR");
    std::ofstream(bad) << "not a scene";
    prompts = std::make_shared<win::testing::ScriptedPromptService>();
    win::SetPromptService(prompts);
    prompts->AnswerOpen(bad).AnswerMsgBox(win::vbOK);
    W().Documents().SetChanged(false);
    W().Commands().Run("File.Open");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"", kInvalid}));
    EXPECT_EQ(W().windowTitle().toStdString(), "Zintra - New Scene");
    for (const std::string& file : recent()) EXPECT_NE(file, bad);
    EXPECT_EQ(recent()[0], saved);
}

TEST_F(DocumentTest, RecentFiles) {
    // A file opened or saved, as the documents' routines record it.
    const auto Recent = [&](const std::string& file) { W().Documents().AddRecentFile(file); };
    std::vector<std::string> files;
    for (int i = 0; i < 5; ++i) files.push_back(MakeScene("Scene" + std::to_string(i) + ".ZTR", 0));
    ASSERT_TRUE(Start(files[0]));
    EXPECT_TRUE(Internals(W()).RecentFilesBar()->isVisible());
    EXPECT_EQ(W().Action("File.Recent1")->text().toStdString(), "&1 " + files[0]);
    EXPECT_FALSE(W().Action("File.Recent2")->isVisible());
    EXPECT_EQ(Get("MRUFile0"), files[0]);
    // ISO 8601 dates.
    EXPECT_TRUE(
        QDateTime::fromString(QString::fromStdString(Get("MRUDate0")), Qt::ISODate).isValid());

    // Four files listed with known dates; a fifth replaces the oldest.
    const char* dates[] = {"2020-01-03T00:00:00", "2020-01-01T00:00:00", "2020-01-04T00:00:00",
                           "2020-01-02T00:00:00"};
    for (int i = 0; i < 4; ++i) {
        Put("MRUFile" + std::to_string(i), files[i]);
        Put("MRUDate" + std::to_string(i), dates[i]);
    }
    Recent(files[4]);
    EXPECT_EQ(W().Action("File.Recent1")->text().toStdString(), "&1 " + files[4]);
    EXPECT_EQ(W().Action("File.Recent2")->text().toStdString(), "&2 " + files[2]);
    EXPECT_EQ(W().Action("File.Recent3")->text().toStdString(), "&3 " + files[0]);
    EXPECT_EQ(W().Action("File.Recent4")->text().toStdString(), "&4 " + files[3]);

    // Reopening in another letter case renews the date only.
    std::string upper = files[3];
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Recent(upper);
    EXPECT_EQ(W().Action("File.Recent1")->text().toStdString(), "&1 " + files[3]);
    for (int i = 0; i < 4; ++i) EXPECT_NE(Get("MRUFile" + std::to_string(i)), upper);

    // Old regional texts still read; unreadable ones count as 1990 and go first.
    EXPECT_EQ(documents::ReadRecentDate("not a date"), QDateTime(QDate(1990, 1, 1), QTime(0, 0)));
    EXPECT_EQ(documents::ReadRecentDate(""), QDateTime(QDate(1990, 1, 1), QTime(0, 0)));
    const QDateTime when(QDate(2021, 5, 6), QTime(7, 8));
    EXPECT_EQ(documents::ReadRecentDate(
                  QLocale::system().toString(when, QLocale::ShortFormat).toStdString()),
              when);

    // A recent entry opens its file.
    W().Commands().Run("File.Recent3");
    EXPECT_EQ(W().Documents().SceneName(), win::BaseNameOf(Get("MRUFile0")));
}

// Objects whose active layer is the 51st or later are named in the tip.
TEST_F(DocumentTest, LargeLayersTip) {
    const std::string path = MakeScene("Layers.ZTR", 3);
    ASSERT_TRUE(Start(path));  // the source rows are made at the first load
    CloseWindow();
    auto db = dao::DBEngine::OpenDatabase(path);
    for (auto [mesh, active] : {std::pair{1, 51}, std::pair{2, 50}, std::pair{3, 52}}) {
        for (int order = 1; order <= active; ++order)
            db->Execute(
                "INSERT INTO State (MeshID, Mode, OrderID, Source, Active) VALUES (?, 0, ?, "
                "'Probe', 0)",
                {dao::Value(mesh), dao::Value(order)});
        db->Execute("UPDATE Mesh SET ActiveModellingState = ? WHERE ID = ?",
                    {dao::Value(active), dao::Value(mesh)});
    }
    db->Close();
    std::vector<std::string> tips;
    modWarn::SetTipBox([&](const std::string& text, QWidget*) {
        tips.push_back(text);
        return true;
    });
    Put("RecoveryFile", "");
    prompts = std::make_shared<win::testing::ScriptedPromptService>();
    win::SetPromptService(prompts);
    for (int i = 0; i < 4; ++i) prompts->AnswerMsgBox(win::vbOK);
    ASSERT_TRUE(Start(path));
    modWarn::SetTipBox({});
    ASSERT_EQ(tips.size(), 1u);
    const std::string head =
        "The following objects have large numbers of layers: \r\r     Object 1, Object 3\r\r";
    EXPECT_EQ(tips[0].substr(0, head.size()), head);
}

TEST_F(DocumentTest, TwoStartsMakeTwoClipboardDocuments) {
    ASSERT_TRUE(Start());
    const std::string first = Internals(modMain::MainWindow()).clipboardDocument.File();
    ASSERT_NE(Internals(modMain::MainWindow()).clipboardDocument.Scene(), nullptr);
    EXPECT_TRUE(win::MatchesWildcard(win::FileNameOf(first), "~ZTRc*.tmp"));
    CloseWindow();
    modMain::ReleaseInstanceLock();
    EXPECT_FALSE(win::FileExists(first));
    // The first start kept a copy of its clipboard document for later ones.
    const std::string kind = "new" + std::to_string(document::filetype::Clipboard) + "-*.db";
    EXPECT_EQ(win::ListFiles(documents::KeptDocumentsFolder(), kind).size(), 1u);
    ASSERT_TRUE(Start());
    const modClipboard::ClipboardDocument& second =
        Internals(modMain::MainWindow()).clipboardDocument;
    EXPECT_NE(second.File(), first);
    EXPECT_TRUE(win::FileExists(second.File()));
    EXPECT_NE(second.Scene(), nullptr);
    CloseWindow();
    modMain::ReleaseInstanceLock();
    // Closing again, or one never made, is no error.
    modClipboard::ClipboardDocument closed;
    EXPECT_NO_THROW(closed.Close());
    EXPECT_NO_THROW(closed.Close());
}

}  // namespace
}  // namespace documentstest
