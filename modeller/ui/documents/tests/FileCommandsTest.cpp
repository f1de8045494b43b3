// The File menu's commands over a fake window and the session of a fake
// main window: what each answer to the save question does, the open dialog's
// refusal of another file type, Save with and without changes, Save As, and
// the registered ids running the same flow.
#include "DocumentsFixture.h"

#include "documents/FileCommands.h"
#include "documents/RecentFiles.h"

#include <program/CommandRegistry.h>

#include <QDateTime>

#include <win/testing/ScriptedPrompt.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace documents::testing {
namespace {

// Compared with the whole text of the message box, so new wording in the commands needs the same
// change here.
constexpr const char* kSceneChanged = "Scene has Changed. Save Current Scene?";

// Records what the commands ask of the window; naming a file names the
// document, as the window's own naming does.
class FakeFileWindow : public FileCommandWindow {
public:
    // One call of NameDocument; the defaulted comparison lets the cases compare whole lists of
    // calls.
    struct Named {
        std::string file, name;
        bool recent;
        bool operator==(const Named&) const = default;
    };
    std::vector<Named> names;
    // The files written and listed as recently used, the modes switched to.
    std::vector<std::string> written, recent, switched;
    // The result WriteDocument reports, set by a case before it runs a command.
    bool writeSucceeds = true;

    // The scene flag is kept as Named::recent: true for a .ZTR file, false for an object file.
    // Passing the name on to the session matters, since the cases read FileName() afterwards to
    // see whether the document was renamed.
    void NameDocument(const std::string& file, const std::string& name, bool scene) override {
        names.push_back({file, name, scene});
        document->NameFileToRead(file);
    }
    // Records the attempt even when it is to fail, puts nothing on disk and leaves the session's
    // changed flag as it is.
    bool WriteDocument(const std::string& file) override {
        written.push_back(file);
        return writeSucceeds;
    }
    // Only recorded here, so the program's own list keeps the entry SetUp made in first place,
    // where OpenRecent(0) finds it.
    void AddRecentFile(const std::string& file) override { recent.push_back(file); }
    void SwitchDocument(const std::string& mode) override { switched.push_back(mode); }

    // The session the commands ask.
    DocumentSession* document = nullptr;
};

// Joins the commands to two windows: the fixture's fake main window, which supplies a real
// session, and a FakeFileWindow, which records what the commands ask for. A case sets the
// session's name and changed flag, queues the answers with Script(), runs a command and compares
// the records.
class FileCommandsTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        // The base SetUp must have run by now, since it creates the window that owns this session.
        document = window.document = &W().Documents();
        files = std::make_unique<FileCommands>(*document, window);
        AddRecentFile(recent, QDateTime::currentDateTime());
    }
    // A fresh script of answers, in the order the dialogs come.
    win::testing::ScriptedPromptService& Script() {
        // Both the member and the installed service are replaced: the commands ask the service,
        // while Questions() and the pending count read the member.
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        win::SetPromptService(prompts);
        return *prompts;
    }
    // Message boxes only; the open and save dialogs are left out, so a case can list its questions
    // without them.
    std::vector<std::string> Questions() const {
        std::vector<std::string> texts;
        for (const auto& p : prompts->Shown())
            if (p.kind == win::testing::PromptKind::Message) texts.push_back(p.text);
        return texts;
    }

    // No case creates a file at this path; the commands only hand the name on.
    const std::string recent = dir.file("Recent.ZTR");
    // The fixture's window's session, which the commands ask.
    DocumentSession* document = nullptr;
    // Hides the base fixture's member of the same name. W() belongs to the base and still returns
    // the main window.
    FakeFileWindow window;
    std::unique_ptr<FileCommands> files;
};

// Runs three commands against six answers, eighteen rounds in all. Each round checks the question,
// the write, the naming and the mode switch, so a command that stops must leave no trace beyond
// the write it tried.
TEST_F(FileCommandsTest, EachAnswerToTheSaveQuestionSavesGoesOnOrStops) {
    // Unchanged stands for no question at all; the three Yes values differ in what becomes of the
    // save that follows.
    enum Answer { Unchanged, YesSaved, YesFailed, YesCancelled, No, Cancel };
    struct Case {
        const char* name;
        Answer answer;
        bool goesOn;
    };
    const Case answers[] = {
        {"unchanged", Unchanged, true},
        {"yes, saved", YesSaved, true},
        {"yes, the save fails", YesFailed, false},
        {"yes, no file chosen", YesCancelled, false},
        {"no", No, true},
        {"cancel", Cancel, false},
    };
    const std::string opened = dir.file("Castle.ZTR");
    struct Command {
        const char* name;
        std::function<void(FileCommands&)> run;
        std::function<void(win::testing::ScriptedPromptService&)> answerOpen;  // when it goes on
        FakeFileWindow::Named named;
        const char* mode;
    };
    // New names no file, which its empty Named stands for. A recent file switches to the same mode
    // as Open but shows no dialog, so only Open has an answer to queue.
    const Command commands[] = {
        {"New", [](FileCommands& f) { f.New(); }, {}, {}, "New"},
        {"Open",
         [](FileCommands& f) { f.Open(); },
         [&](win::testing::ScriptedPromptService& s) { s.AnswerOpen(opened); },
         {opened, "Castle", true},
         "Open"},
        {"Recent", [](FileCommands& f) { f.OpenRecent(0); }, {}, {recent, "Recent", true}, "Open"},
    };
    const std::string saved = dir.file("Saved.ZTR");
    for (const Command& command : commands) {
        for (const Case& c : answers) {
            SCOPED_TRACE(std::string(command.name) + ": " + c.name);
            window.names.clear(), window.written.clear(), window.switched.clear();
            document->SetChanged(c.answer != Unchanged);
            // Set each round because the round before may have renamed the document. With a name,
            // Yes writes straight to that file; without one it brings up the save dialog, which
            // YesCancelled needs.
            document->NameFileToRead(c.answer == YesCancelled ? "" : saved);
            window.writeSucceeds = c.answer != YesFailed;
            auto& script = Script();
            const bool yes =
                c.answer == YesSaved || c.answer == YesFailed || c.answer == YesCancelled;
            if (c.answer != Unchanged)
                script.AnswerMsgBox(yes ? win::vbYes : c.answer == No ? win::vbNo : win::vbCancel);
            // Answers are queued in the order the dialogs come: the question, then the save
            // dialog, then the open dialog.
            if (c.answer == YesCancelled) script.AnswerSave("");
            // Queued only if the command should get that far; otherwise it would be left over and
            // fail the pending count below.
            if (c.goesOn && command.answerOpen) command.answerOpen(script);

            command.run(*files);

            EXPECT_EQ(Questions(), c.answer == Unchanged ? std::vector<std::string>{}
                                                         : std::vector<std::string>{kSceneChanged});
            // A failed write is listed too, because the window records the attempt before it
            // reports the result.
            EXPECT_EQ(window.written, c.answer == YesSaved || c.answer == YesFailed
                                          ? std::vector<std::string>{saved}
                                          : std::vector<std::string>{});
            EXPECT_EQ(window.switched, c.goesOn ? std::vector<std::string>{command.mode}
                                                : std::vector<std::string>{});
            const bool named = c.goesOn && !command.named.file.empty();
            // Saving to the document's own file names nothing, so after "yes, saved" the list
            // holds just the file being opened.
            EXPECT_EQ(window.names, named ? std::vector<FakeFileWindow::Named>{command.named}
                                          : std::vector<FakeFileWindow::Named>{});
            // None left over means that every expected dialog really came.
            EXPECT_EQ(prompts->PendingAnswers(), 0u);
        }
    }
}

// After the refusal the open dialog comes again, so one Open uses up all three answers. The name
// passed on is the file's without folder or extension: Chair.zto gives "Chair".
TEST_F(FileCommandsTest, OpenRefusesAnotherTypeAndOpensAnObjectFileAsNoRecentScene) {
    const std::string object = dir.file("Chair.zto");
    Script().AnswerOpen(dir.file("Chair.obj")).AnswerMsgBox(win::vbOK).AnswerOpen(object);
    files->Open();
    EXPECT_EQ(Questions(), std::vector<std::string>{"File Type not Correct."});
    EXPECT_EQ(window.names, (std::vector<FakeFileWindow::Named>{{object, "Chair", false}}));
    EXPECT_EQ(window.switched, std::vector<std::string>{"Open"});

    // Cancel in the dialog opens nothing.
    window.names.clear(), window.switched.clear();
    Script().AnswerOpen("");
    files->Open();
    EXPECT_TRUE(window.names.empty());
    EXPECT_TRUE(window.switched.empty());
}

// Takes Save through its three paths in one session, each building on the state the last one left.
TEST_F(FileCommandsTest, SaveWritesAChangedSceneOnlyAndAsksForAFileWithoutOne) {
    // Unchanged: nothing written.
    Script().AnswerMsgBox(win::vbOK);
    document->NameFileToRead(dir.file("Castle.ZTR"));
    files->Save();
    EXPECT_EQ(Questions(), std::vector<std::string>{"No Changes Made"});
    EXPECT_TRUE(window.written.empty());

    // Changed and named: written there, no dialog.
    Script();
    document->SetChanged(true);
    files->Save();
    EXPECT_TRUE(prompts->Shown().empty());
    EXPECT_EQ(window.written, std::vector<std::string>{dir.file("Castle.ZTR")});

    // Changed and never saved: the save dialog until a scene name.
    window.written.clear();
    // The changed flag is still set from above, as the fake write cleared nothing; without it Save
    // would stop at "No Changes Made".
    document->NameFileToRead("");
    const std::string chosen = dir.file("New.ZTR");
    // New.txt is refused with a message and the dialog returns; only New.ZTR is named and written.
    Script().AnswerSave(dir.file("New.txt")).AnswerMsgBox(win::vbOK).AnswerSave(chosen);
    files->Save();
    EXPECT_EQ(Questions(), std::vector<std::string>{"File Type not Correct."});
    EXPECT_EQ(window.names, (std::vector<FakeFileWindow::Named>{{chosen, "New", true}}));
    EXPECT_EQ(window.written, std::vector<std::string>{chosen});
}

TEST_F(FileCommandsTest, SaveAsNamesAndWritesOrKeepsTheOldNameOnCancel) {
    document->NameFileToRead(dir.file("Castle.ZTR"));
    Script().AnswerSave("");
    files->SaveAs();
    EXPECT_EQ(document->FileName(), dir.file("Castle.ZTR"));
    EXPECT_TRUE(window.written.empty());

    const std::string chosen = dir.file("Keep.ZTR");
    Script().AnswerSave(chosen);
    // The document is unchanged here, yet Save As writes it, unlike Save.
    files->SaveAs();
    EXPECT_EQ(window.names, (std::vector<FakeFileWindow::Named>{{chosen, "Keep", true}}));
    EXPECT_EQ(window.written, std::vector<std::string>{chosen});
}

// A save into a file chosen now that fails (Save As, and Save of a scene
// without a file) keeps the document's name and the recently used files;
// one that succeeds names the document and lists the file.
TEST_F(FileCommandsTest, OnlyAWrittenFileNamesTheDocumentAndJoinsTheRecentFiles) {
    const std::string chosen = dir.file("Denied.ZTR");
    const struct {
        const char* name;
        std::function<bool(FileCommands&)> run;
    } commands[] = {
        {"save as",
         [](FileCommands& f) {
             // What SaveAs comes to is judged by the window's records alone; the true only fits
             // the table's signature, and the check of the result skips this row.
             f.SaveAs();
             return true;
         }},
        {"save without a file", [](FileCommands& f) { return f.SaveScene(); }},
    };
    for (const auto& command : commands) {
        for (const bool succeeds : {false, true}) {
            SCOPED_TRACE(std::string(command.name) + (succeeds ? ", written" : ", failed"));
            window.names.clear(), window.written.clear(), window.recent.clear();
            // Save As starts from a named document; SaveScene must start without a name, or it
            // would write there and never show the dialog.
            const std::string before =
                std::string(command.name) == "save as" ? dir.file("Castle.ZTR") : "";
            document->NameFileToRead(before);
            window.writeSucceeds = succeeds;
            Script().AnswerSave(chosen);
            const bool saved = command.run(*files);
            if (std::string(command.name) != "save as") EXPECT_EQ(saved, succeeds);
            EXPECT_EQ(window.written, std::vector<std::string>{chosen});
            // Holds only if the write comes before the naming: the fake window renames the session
            // as soon as it is asked to.
            EXPECT_EQ(document->FileName(), succeeds ? chosen : before);
            const std::vector<FakeFileWindow::Named> named{{chosen, "Denied", true}};
            EXPECT_EQ(window.names, succeeds ? named : std::vector<FakeFileWindow::Named>{});
            EXPECT_EQ(window.recent,
                      succeeds ? std::vector<std::string>{chosen} : std::vector<std::string>{});
        }
    }
    // A save to the document's own file lists nothing anew.
    window.recent.clear();
    document->NameFileToRead(dir.file("Castle.ZTR"));
    // Without a change Save would write nothing, and the empty list would prove nothing.
    document->SetChanged(true);
    window.writeSucceeds = true;
    files->Save();
    EXPECT_TRUE(window.recent.empty());
}

// Runs the commands by id through the registry and checks that it keeps them alive once the caller
// has let go.
TEST_F(FileCommandsTest, TheRegisteredIdsRunTheFlowAndKeepTheCommands) {
    program::CommandRegistry registry;
    // Watches the commands without owning them. When the block ends, only what the registration
    // holds can keep them from expiring.
    std::weak_ptr<FileCommands> kept;
    {
        auto shared = std::make_shared<FileCommands>(*document, window);
        kept = shared;
        RegisterDocumentCommands(registry, shared);
    }
    EXPECT_FALSE(kept.expired());
    for (const char* id : {"File.New", "File.Open", "File.Save", "File.SaveAs", "File.Recent1",
                           "File.Recent2", "File.Recent3", "File.Recent4"}) {
        EXPECT_TRUE(registry.Contains(id)) << id;
        // The ids for the second to fourth recent file are enabled too, though SetUp lists a
        // single file.
        EXPECT_TRUE(registry.Enabled(id)) << id;
    }
    // The ids count from 1 and OpenRecent from 0, so File.Recent1 opens entry 0 and File.Recent4
    // is the last.
    EXPECT_FALSE(registry.Contains("File.Recent5"));

    // An empty script: the document is unchanged, so neither command should ask anything.
    Script();
    ASSERT_TRUE(registry.Run("File.New"));
    ASSERT_TRUE(registry.Run("File.Recent1"));
    EXPECT_EQ(window.switched, (std::vector<std::string>{"New", "Open"}));
    EXPECT_EQ(window.names, (std::vector<FakeFileWindow::Named>{{recent, "Recent", true}}));

    const std::string opened = dir.file("Castle.ZTR");
    // One answer for each of the three commands below, in order: a file for Open, OK to Save's "No
    // Changes Made", and a cancelled Save As.
    Script().AnswerOpen(opened).AnswerMsgBox(win::vbOK).AnswerSave("");
    ASSERT_TRUE(registry.Run("File.Open"));
    ASSERT_TRUE(registry.Run("File.Save"));
    ASSERT_TRUE(registry.Run("File.SaveAs"));
    // The records were not cleared, so the two switches from before come first and only Open adds
    // one.
    EXPECT_EQ(window.switched, (std::vector<std::string>{"New", "Open", "Open"}));
    EXPECT_EQ(Questions(), std::vector<std::string>{"No Changes Made"});
    EXPECT_EQ(prompts->PendingAnswers(), 0u);
    EXPECT_TRUE(window.written.empty());
}

}  // namespace
}  // namespace documents::testing
