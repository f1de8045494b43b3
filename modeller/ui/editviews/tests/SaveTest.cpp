/*
 * Sends the views' save and export requests for the active item and checks what reaches the disk,
 * the writers and the user. What is saved depends on the shell's active object and group and on
 * the alternate selection mode (0 one item, 1 a group, 2 a whole branch), so a test sets these
 * before the request. The save tests open the written document again and count its rows, and
 * compare the open scene with its earlier state. The export tests build on the same fixture, with
 * recording writers in the format registry and a script of answers for the questions. Progress
 * counts, errors and prompts pile up over a test, so loops over several cases reset those they
 * check.
 */
#include "EventsFixture.h"

#include <com/Error.h>
#include <dao/Dao.h>
#include <outfile/Output.h>
#include <program/FormatRegistry.h>
#include <program/WriteFailure.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/testing/ScriptedPrompt.h>

#include <cmath>
#include <functional>
#include <optional>

namespace editviews::testing {
namespace {

// Fails the step of the given number, as a save that breaks half way.
class FailingProgress : public ProgressCount {
public:
    explicit FailingProgress(int32_t failAt) : failAt_(failAt) {}
    void StepProgress(bool render) override {
        // The base class counts the step first, so the numbers start at 1 and a failAt of 1 breaks
        // the very first step.
        ProgressCount::StepProgress(render);
        if (steps == failAt_) com::Raise(61, "test", "Disk full");
    }

private:
    int32_t failAt_;
};

// Each test has one target file in its own folder. The helpers here write rows straight into the
// open scene's database or read them from the saved one.
class SaveTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        target = win::JoinPath(dir.path().string(), "Saved.zto");
        // The saved document's model reads its display meshes beside the
        // program.
        win::SetProgramFolder(win::FolderOf(scene::testing::TemplateFolder()));
    }
    void TearDown() override {
        // The program folder is set through a free function and not held by the fixture, so it is
        // emptied here to keep it from reaching the next test.
        win::SetProgramFolder({});
        EventsTest::TearDown();
    }

    void Save() {
        std::string file = target;
        emit View(2).evtreqActiveItemSave(file);
    }
    // The saved document's first value of the query; -999 for none.
    float Saved(const std::string& sql) {
        // The document is opened and closed for each query, so no open handle is left when a later
        // save replaces the file. An empty result and a null both give -999, which no expected
        // value here uses.
        auto saved = dao::DBEngine::OpenDatabase(target);
        auto rs = saved->OpenRecordset(sql);
        const float v = rs->Eof() || rs->Fields().Item(0)->GetValue().IsNull()
                            ? -999
                            : rs->Fields().Item(0)->GetValue().AsSingle();
        rs->Close();
        saved->Close();
        return v;
    }
    // The count passes through a float, which is exact for the few rows used here. The default
    // condition holds for every row, so one form of query serves both uses.
    int32_t SavedCount(const std::string& table, const std::string& where = "1 = 1") {
        return int32_t(Saved("SELECT COUNT(*) FROM " + table + " WHERE " + where));
    }
    // A single saved item is put into a new group named "Group". Without such a group this gives
    // -999, and the counts filtered by it come out as 0.
    int32_t SavedGroupID() { return int32_t(Saved("SELECT ID FROM Frame WHERE Name = 'Group'")); }

    // An object whose base layer is its source, as the program records a
    // new primitive: the saved document's model loads it without plug-ins.
    com::Ref<ZintraSG::ZintraObject2> AddObject(int32_t id, int32_t frameID) {
        auto mesh = AddMesh(id, frameID);
        // The object has to be added first, since the update only changes a State row that is
        // already there.
        Exec("UPDATE State SET Source = '9' WHERE MeshID = " + std::to_string(id));
        return mesh;
    }
    // Writes only the database row: a skin ID of 0 becomes NULL, and the relaxed pose lies at the
    // origin with direction z and up y. A test that needs the bone as the active object has to
    // create that object itself.
    void AddBone(int32_t id, int32_t frameID, int32_t skinID) {
        Exec(
            "INSERT INTO Skeletal (ID, FrameID, MeshID, Type, Size, Range, RangeEnd, Extent, "
            "RelaxedPositionX, RelaxedPositionY, RelaxedPositionZ, RelaxedOrientationDirX, "
            "RelaxedOrientationDirY, RelaxedOrientationDirZ, RelaxedOrientationUpX, "
            "RelaxedOrientationUpY, RelaxedOrientationUpZ) VALUES (" +
            std::to_string(id) + ", " + std::to_string(frameID) + ", " +
            (skinID ? std::to_string(skinID) : "NULL") +
            ", 2, 2, 1, 0.5, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0)");
    }

    std::string target;
};

// The saved group must drop the position (1000, 20, -500) but keep the turn, whose direction is x
// and up is y.
TEST_F(SaveTest, AnObjectFarFromTheOriginLandsInGroupAtTheOriginTurnedLikeItsGroup) {
    auto group = Group(5);
    group->SetPosition(scene->rmfScene(), 1000, 20, -500);
    group->SetOrientation(scene->rmfScene(), 1, 0, 0, 0, 1, 0);
    AddObject(3, 5);
    // Object 4 shares the group, and object 6 has an added layer in another group. Neither may
    // turn up in the saved document, though all three are in the open one.
    AddObject(4, 5);
    AddLayer(*AddObject(6, 7), 7, "ShiftSix");
    Activate(3, 5);
    const int32_t undo = layers->undo;
    // An older file of the name is replaced without a question.
    ASSERT_TRUE(outfile::WriteWhole(target, "an older document"));

    Save();

    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(Saved("SELECT FileType FROM Properties"), 7);
    const std::string row = "ID = " + std::to_string(SavedGroupID());
    // These are the position and the parts of the two orientation vectors that are zero for
    // direction (1, 0, 0) and up (0, 1, 0). The two parts that are one follow below.
    for (const char* field : {"PositionX", "PositionY", "PositionZ", "OrientationDirY",
                              "OrientationDirZ", "OrientationUpX", "OrientationUpZ"})
        EXPECT_NEAR(Saved(std::string("SELECT ") + field + " FROM Frame WHERE " + row), 0, 1e-5)
            << field;
    EXPECT_NEAR(Saved("SELECT OrientationDirX FROM Frame WHERE " + row), 1, 1e-5);
    EXPECT_NEAR(Saved("SELECT OrientationUpY FROM Frame WHERE " + row), 1, 1e-5);
    // The object alone, with its layers.
    EXPECT_EQ(SavedCount("Mesh"), 1);
    EXPECT_EQ(SavedCount("Mesh", "FrameID = " + std::to_string(SavedGroupID())), 1);
    // One State row is the base layer of object 3; a second would mean that the layer of object 6
    // had come along.
    EXPECT_EQ(SavedCount("State"), 1);
    // The open scene is as it was.
    EXPECT_EQ(shell.sceneChanged, 0);
    EXPECT_EQ(layers->undo, undo);
    EXPECT_EQ(Long("SELECT COUNT(*) FROM Mesh"), 3);
    EXPECT_EQ(progress.starts, 1);
    // A complete save takes four steps. The failure test further down breaks the first three of
    // them in turn.
    EXPECT_EQ(progress.steps, 4);
    EXPECT_EQ(progress.ends, 1);
}

TEST_F(SaveTest, AnAlternateSelectionSavesItsGroupOrItsWholeBranch) {
    // 5 > 6 > 7 with an object each and a bone in 6; 9 stays out.
    Group(5);
    Group(6, 5);
    Group(7, 6);
    AddObject(3, 5);
    AddObject(4, 6);
    AddObject(8, 7);
    AddObject(10, 9);
    // The bone has no skin, so it comes along for its group's sake and not through an object.
    AddBone(11, 6, 0);
    Activate(3, 5);
    struct Case {
        int32_t mode, below, meshes, bones;  // below: groups under the copy of 5
    };
    // Mode 1 saves object 3 alone, without the groups below. Mode 2 saves objects 3, 4 and 8, the
    // copies of groups 6 and 7, and the bone in 6. Object 10 in group 9 belongs to neither. The
    // second save replaces the file of the first.
    for (const Case c : {Case{1, 0, 1, 0}, Case{2, 2, 3, 1}}) {
        SCOPED_TRACE(c.mode);
        events.lngAlternateSelectionMode = c.mode;
        Save();
        ASSERT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(SavedCount("Mesh"), c.meshes);
        EXPECT_EQ(SavedCount("Skeletal"), c.bones);
        // The copies keep their nesting under the document's root.
        const int32_t root = int32_t(Saved("SELECT ID FROM Frame WHERE ParentFrameID = 0"));
        // The copy of group 5 is found as the group right under the root that holds an object. The
        // join passes over groups without objects, and the copy of 6 does not match because its
        // parent is not the root.
        const int32_t top =
            int32_t(Saved("SELECT Frame.ID FROM Frame INNER JOIN Mesh ON Mesh.FrameID = Frame.ID "
                          "WHERE Frame.ParentFrameID = " +
                          std::to_string(root)));
        EXPECT_EQ(SavedCount("Mesh", "FrameID = " + std::to_string(top)), 1);
        const std::string child = "ParentFrameID = " + std::to_string(top);
        // Adds the children and the grandchildren of that copy: in mode 2 group 6 counts in the
        // first query and group 7 in the second, 1 + 1 = 2.
        EXPECT_EQ(
            SavedCount("Frame", child) +
                SavedCount("Frame", "ParentFrameID IN (SELECT ID FROM Frame WHERE " + child + ")"),
            c.below);
    }
    EXPECT_EQ(shell.sceneChanged, 0);
}

TEST_F(SaveTest, ABoneAloneGivesItsSkeletalRowAndNoMeshRow) {
    // Object 4 shares the bone's record ID and must not come along, nor the
    // bone's skin.
    AddObject(4, 6);
    AddObject(3, 5);
    AddBone(4, 5, 3);
    auto bone = meshedit::SharedSceneGraph().CreateObject();
    // The bone's number is 4 x 100 + 16, and object 4 has 4 x 100 + 11. Both give record ID 4 when
    // divided by 100, so only the ending tells them apart.
    bone->SetAppData(416);
    Group(5)->AddObject(bone);
    shell.active = bone;
    shell.activeFrame = Group(5);

    Save();

    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(SavedCount("Mesh"), 0);
    EXPECT_EQ(SavedCount("Skeletal", "FrameID = " + std::to_string(SavedGroupID())), 1);
    // The link to skin 3 has to be emptied, because that object is not in the saved document and
    // the row would point at nothing.
    EXPECT_EQ(SavedCount("Skeletal", "MeshID IS NULL OR MeshID = 0"), 1);
    EXPECT_FLOAT_EQ(Saved("SELECT Size FROM Skeletal"), 2);
}

TEST_F(SaveTest, AFailureHalfWayLeavesTheTargetAndTheSceneAsTheyWere) {
    Group(5)->SetPosition(scene->rmfScene(), 3, 0, 0);
    AddObject(3, 5);
    Activate(3, 5);
    ASSERT_TRUE(outfile::WriteWhole(target, "the good document"));
    // The list is taken once the target exists, so a working file left behind by a failed save
    // shows up as a difference.
    const auto files = win::ListFiles(dir.path().string());
    const int32_t rows = Long("SELECT COUNT(*) FROM Frame");
    // After the document is made, after its groups are read, after the copy:
    // the full disk is told, and nothing reaches the program's error handler.
    for (int32_t failAt : {1, 2, 3}) {
        SCOPED_TRACE(failAt);
        errors.clear();
        // Each round needs a new counter, since the step to fail is counted from the start of the
        // save.
        FailingProgress failing(failAt);
        modProgress::SetProgressSink(&failing);
        // The prompts of earlier rounds stay in the list, so this round's single box is recognised
        // by the growth of one.
        const size_t shown = prompts->Shown().size();
        prompts->AnswerMsgBox(win::vbOK);
        Save();
        // The usual counter goes back before any check: a failed ASSERT leaves the function, and
        // the progress module would then keep a pointer to a local object that is gone.
        modProgress::SetProgressSink(&progress);
        EXPECT_TRUE(errors.empty()) << errors.front();
        ASSERT_EQ(prompts->Shown().size(), shown + 1);
        EXPECT_EQ(prompts->Shown().back().text, "The object could not be saved. Disk full");
        std::string data;
        ASSERT_TRUE(win::ReadFile(target, data));
        EXPECT_EQ(data, "the good document");
        EXPECT_EQ(win::ListFiles(dir.path().string()), files);
        // Progress has to be ended once after a failure too.
        EXPECT_EQ(failing.ends, 1);
    }
    EXPECT_EQ(Long("SELECT COUNT(*) FROM Frame"), rows);
    EXPECT_EQ(Long("SELECT COUNT(*) FROM Mesh"), 1);
    EXPECT_EQ(shell.sceneChanged, 0);
}

// Nothing active, for each selection mode (and a group without an object
// for a single item): the user is told, no file is made and nothing ran.
TEST_F(SaveTest, WithNothingActiveItSaysSoAndMakesNoFile) {
    // The scene does hold an object, so the refusal comes from the empty selection and not from an
    // empty scene.
    AddObject(3, 5);
    ASSERT_TRUE(outfile::WriteWhole(target, "the good document"));
    const auto files = win::ListFiles(dir.path().string());
    struct Case {
        const char* name;
        int32_t mode;
        bool group;
    };
    // In mode 0 an active group is not enough: the second case has group 5 but no object, and it
    // is refused like the others.
    for (const Case c : {Case{"an item", 0, false}, Case{"an item, a group only", 0, true},
                         Case{"a group", 1, false}, Case{"a branch", 2, false}}) {
        SCOPED_TRACE(c.name);
        errors.clear();
        progress.starts = 0;
        events.lngAlternateSelectionMode = c.mode;
        shell.active = nullptr;
        shell.activeFrame = c.group ? Group(5) : nullptr;
        Save();
        // This message arrives through the error list and not as a message box, unlike the failure
        // of a save already under way.
        EXPECT_EQ(errors, std::vector<std::string>{"No item is selected."});
        std::string data;
        ASSERT_TRUE(win::ReadFile(target, data));
        EXPECT_EQ(data, "the good document");
        EXPECT_EQ(win::ListFiles(dir.path().string()), files);
        // The selection is checked before progress starts, so the counter stays at the 0 set
        // above.
        EXPECT_EQ(progress.starts, 0);
    }
    EXPECT_EQ(shell.sceneChanged, 0);
}

// ---- exports ----

using ExportRequest = void (ZintraEditport::Editport::*)(const std::string&);

class ExportTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        // An empty function takes the place of a writer, so each test begins with none and
        // registers what it needs.
        for (const char* word : kWords) program::ModelFormats::RegisterExporter(word, {});
        AddObject(3, 5);
        Activate(3, 5);
    }
    void TearDown() override {
        // The recording writers hold a pointer to this fixture, and the registry outlives it. They
        // have to be taken out before the fixture is destroyed.
        for (const char* word : kWords) program::ModelFormats::RegisterExporter(word, {});
        SaveTest::TearDown();
    }
    // A writer that records its calls and the progress it ran in.
    void Stub(const char* word) {
        program::ModelFormats::RegisterExporter(word, [this](const program::ExportCall& c) {
            calls.push_back(c);
            startsAtWrite = progress.starts;
        });
    }
    // The brackets round the member access are needed, because a call binds tighter than the .*
    // operator.
    void Ask(ExportRequest request, std::string file) { emit(View(1).*request)(file); }
    // A fresh script of answers: the prompts shown from now on.
    void Script(const std::vector<int32_t>& answers) {
        // A new service for each case starts with no shown prompts and no waiting answers, so
        // Questions() and PendingAnswers() speak of that case alone. A prompt without an answer in
        // the script fails the test.
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        prompts->OnUnexpected([](const std::string& p) { ADD_FAILURE() << "prompt: " << p; });
        for (int32_t a : answers) prompts->AnswerMsgBox(a);
        win::SetPromptService(prompts);
    }
    std::vector<std::string> Questions() {
        std::vector<std::string> texts;
        for (const auto& p : prompts->Shown()) texts.push_back(p.text);
        return texts;
    }

    // Set-up and tear-down clear exactly these words, so a word that a test registers has to be
    // listed here or its writer would stay for later tests.
    static constexpr const char* kWords[] = {"x", "msts", "msfs", "nof", "md2"};
    std::vector<program::ExportCall> calls;
    int32_t startsAtWrite = 0;
};

TEST_F(ExportTest, WithoutAWriterEachRequestSaysSoAndWritesNothing) {
    using E = ZintraEditport::Editport;
    // The two flight simulator rows use the same event; the file's extension decides between the
    // aircraft and the scenery caption. The hierarchy export without a writer is refused before it
    // asks its questions, as the single answer shows.
    const struct {
        ExportRequest request;
        const char* file;
        const char* caption;
    } cases[] = {
        {&E::evtreqActiveItemExport, "a.X", "DirectX Object"},
        {&E::evtreqActiveItemExportFrameHierarchy, "a.X", "DirectX Frame Hierarchy"},
        {&E::evtreqActiveItemExportMSTS, "a.S", "Microsoft Train Simulator"},
        {&E::evtreqActiveItemExportMSFS, "a.MDL", "Microsoft Flight Simulator Aircraft"},
        {&E::evtreqActiveItemExportMSFS, "a.BGL", "Microsoft Flight Simulator Scenery"},
        {&E::evtreqActiveItemExportNOF, "a.NOF", "Neutral Object Format"},
        {&E::evtreqActiveItemExportMD2, "a.MD2", "MD2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        Script({win::vbOK});
        const std::string file = win::JoinPath(dir.path().string(), c.file);
        Ask(c.request, file);
        EXPECT_EQ(Questions(), std::vector<std::string>{std::string("Export to ") + c.caption +
                                                        " is not available."});
        EXPECT_FALSE(win::FileExists(file));
    }
    EXPECT_EQ(progress.starts, 0);
    EXPECT_TRUE(errors.empty());
}

// A save or export of the selection into a folder that is not there: a box
// names the file and the reason, and nothing reaches the program's error
// handler, which would end the program.
TEST_F(ExportTest, WhatCannotBeWrittenIsToldAndTheProgramGoesOn) {
    using E = ZintraEditport::Editport;
    // These writers really try to write, and pass the reason of the failure on as an error. That
    // tests the whole way from the file system to the text in the box.
    for (const char* word : kWords)
        program::ModelFormats::RegisterExporter(word, [](const program::ExportCall& c) {
            outfile::Output out(c.path);
            if (!(out.IsOpen() && out.Write("model") && out.Commit()))
                com::Raise(75, "writer", program::CouldNotWrite(c.path, out.Reason()));
        });
    const std::string missing = win::JoinPath(dir.path().string(), "missing");
    const struct {
        std::function<void(const std::string&)> request;
        const char* file;
        // The last answer closes the failure box. The hierarchy export first asks about root
        // animation, so it needs a Yes before that; with no bones in the scene it asks nothing
        // else.
        std::vector<int32_t> answers;
        std::string lead;
    } cases[] = {
        {[&](const std::string& f) { emit View(2).evtreqActiveItemSave(f); },
         "a.ZTO",
         {win::vbOK},
         "The object could not be saved."},
        {[&](const std::string& f) { Ask(&E::evtreqActiveItemExport, f); },
         "a.X",
         {win::vbOK},
         program::kExportFailed},
        {[&](const std::string& f) { Ask(&E::evtreqActiveItemExportFrameHierarchy, f); },
         "b.X",
         {win::vbYes, win::vbOK},
         program::kExportFailed},
        {[&](const std::string& f) { Ask(&E::evtreqActiveItemExportNOF, f); },
         "a.NOF",
         {win::vbOK},
         program::kExportFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Script(c.answers);
        errors.clear();
        const std::string file = win::JoinPath(missing, c.file);
        c.request(file);
        EXPECT_TRUE(errors.empty()) << errors.front();
        // Stops the test if no box was shown, since back() on an empty list is undefined.
        ASSERT_FALSE(Questions().empty());
        // A result of 0 from rfind with start 0 means that the text begins with this lead. The
        // system's reason follows it and is looked for separately.
        EXPECT_EQ(
            Questions().back().rfind(c.lead + " The file " + file + " could not be written: ", 0),
            0u)
            << Questions().back();
        EXPECT_NE(Questions().back().find("No such file or directory"), std::string::npos)
            << Questions().back();
    }
    // A failed write must not create the folder on its way.
    EXPECT_FALSE(win::FileExists(missing));
    EXPECT_EQ(shell.sceneChanged, 0);
}

// With no active group the writers are not called: the user is told.
// With nothing active an object's writer says so and writes nothing; a
// group's writer is handed no group, which writes the whole scene.
TEST_F(ExportTest, WithNothingActiveOnlyTheGroupWritersRun) {
    using E = ZintraEditport::Editport;
    for (const char* word : kWords) Stub(word);
    shell.active = nullptr;
    shell.activeFrame = nullptr;
    // These three requests need an active object. The empty script makes any message box fail the
    // test, so the refusal can only come through the error list.
    for (ExportRequest request : {&E::evtreqActiveItemExport, &E::evtreqActiveItemExportNOF,
                                  &E::evtreqActiveItemExportMD2}) {
        Script({});
        errors.clear();
        Ask(request, "/x/a.X");
        EXPECT_EQ(errors, std::vector<std::string>{"No item is selected."});
        EXPECT_TRUE(Questions().empty());
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(progress.starts, 0);

    Script({});
    errors.clear();
    Ask(&E::evtreqActiveItemExportMSFS, "/x/a.BGL");
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(calls.size(), 1u);
    // The scenery writer does run, and its call has neither a group nor an object.
    EXPECT_FALSE(calls[0].root);
    EXPECT_FALSE(calls[0].object);
}

TEST_F(ExportTest, TheFrameHierarchyAsksForBonesOnlyWhenThereAreAndCancelEnds) {
    Stub("x");
    struct Case {
        bool bones;
        std::vector<int32_t> answers;
        // With bones the first answer sets flags[2] and the second, on root animation, flags[1]:
        // No then Yes gives true, true, false, false. Without bones only the root question is
        // asked, and flags[2] stays false.
        std::optional<std::vector<bool>> flags;  // none: cancelled
    };
    const Case cases[] = {
        {false, {win::vbNo}, std::vector<bool>{true, false, false, false}},
        {true, {win::vbYes, win::vbYes}, std::vector<bool>{true, true, true, false}},
        {true, {win::vbNo, win::vbYes}, std::vector<bool>{true, true, false, false}},
        {true, {win::vbCancel}, std::nullopt},
        {true, {win::vbYes, win::vbCancel}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The label joins the number of answers and the bones: 21 is two answers with bones.
        SCOPED_TRACE(c.answers.size() * 10 + c.bones);
        // An empty record is enough to make the bones question appear. It stays in the scene, so
        // the case without bones has to come first in the table.
        if (c.bones && scene->colSkeletal().Count() == 0)
            scene->colSkeletal().Add("1116", com::New<scene::clsSkeletal>());
        Script(c.answers);
        calls.clear();
        progress.starts = 0;
        Ask(&ZintraEditport::Editport::evtreqActiveItemExportFrameHierarchy, "/x/a.X");
        // No answer may be left over, which proves that every expected question was asked.
        EXPECT_EQ(prompts->PendingAnswers(), 0u);
        EXPECT_EQ(Questions().front(),
                  c.bones ? program::kBonesQuestion
                          : "Include root group animation? If you are not sure, answer \"Yes\".");
        // Cancel at either question ends the request before the writer is called and before
        // progress starts.
        if (!c.flags) {
            EXPECT_TRUE(calls.empty());
            EXPECT_EQ(progress.starts, 0);
            continue;
        }
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].flags, *c.flags);
        EXPECT_EQ(calls[0].path, "/x/a.X");
        EXPECT_EQ(calls[0].root, Group(5));
        EXPECT_EQ(progress.starts, 1);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(ExportTest, TheTrainSimulatorGetsTheLevelsTheAnswersChose) {
    Stub("msts");
    // No to the first question gives 1 level and ends the questions; Yes then No gives 2, and Yes
    // twice gives 6.
    const struct {
        std::vector<int32_t> answers;
        int32_t levels;
    } cases[] = {{{win::vbNo}, 1}, {{win::vbYes, win::vbNo}, 2}, {{win::vbYes, win::vbYes}, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levels);
        Script(c.answers);
        calls.clear();
        Ask(&ZintraEditport::Editport::evtreqActiveItemExportMSTS, "/x/a.S");
        EXPECT_EQ(prompts->PendingAnswers(), 0u);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].levels, c.levels);
        EXPECT_EQ(calls[0].root, Group(5));
    }
    EXPECT_TRUE(errors.empty());
}

// The three requests run one after another on the same selection, so each has to hand over the
// active object again and start and end its own progress, which makes three of each.
TEST_F(ExportTest, TheSingleObjectWritersGetTheActiveObject) {
    using E = ZintraEditport::Editport;
    for (const char* word : {"x", "nof", "md2"}) Stub(word);
    for (ExportRequest request :
         {&E::evtreqActiveItemExport, &E::evtreqActiveItemExportNOF, &E::evtreqActiveItemExportMD2})
        Ask(request, "/x/a.obj");
    ASSERT_EQ(calls.size(), 3u);
    for (const auto& call : calls) {
        EXPECT_EQ(call.object, shell.active);
        EXPECT_EQ(call.path, "/x/a.obj");
    }
    EXPECT_EQ(progress.starts, 3);
    EXPECT_EQ(progress.ends, 3);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace editviews::testing
