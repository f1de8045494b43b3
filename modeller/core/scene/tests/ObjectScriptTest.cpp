/*
 * Runs the animation scripts of an object, a camera and a light and follows what happens when they
 * fail. A script is first loaded, which checks its language line, its entry procedure and the
 * parameters, and is then run with the host's time. A failure stops playback; when nothing was
 * playing, it also asks in a box whether to edit the script, and a Yes leads to the host's editor.
 * ScriptHost stands in for the application: it counts these calls and supplies the edited text, so
 * most tests set its fields, run a script and read the counters.
 */
#include "scene/testing/SceneFixture.h"

#include "scene/ObjectScript.h"

#include <com/Dispatch.h>
#include <script/ScriptControl.h>

#include <optional>

namespace scene::testing {
namespace {

// What a light script is handed here, below the object model: the light's
// packed colour alone.
class ColourOnly : public com::IDispatchable {
public:
    explicit ColourOnly(const com::Ref<ZintraSG::ZintraLight2>& light) : light_(light) {}
    // The table is built on the first call and shared by all instances, so the handler receives
    // its object as an argument and captures nothing.
    const com::MemberTable* Members() const noexcept override {
        static const com::MemberTableOf<ColourOnly> table =
            com::MemberTableOf<ColourOnly>("ColourOnly")
                .Method("SetColor", 1, [](ColourOnly& s, std::vector<com::Variant>& a) {
                    s.light_->SetColor(com::CLng(a[0]));
                });
        return &table;
    }

private:
    com::Ref<ZintraSG::ZintraLight2> light_;
};

// Records what the scripts' code asks of the application. The counters start at zero for each
// test, since the fixture makes a new host each time.
class ScriptHost : public TestHost {
public:
    com::Ref<com::Object> LightWrapper(const com::Ref<ZintraSG::ZintraLight2>& light) override {
        return com::New<ColourOnly>(light);
    }

    ScriptHost() { clock.time = 2.5f; }

    // An alias for the flag in the base class's clock, so that a test setting it changes the very
    // state the scene code reads. The same goes for time below.
    bool& playing = clock.playing;
    int32_t stopped = 0, undoEntries = 0, applied = 0, rendered = 0;
    std::vector<std::string> editorTitles;
    std::optional<std::string> edited;

    float& time = clock.time;

    // Clears the flag as well as counting, so a test can tell from either that playback ended.
    void StopPlaying() override {
        ++stopped;
        playing = false;
    }
    std::optional<std::string> EditScript(const std::string& title, const std::string&, int32_t,
                                          int32_t) override {
        editorTitles.push_back(title);
        // Hands the prepared text out once and leaves the field empty. An empty result means the
        // editor was cancelled, so a test that sets nothing gets a cancel, as does a second
        // opening.
        return std::exchange(edited, std::nullopt);
    }
    void PushUndoEntry(int32_t action, const com::Ref<ZintraSG::ZintraObject2>&,
                       const com::Ref<ZintraSG::ZintraGroup2>& frame, int32_t, int32_t,
                       bool) override {
        // The checks sit in the host, so they apply to each script edit in the tests: it must be
        // entered as action 4 and name a group.
        EXPECT_EQ(action, 4);
        EXPECT_TRUE(frame);
        ++undoEntries;
    }
    void ApplyAnimationAtTime() override { ++applied; }
    void RenderViews() override { ++rendered; }
};

class ObjectScriptTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (1, 'Box', 2)");
        scene = NewScene();
        scene->SetHost(&host);
        // Must follow SetHost and come before a test's edits, so that sceneChanged counts the
        // changes those edits report.
        host.CountChanges(*scene);
        bool scripts = false;
        LoadAll(*scene, &tree, scripts);
        object = scene->colMeshBuilders().Item("111");
        // A number picks an item by its position, starting at 1, while the text 111 above picks by
        // key.
        camera = scene->colCameras().Item(1);
    }
    // Loads with messages on, then runs when it loaded; the boxes shown.
    std::vector<std::string> Fail(const std::string& code, bool ofCamera) {
        // No is answered, so the box is recorded but the editor stays shut and the script stays as
        // it was.
        prompts->AnswerMsgBox(win::vbNo);
        const size_t before = Messages().size();
        std::string text = code;
        bool loaded = ofCamera ? camera->LoadScript(*scene, text, true)
                               : object->LoadScript(*scene, &tree, text, true);
        // A script that was refused has shown its box already; running it as well could add a
        // second one.
        if (loaded) {
            if (ofCamera)
                camera->RunAnimationScript(*scene);
            else
                object->RunAnimationScript(*scene, &tree);
        }
        auto shown = Messages();
        // Returns the boxes added by this call alone, as the recorded list keeps growing through
        // the test.
        return {shown.begin() + static_cast<std::ptrdiff_t>(before), shown.end()};
    }

    ScriptHost host;
    HierarchyTree tree;
    com::Ref<clsSceneDataBase> scene;
    com::Ref<clsMeshBuilder> object;
    com::Ref<clsCamera> camera;
};

const char* kHeader = "Language = VBScript\n";

// The cases go through the checks in the order a script meets them: language line, known language,
// entry procedure, parameters, and last an error while running.
TEST_F(ObjectScriptTest, EachFailureHasItsMessage) {
    struct Case {
        std::string code, objectMessage, cameraMessage;
    };
    const std::vector<Case> cases = {
        {"x = 1",
         "The script for object \"Box\" does not include the required \"Language\". Edit the "
         "Script?",
         "The script for the animation camera does not include the required \"Language\". Edit "
         "the Script?"},
        {"Language = Pascal\nbegin end.",
         "The script for object \"Box\" specifies an unknown language: \"Pascal\". Edit the "
         "Script?",
         "The script for the animation camera specifies an unknown language: \"Pascal\". Edit the "
         "Script?"},
        {std::string(kHeader) + "Sub Other(t, o)\nEnd Sub",
         "The script for object \"Box\" does not include the required \"AnimateObject\". Edit the "
         "Script?",
         "The script for the animation camera does not include the required \"AnimateCamera\". "
         "Edit the Script?"},
        {std::string(kHeader) + "Sub AnimateObject(t)\nEnd Sub\nSub AnimateCamera(t)\nEnd Sub",
         "The script for object \"Box\" has incorrect parameters for \"AnimateObject\". Edit the "
         "Script?",
         "The script for the animation camera has incorrect parameters for \"AnimateCamera\". Edit "
         "the Script?"},
        {std::string(kHeader) +
             "Sub AnimateObject(t, o)\n  x = 1 / 0\nEnd Sub\nSub AnimateCamera(t, c)\n  x = 1 / "
             "0\nEnd Sub",
         "Run-time error \"Division by zero\" (11) occured in the script for object \"Box\" at "
         "line 3. Edit the script?",
         "Run-time error \"Division by zero\" (11) occured in the script for the animation camera "
         "at line 6. Edit the script?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Fail(c.code, false), std::vector<std::string>{c.objectMessage});
        EXPECT_EQ(Fail(c.code, true), std::vector<std::string>{c.cameraMessage});
    }
    // The compiler's own description and the line in the whole text.
    EXPECT_EQ(Fail(std::string(kHeader) + "Sub AnimateObject(t, o)\n  x = \nEnd Sub", false),
              std::vector<std::string>{"Error \"Expected expression\" (1023) occured in the "
                                       "script for object \"Box\" at line 3. Edit the script?"});
    // A text that failed to load stays stored.
    EXPECT_EQ(object->GetScript(),
              std::string(kHeader) + "Sub AnimateObject(t, o)\n  x = \nEnd Sub");
    // Five cases, each for the object and the camera, make ten, and the compile error is the
    // eleventh.
    EXPECT_EQ(host.stopped, 11);  // every failure ends playback
}

// A light's script: its entry is AnimateLight, its texts name the light,
// and a script that runs changes the light it was given.
TEST_F(ObjectScriptTest, LightScriptsNameTheLightAndChangeIt) {
    auto light = scene->colLights().Item(1);
    ASSERT_TRUE(light);
    // The messages use the name shown in the tree, so it is read from the light's node and not
    // written out here.
    const std::string name = tree.Item(NodeKey(light->rmmbMeshBuilder->GetAppData())).text;
    const std::string of = "The script for light \"" + name + "\" ";
    struct Case {
        std::string code, message;
    };
    const std::vector<Case> cases = {
        {"x = 1", of + "does not include the required \"Language\". Edit the Script?"},
        {"Language = Pascal\nbegin end.",
         of + "specifies an unknown language: \"Pascal\". Edit the Script?"},
        {std::string(kHeader) + "Sub AnimateObject(t, o)\nEnd Sub",
         of + "does not include the required \"AnimateLight\". Edit the Script?"},
        {std::string(kHeader) + "Sub AnimateLight(t)\nEnd Sub",
         of + "has incorrect parameters for \"AnimateLight\". Edit the Script?"},
        {std::string(kHeader) + "Sub AnimateLight(t, l)\n  x = 1 / 0\nEnd Sub",
         "Run-time error \"Division by zero\" (11) occured in the script for light \"" + name +
             "\" at line 3. Edit the script?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        prompts->AnswerMsgBox(win::vbNo);
        const size_t before = Messages().size();
        // Runs the script only when it loaded, so each case gives one box, from loading or from
        // running.
        if (light->SetScript(*scene, c.code, true, &tree)) light->RunScript(*scene, &tree);
        const auto shown = Messages();
        EXPECT_EQ(std::vector<std::string>(shown.begin() + std::ptrdiff_t(before), shown.end()),
                  std::vector<std::string>{c.message});
    }
    // Code that does not compile loads as True while messages are off.
    EXPECT_TRUE(light->SetScript(*scene, std::string(kHeader) + "Sub AnimateLight(t, l)\n x =\n",
                                 false, &tree));
    ASSERT_TRUE(light->SetScript(
        *scene, std::string(kHeader) + "Sub AnimateLight(t, l)\n  l.SetColor 255\nEnd Sub", true,
        &tree));
    // Starting from black makes sure that the 255 found afterwards was set by the script.
    light->rmlLight->SetColor(0);
    light->RunScript(*scene, &tree);
    // The mask leaves out the top byte, as the script's colour is a matter of the lower three.
    EXPECT_EQ(light->rmlLight->GetColor() & 0xFFFFFF, 255);
}

// During playback the script's own boxes are answered without being shown: MsgBox gives 6, the
// value of vbYes, and InputBox gives its default d. Joined they are 6d. With other answers the
// script divides by zero, which would stop playback.
TEST_F(ObjectScriptTest, MsgBoxWhilePlayingAsksNobodyAndIsLogged) {
    ASSERT_TRUE(object->LoadScript(*scene, &tree,
                                   std::string(kHeader) +
                                       "Dim answers\nSub AnimateObject(t, o)\n"
                                       "  answers = MsgBox(\"Frame\", vbYesNo) & InputBox(\"Ask\", "
                                       "\"T\", \"d\")\n  If answers <> \"6d\" Then x = 1 / 0\n"
                                       "End Sub",
                                   true));
    host.playing = true;
    const size_t before = Messages().size();
    ::testing::internal::CaptureStderr();
    object->RunAnimationScript(*scene, &tree);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Messages().size(), before);
    // Zero stops means the script ran through, so both answers were the expected ones.
    EXPECT_EQ(host.stopped, 0);
    EXPECT_NE(log.find("Frame -> 6"), std::string::npos) << log;
    EXPECT_NE(log.find("[T] Ask -> \"d\""), std::string::npos) << log;
}

TEST_F(ObjectScriptTest, FailureWhilePlayingShowsNothingAndStopsPlayback) {
    // The variable n is declared outside the procedure and keeps its value between runs: the first
    // run makes it 1 and passes, the second makes it 2 and fails.
    ASSERT_TRUE(object->LoadScript(*scene, &tree,
                                   std::string(kHeader) +
                                       "Dim n\nSub AnimateObject(t, o)\n  n = n + 1\n"
                                       "  If n = 2 Then x = 1 / 0\nEnd Sub",
                                   true));
    host.playing = true;
    object->RunAnimationScript(*scene, &tree);
    EXPECT_TRUE(host.playing);                  // the first run succeeds
    object->RunAnimationScript(*scene, &tree);  // its global counts on
    EXPECT_FALSE(host.playing);
    EXPECT_EQ(host.stopped, 1);
    // The failure ends playback without a box; no answer was queued for one.
    EXPECT_TRUE(Messages().empty());
}

// Three rounds, each answering Yes to the question whether to edit: first a cancelled editor, then
// an object's script replaced, then the camera's.
TEST_F(ObjectScriptTest, EditorCancelChangesNothingAndOkReloadsAndSaves) {
    const std::string bad = std::string(kHeader) + "Sub AnimateObject(t, o)\n  x = 1 / 0\nEnd Sub";
    prompts->AnswerMsgBox(win::vbYes);
    ASSERT_TRUE(object->LoadScript(*scene, &tree, bad, false));
    object->RunAnimationScript(*scene, &tree);
    // The editor was opened, and since host.edited is empty it reports a cancel. Hence there is no
    // undo entry and no stored text.
    EXPECT_EQ(host.editorTitles, std::vector<std::string>{"Script - Box"});
    EXPECT_EQ(host.undoEntries, 0);
    // Loading a script sets it in memory; the row is written when an edit is accepted.
    EXPECT_TRUE(
        db->OpenRecordset("SELECT Script FROM Mesh WHERE ID = 1")->Collect("Script").IsNull());
    EXPECT_EQ(object->GetScript(), bad);

    const std::string good = std::string(kHeader) + "Sub AnimateObject(t, o)\nEnd Sub";
    prompts->AnswerMsgBox(win::vbYes);
    host.edited = good;
    object->RunAnimationScript(*scene, &tree);
    EXPECT_EQ(host.undoEntries, 1);
    EXPECT_EQ(object->GetScript(), good);
    EXPECT_EQ(db->OpenRecordset("SELECT Script FROM Mesh WHERE ID = 1")->Collect("Script").AsText(),
              good);
    // After an accepted edit the animation is applied again at the current time and the views are
    // drawn once, so that the new script's effect can be seen.
    EXPECT_EQ(host.applied, 1);
    EXPECT_EQ(host.rendered, 1);
    EXPECT_EQ(host.sceneChanged, 1);

    prompts->AnswerMsgBox(win::vbYes);
    const std::string cameraScript = std::string(kHeader) + "Sub AnimateCamera(t, c)\nEnd Sub";
    host.edited = cameraScript;
    // The text has no AnimateCamera, but with messages off it still loads as True. The run that
    // follows brings up the question and the editor.
    ASSERT_TRUE(camera->LoadScript(*scene, bad, false));
    camera->RunAnimationScript(*scene);
    EXPECT_EQ(host.editorTitles.back(), "Script - Animation Camera");
    EXPECT_EQ(db->OpenRecordset("SELECT Script FROM Camera")->Collect("Script").AsText(),
              cameraScript);
}

// A light's script that fails while an animation plays, by an error or by
// looping past its (here shortened) time limit: no box, playback stops.
TEST_F(ObjectScriptTest, ALightScriptFailingWhilePlayingStopsPlaybackSilently) {
    auto light = scene->colLights().Item(1);
    ASSERT_TRUE(light);
    const std::string bodies[] = {
        "Dim n\nSub AnimateLight(t, l)\n  n = n + 1\n  If n = 2 Then x = 1 / 0\nEnd Sub",
        "Dim n\nSub AnimateLight(t, l)\n  n = n + 1\n  If n = 2 Then\n    Do\n    Loop\n"
        "  End If\nEnd Sub",
    };
    for (const auto& body : bodies) {
        SCOPED_TRACE(body);
        // Loading the next body replaces the script, so n starts again and the first run of each
        // body succeeds.
        ASSERT_TRUE(light->SetScript(*scene, std::string(kHeader) + body, true, &tree));
        // The limit belongs to the control of the script just loaded. It is what ends the second
        // body's endless loop.
        light->Script().Control()->SetTimeout(200);
        host.playing = true;
        // Keeps the count so far, because the host is shared by both bodies and each must add
        // exactly one stop.
        const int32_t stopped = host.stopped;
        light->RunScript(*scene, &tree);
        EXPECT_TRUE(host.playing);  // the first run succeeds
        light->RunScript(*scene, &tree);
        EXPECT_FALSE(host.playing);
        EXPECT_EQ(host.stopped, stopped + 1);
    }
    EXPECT_TRUE(Messages().empty());
}

// The same time limit outside playback: the loop ends as an ordinary run-time error, with its box,
// and the host is told to stop although nothing was playing.
TEST_F(ObjectScriptTest, ALightScriptLoopingEndsAtItsTimeLimit) {
    auto light = scene->colLights().Item(1);
    ASSERT_TRUE(light);
    ASSERT_TRUE(light->SetScript(
        *scene, std::string(kHeader) + "Sub AnimateLight(t, l)\n  Do\n  Loop\nEnd Sub", true,
        &tree));
    light->Script().Control()->SetTimeout(200);
    prompts->AnswerMsgBox(win::vbNo);
    light->RunScript(*scene, &tree);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("\"Script timed out\""), std::string::npos) << Messages()[0];
    EXPECT_EQ(host.stopped, 1);
}

TEST_F(ObjectScriptTest, ALightScriptEditedAfterAFailureIsOneUndoStepSavedAndReapplied) {
    auto light = scene->colLights().Item(1);
    ASSERT_TRUE(light);
    // App data is the row ID times 100 plus the number for the kind, so whole-number division
    // gives back the ID.
    const int32_t id = light->rmmbMeshBuilder->GetAppData() / 100;
    // Reads the row anew at each call, so the result is what the database holds and not a value
    // kept from before the edit.
    auto stored = [&] {
        return db->OpenRecordset("SELECT Script FROM Light WHERE ID = " + std::to_string(id))
            ->Collect("Script");
    };
    // Loading succeeds, since the division by zero shows up when the script runs.
    ASSERT_TRUE(light->SetScript(
        *scene, std::string(kHeader) + "Sub AnimateLight(t, l)\n  x = 1 / 0\nEnd Sub", false,
        &tree));
    const std::string good =
        std::string(kHeader) + "Sub AnimateLight(t, l)\n  l.SetColor t * 16\nEnd Sub";
    prompts->AnswerMsgBox(win::vbYes);
    host.edited = good;
    // This one run fails, asks, opens the editor and takes the new text, which the checks below
    // find in memory, in the row and in the undo count.
    light->RunScript(*scene, &tree);
    ASSERT_EQ(host.editorTitles.size(), 1u);
    EXPECT_EQ(host.undoEntries, 1);
    EXPECT_EQ(light->GetScript(), good);
    EXPECT_EQ(stored().AsText(), good);
    EXPECT_EQ(host.applied, 1);
    EXPECT_EQ(host.rendered, 1);
    EXPECT_EQ(host.sceneChanged, 1);
    // The edited script changes its light at each step it is run for.
    for (const float t : {1.0f, 2.0f, 3.5f}) {
        // The script receives its t from the host's clock, so 1, 2 and 3.5 give the colours 16, 32
        // and 56.
        host.time = t;
        light->RunScript(*scene, &tree);
        EXPECT_EQ(light->rmlLight->GetColor() & 0xFFFFFF, static_cast<int32_t>(t * 16)) << t;
    }
    // Still one entry: running a script, even when it changes the light, is not an undo step.
    EXPECT_EQ(host.undoEntries, 1);
}

// An empty text counts as loaded and a run of it is a no-op: no box and no stop. The camera was
// never given a script in this test, and running it must be just as quiet.
TEST_F(ObjectScriptTest, EmptyScriptDoesNothing) {
    EXPECT_TRUE(object->LoadScript(*scene, &tree, "", true));
    object->RunAnimationScript(*scene, &tree);
    camera->RunAnimationScript(*scene);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(host.stopped, 0);
}

}  // namespace
}  // namespace scene::testing
