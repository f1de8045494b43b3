// The animation bar in the real main window: the slider, the time box and
// the transport buttons, ghost play's window and reset, and a recording.
#include "../modes/SceneFixture.h"

#include <ZintraEditport/Editport.h>
#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraObject2.h>
#include <animation/AnimationTime.h>
#include <animation/Clock.h>
#include <animation/frmRecordOptions.h>
#include <com/testing/RequireTool.h>
#include <com/testing/RunProgram.h>
#include <meshedit/GeometryTrap.h>
#include <platformui/CoolBar.h>
#include <platformui/FormFont.h>
#include <platformui/RangeSlider.h>
#include <program/ApplicationSettings.h>
#include <rm/Math.h>
#include <shell/testing/frmMainAccess.h>

#include <win/Files.h>
#include <win/Modal.h>
#include <win/UserFolders.h>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <win/testing/ScriptedPrompt.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <utility>

namespace modestest {
namespace {

class AnimationBarTest : public SceneModesTest {
protected:
    void SetUp() override {
        SceneModesTest::SetUp();
        StartScene({{7, 1, 0}, {8, 7, 0}, {10, 1, 5}}, {{1, 7}, {2, 10}}, {});
        ASSERT_NE(W().FrameSlider(), nullptr);
        ASSERT_NE(W().AnimationTimeBox(), nullptr);
        Internals(W()).SetMode(1, false);
        W().SetSliderTime(0);
    }
    QAction* Command(const char* name) { return W().findChild<QAction*>(name); }
    // The options dialog passed over: the values its OK would set.
    void SkipRecordOptions(int32_t width, int32_t height, bool raytrace = false) {
        W().Interactive().ShowRecordOptions = [this, width, height, raytrace] {
            W().Record().lngRecordWidth = width;
            W().Record().lngRecordHeight = height;
            W().Record().lngRecordFPS = 15;
            W().Record().blnRecordRaytrace = raytrace;
            W().Record().blnRecordSaveAsImages = false;
            W().Record().blnRecordMotionBlur = false;
            W().Record().blnRecordCancel = false;
        };
    }
    QLineEdit& Box() { return *W().AnimationTimeBox(); }
    int32_t Value() { return documents::modMain::TimeSlider().Value; }
    animation::Selection Sel() {
        return {documents::modMain::TimeSlider().SelStart,
                documents::modMain::TimeSlider().SelLength};
    }
    void Type(const char* text) {
        Box().setText(text);
        Internals(W()).txtAnimationTime_LostFocus();
    }
    int32_t KeyRows(int32_t frameID, const char* what = "COUNT(*)", const char* where = "") {
        auto rs = S().dbsScene()->OpenRecordset(
            std::string("SELECT ") + what +
            " FROM FrameAnimationKey WHERE FrameID = " + std::to_string(frameID) + where);
        const int32_t n = rs->Fields(0)->GetValue().AsLong();
        rs->Close();
        return n;
    }
};

TEST_F(AnimationBarTest, TheSliderAndTheTimeBoxShowOneTime) {
    W().FrameSlider()->setValue(25);  // as the user drags it
    EXPECT_EQ(Value(), 25);
    EXPECT_EQ(Box().text(), "2.50");
    EXPECT_FLOAT_EQ(Internals(W()).AnimationTime(), 25.0f);
    struct Case {
        const char* typed;
        int32_t slot;
        const char* shown;
    };
    for (const Case& c : {Case{"2.25", 22, "2.20"}, Case{"2.75", 28, "2.80"}, Case{"-5", 0, "0.00"},
                          Case{"abc", 0, "0.00"}}) {
        Type(c.typed);
        EXPECT_EQ(Value(), c.slot) << c.typed;
        EXPECT_EQ(W().FrameSlider()->value(), c.slot) << c.typed;
        EXPECT_EQ(Box().text(), c.shown) << c.typed;
    }
    for (auto [from, up, text, slot] :
         {std::tuple{"2.50", true, "3.00", 30}, std::tuple{"2.50", false, "1.00", 10},
          std::tuple{"3.50", true, "5.00", 50}, std::tuple{"3.50", false, "3.00", 30}}) {
        Box().setText(from);
        W().Commands().Run(up ? "Animation.TimeUp" : "Animation.TimeDown");
        EXPECT_EQ(Box().text(), text) << from << up;
        EXPECT_EQ(Value(), slot) << from << up;
    }
}

TEST_F(AnimationBarTest, TransportKeepsToTheSubRange) {
    W().SetSliderTime(30);
    W().FrameSlider()->SetSelStart(20);
    documents::modMain::TimeSlider().SelStart = 20;
    documents::modMain::TimeSlider().SelLength = 20;
    W().Commands().Run("Animation.End");
    EXPECT_EQ(Value(), 40);
    W().Commands().Run("Animation.StepForward");
    EXPECT_EQ(Value(), 40);
    W().Commands().Run("Animation.Start");
    EXPECT_EQ(Value(), 20);
    W().Commands().Run("Animation.StepBack");
    EXPECT_EQ(Value(), 20);
    W().Commands().Run("Animation.StepForward");
    EXPECT_EQ(Value(), 21);
    EXPECT_EQ(Sel(), (animation::Selection{20, 20}));
    // A typed time beyond the sub-range selects the whole range.
    Type("5");
    EXPECT_EQ(Value(), 50);
    EXPECT_EQ(Sel(), (animation::Selection{0, 100}));
}

TEST_F(AnimationBarTest, GhostPlayCoversTheSlotsAroundTheTimeAndPutsTheSliderBack) {
    program::ApplicationSettings().GhostPrecedingNumber = 5;
    program::ApplicationSettings().GhostFollowingNumber = 5;
    for (auto [at, from, to] :
         {std::tuple{2, 0, 7}, std::tuple{50, 45, 55}, std::tuple{98, 93, 100}}) {
        W().SetSliderTime(at);
        animation::Selection during{};
        W().Interactive().LoopClock = [&] {
            during = Sel();
            return 0u;
        };
        W().Commands().Run("Animation.PlayGhost");
        EXPECT_EQ(during.SelStart, from) << at;
        EXPECT_EQ(during.SelStart + during.SelLength, to) << at;
        EXPECT_EQ(Value(), at);
        EXPECT_EQ(Sel(), (animation::Selection{0, 100}));
        EXPECT_FALSE(Internals(W()).GhostPlaying());
    }
    W().Interactive().LoopClock = {};
}

// Object 1 (group 7, keyed at 50) red, object 2 (group 10, no key there)
// green and hidden; both rebuilt from sources holding those looks.
class GhostLookTest : public AnimationBarTest {
protected:
    void SetUp() override {
        AnimationBarTest::SetUp();
        S().SaveGroup(Group(7), 50, false, 1, false);
        for (auto [id, r, g] : {std::tuple{1, 1.0f, 0.0f}, std::tuple{2, 0.0f, 1.0f}}) {
            GivePoints(id, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
            auto& mesh = Object(id)->rmmbMeshBuilder;
            mesh->SetColorRGB(r, g, 0);
            Object(id)->rmmbAnimationSource = meshedit::SharedSceneGraph().CreateObject();
            Object(id)->rmmbAnimationSource->AddObject(mesh);
        }
        Object(2)->blnHidden = true;
        for (const auto& [key, frame] : S().colFrames()) frame->LoadKeyFrames(S());
        own = {FaceColour(1), FaceColour(2)};
    }
    uint32_t FaceColour(int32_t id) {
        com::Ref<ZintraSG::ZintraFace2> face;
        Object(id)->rmmbMeshBuilder->GetFace(0, face);
        return static_cast<uint32_t>(face->GetColor());
    }
    int32_t Enabled(int32_t id) {
        int32_t flags = -1;
        Object(id)->rmmbMeshBuilder->GetEnable(flags);
        return flags;
    }
    void ExpectOwnLook() {
        EXPECT_EQ(FaceColour(1), own.first);
        EXPECT_EQ(FaceColour(2), own.second);
        EXPECT_EQ(Object(1)->rmmbMeshBuilder->GetFaceCount(), 1);
        EXPECT_EQ(Enabled(1), 3);
        EXPECT_EQ(Enabled(2), 0);
    }
    const uint32_t ghost = rm::CreateColorRGBA(1, 1, 1, 0.5f);
    std::pair<uint32_t, uint32_t> own;
};

TEST_F(GhostLookTest, GroupsWithoutAKeyTurnGhostWhiteUntilTheRestore) {
    ASSERT_NE(own.first, own.second);
    for (auto [time, first, second] :
         {std::tuple{50.0f, false, true}, std::tuple{49.0f, true, true}}) {
        Internals(W()).ApplyGhostColours(time, ghost);
        EXPECT_EQ(FaceColour(1) == ghost, first) << time;
        EXPECT_EQ(FaceColour(2) == ghost, second) << time;
        Internals(W()).RestoreGhostColours();
        ExpectOwnLook();
    }
}

TEST_F(GhostLookTest, AGhostPlayShowsTheGhostsAndEndsInTheOwnLook) {
    program::ApplicationSettings().GhostPrecedingNumber = 1;
    program::ApplicationSettings().GhostFollowingNumber = 1;
    for (bool stop : {false, true}) {
        W().SetSliderTime(50);
        // What the views draw: the looks while the pass yields.
        std::vector<std::tuple<float, bool, bool>> seen;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!Internals(W()).GhostPlaying()) return;
            seen.emplace_back(Internals(W()).Clock().Time(), FaceColour(1) == ghost,
                              FaceColour(2) == ghost);
            if (stop && Internals(W()).Clock().Time() >= 50) W().Commands().Run("Animation.Stop");
        });
        watch.start();
        W().Commands().Run("Animation.PlayGhost");
        watch.stop();
        ASSERT_FALSE(seen.empty()) << stop;
        for (auto [time, first, second] : seen) {
            EXPECT_EQ(first, time != 50.0f) << time;
            EXPECT_TRUE(second) << time;
        }
        EXPECT_FLOAT_EQ(std::get<0>(seen.back()), stop ? 50.0f : 51.0f);
        ExpectOwnLook();
    }
}

TEST_F(AnimationBarTest, ResetAllLeavesOneKeyAtTheStartPerGroup) {
    W().SetSliderTime(30);
    S().SaveGroup(Group(7), 30, false, 1, false);
    S().SaveGroup(Group(10), 60, false, 1, false);
    auto answers = std::make_shared<win::testing::ScriptedPromptService>();
    answers->AnswerMsgBox(win::vbYes);
    win::ScopedPromptService prompts(answers);
    W().Commands().Run("Animation.ResetAll");
    EXPECT_EQ(Value(), 0);
    for (int32_t id : {7, 8, 10}) {
        EXPECT_EQ(KeyRows(id, "COUNT(DISTINCT Time)"), 1) << id;
        EXPECT_EQ(KeyRows(id, "MAX(Time)"), 0) << id;
    }
    EXPECT_EQ(KeyRows(1), 0);
    EXPECT_TRUE(W().Documents().Changed());
}

// The options dialog answered with a custom size, as the user would.
class OptionsAnswer {
public:
    OptionsAnswer(const char* width, const char* height, bool images = false)
        : previous_(win::SetModalRunner([=](QDialog& dialog) {
              auto* d = dynamic_cast<animation::frmRecordOptions*>(&dialog);
              if (!d) return int(QDialog::Rejected);
              ++shown;
              preview = d->imgPreview->pixmap().size();
              d->optSize1->click();
              d->txtRecordWidth->setText(width);
              d->txtRecordHeight->setText(height);
              if (d->chkSaveasImages) d->chkSaveasImages->setChecked(images);
              d->cmdOK_Click();
              return int(QDialog::Accepted);
          })) {}
    ~OptionsAnswer() { win::SetModalRunner(previous_); }
    int shown = 0;
    QSize preview;

private:
    win::ModalRunner previous_;
};

TEST_F(AnimationBarTest, SnapshotSavesOneBitmapOfTheChosenSize) {
    OptionsAnswer options("64", "48");
    const std::string bmp = dir.file("shot.bmp");
    auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
    prompts->AnswerSave(dir.file("shot.jpg"))
        .AnswerMsgBox(win::vbOK)
        .AnswerSave(bmp)
        .AnswerMsgBox(win::vbOK);
    win::ScopedPromptService scoped(prompts);
    Internals(W()).CreateSnapshot();
    EXPECT_EQ(options.shown, 1);
    EXPECT_EQ(options.preview, QSize(320, 240));
    EXPECT_EQ(prompts->Shown()[1].text, "File Type not Correct.");
    EXPECT_EQ(prompts->Shown().back().text, "Snapshot Recording Complete.");
    QImage shot(QString::fromStdString(bmp));
    EXPECT_EQ(shot.size(), QSize(64, 48));
    EXPECT_FALSE(W().Record().blnRecording);
    EXPECT_EQ(W().Record().lngRecordFPS, 1);
}

// A snapshot or a recording into a folder that takes no file says which
// file and why; one under a name as long as the system allows is written.
// Their dialogs start in the user's documents folder, then where the user
// last put a picture, never in a folder that refused one.
TEST_F(AnimationBarTest, PicturesThatCannotBeWrittenSayWhyAndNamesOfAnyLengthAreWritten) {
    const std::string plain = dir.file("plain");
    std::ofstream(plain) << "a file, not a folder";
    struct Output {
        const char* name;
        bool images;
        std::function<void()> run;
        std::string extension, said;
    };
    const Output outputs[] = {
        {"snapshot", false, [&] { Internals(W()).CreateSnapshot(); }, "BMP",
         "The snapshot could not be saved as " + plain + "/out.BMP: "},
        {"recording", false, [&] { W().Commands().Run("Animation.Record"); }, "AVI",
         "The file " + plain + "/out.AVI could not be written: "},
        {"pictures", true, [&] { W().Commands().Run("Animation.Record"); }, "BMP",
         "The picture could not be saved as " + plain + "/out001.BMP: "},
    };
    std::string lastFolder = win::DocumentsFolder();
    for (const Output& output : outputs) {
        SCOPED_TRACE(output.name);
        OptionsAnswer options("16", "12", output.images);
        auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
        win::ScopedPromptService scoped(prompts);
        prompts->AnswerSave(plain + "/out." + output.extension).AnswerMsgBox(win::vbOK);
        output.run();
        ASSERT_FALSE(prompts->Shown().empty());
        EXPECT_EQ(prompts->Shown().back().text.rfind(output.said, 0), 0u)
            << prompts->Shown().back().text;
        EXPECT_NE(prompts->Shown().back().text.find("Not a directory"), std::string::npos)
            << prompts->Shown().back().text;
        // The file once: the reason follows it alone.
        const std::string said = prompts->Shown().back().text;
        EXPECT_EQ(said.find(plain, said.find(plain) + 1), std::string::npos) << said;
        EXPECT_FALSE(W().Record().blnRecording);
        EXPECT_TRUE(W().Scene());

        // A real folder that refuses the file: a folder stands at its name.
        const std::string refusing = dir.file(std::string("refusing-") + output.name);
        const std::string taken = output.images ? "/out001.BMP" : "/out." + output.extension;
        std::filesystem::create_directories(refusing + taken + "/kept");
        prompts->AnswerSave(refusing + "/out." + output.extension).AnswerMsgBox(win::vbOK);
        output.run();
        EXPECT_EQ(prompts->Shown().back().text.find("Complete"), std::string::npos)
            << prompts->Shown().back().text;

        const std::string folder = dir.file(output.name);
        std::filesystem::create_directories(folder);
        const std::string longest = folder + "/" +
                                    std::string(255 - 4 - (output.images ? 3 : 0), 'n') + "." +
                                    output.extension;
        prompts->AnswerSave(longest).AnswerMsgBox(win::vbOK);
        output.run();
        const std::string written =
            output.images ? longest.substr(0, longest.size() - 4) + "001.BMP" : longest;
        EXPECT_TRUE(std::filesystem::exists(written)) << prompts->Shown().back().text;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string()[0], 'n') << "left beside: " << entry.path();

        // Every dialog starts where the last output went: the folders that
        // refused theirs are not remembered.
        std::vector<std::string> starts;
        for (const auto& p : prompts->Shown())
            if (p.kind == win::testing::PromptKind::SaveFile)
                starts.push_back(p.file.initialFolder);
        EXPECT_EQ(starts, (std::vector<std::string>{lastFolder, lastFolder, lastFolder}));
        lastFolder = folder;
    }
}

TEST_F(AnimationBarTest, RecordingWritesAPlayableAviOfEveryFrame) {
    REQUIRE_TOOL("ffprobe");
    OptionsAnswer options("64", "48");
    const std::string avi = dir.file("walk.avi");
    auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
    prompts->AnswerSave(avi).AnswerMsgBox(win::vbOK);
    win::ScopedPromptService scoped(prompts);
    W().Commands().Run("Animation.Record");
    ASSERT_TRUE(std::filesystem::exists(avi));
    const auto probe = com::testing::RunProgram(
        com::testing::Words("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                            "stream=nb_read_frames,r_frame_rate -of csv=p=0 {}",
                            {avi}));
    EXPECT_EQ(probe.out, "15/1,151\n") << probe.err;
    EXPECT_EQ(prompts->Shown().back().text, "Animation Recording Complete.");
    EXPECT_FALSE(W().Record().blnRecording);
}

}  // namespace
}  // namespace modestest

namespace modestest {
namespace {

TEST_F(AnimationBarTest, ClosingTheRecordingWindowLeavesAClosedPlayableAvi) {
    REQUIRE_TOOL("ffprobe");
    // Closed in the warm-up, and after two written frames.
    for (auto [closeAt, frames] : {std::pair{1, 0}, std::pair{7, 2}}) {
        OptionsAnswer options("32", "24");
        const std::string avi = dir.file("cut" + std::to_string(closeAt) + ".avi");
        auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
        prompts->AnswerSave(avi).AnswerMsgBox(win::vbOK);
        win::ScopedPromptService scoped(prompts);
        int reads = 0;
        W().Interactive().LoopClock = [&] {
            // The recording's own window, not the options' preview.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == "frmRecord" && top->isVisible() &&
                    top->windowTitle().startsWith("Recording Animation") && ++reads == closeAt)
                    top->close();
            return 0u;
        };
        W().Commands().Run("Animation.Record");
        W().Interactive().LoopClock = {};
        const auto probe = com::testing::RunProgram(
            com::testing::Words("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                "stream=nb_read_frames -of csv=p=0 {}",
                                {avi}));
        ASSERT_FALSE(probe.out.empty()) << closeAt << ": " << probe.err;
        EXPECT_EQ(std::atoi(probe.out.c_str()), frames) << closeAt;
        EXPECT_EQ(prompts->Shown().back().text, "Animation Recording Complete.");
        EXPECT_FALSE(W().Record().blnRecording);
        EXPECT_TRUE(W().findChild<QAction*>("cmdRecord")->isEnabled());
    }
}

}  // namespace
}  // namespace modestest

namespace modestest {
namespace {

TEST_F(AnimationBarTest, RaytracedViewNeedsARaytracerAndAPerspectiveView) {
    W().Interactive().RaytraceHook = {};
    auto& settings = program::ApplicationSettings();
    auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
    win::ScopedPromptService scoped(prompts);
    auto texts = [&] {
        std::vector<std::string> t;
        for (const auto& p : prompts->Shown()) t.push_back(p.text);
        return t;
    };

    // A RenderMan renderer named by the user: a file that is no program is
    // refused, a program is kept.
    settings.RaytraceRenderer = 1;
    settings.RenderManLocation.clear();
    const std::string notAProgram = dir.file("notes.txt");
    FILE* f = std::fopen(notAProgram.c_str(), "w");
    std::fclose(f);
    prompts->AnswerMsgBox(win::vbYes).AnswerMsgBox(win::vbYes).AnswerOpen(notAProgram);
    prompts->AnswerMsgBox(win::vbOK).AnswerOpen("/bin/sh");
    EXPECT_TRUE(Internals(W()).CheckRaytracerAvailable());
    EXPECT_EQ(settings.RenderManLocation, "/bin/sh");
    EXPECT_EQ(texts()[3], "File Type not Correct.");
    EXPECT_EQ(prompts->Shown()[2].file.initialFolder, "/usr/bin");

    // With a raytracer, the first enabled perspective view is raytraced; the
    // failure ends the command and the program goes on.
    prompts->AnswerMsgBox(win::vbOK);
    Internals(W()).RaytraceView();
    EXPECT_EQ(texts().back(),
              "An error occurred while raytracing. Restarting your system may resolve this "
              "problem.");
    EXPECT_FALSE(W().Record().blnRecording);
    std::vector<int32_t> projections;
    for (auto* v : W().plexeView) {
        projections.push_back(v->ProjectionType());
        v->SetProjectionType(1);
    }
    prompts->AnswerMsgBox(win::vbOK);
    Internals(W()).RaytraceView();
    EXPECT_EQ(texts().back(),
              "No perspective view was found. Please select a perspective view of your scene.");
    for (size_t i = 0; i < projections.size(); ++i)
        W().plexeView[i]->SetProjectionType(projections[i]);

    // POV-Ray chosen and not found: the question, and nothing is raytraced.
    settings.RaytraceRenderer = 0;
    if (program::modMain::GetPOVRayPath().empty()) {
        prompts->AnswerMsgBox(win::vbNo);
        Internals(W()).RaytraceView();
        EXPECT_EQ(texts().back().substr(0, 20), "POVRay was not found");
    }
    EXPECT_TRUE(prompts->Unexpected().empty());
}

}  // namespace
}  // namespace modestest

namespace modestest {
namespace {

TEST_F(AnimationBarTest, AFailedRaytraceWritesNoFileAndReportsNoCompletion) {
    auto& settings = program::ApplicationSettings();
    settings.RaytraceRenderer = 1;
    settings.RenderManLocation = "/bin/sh";
    const std::string avi = dir.file("ray.avi"), bmp = dir.file("ray.bmp");
    auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
    win::ScopedPromptService scoped(prompts);
    const std::string failed =
        "An error occurred while raytracing. Restarting your system may resolve this problem.";
    SkipRecordOptions(32, 24, true);
    prompts->AnswerSave(avi).AnswerMsgBox(win::vbOK);
    W().Commands().Run("Animation.Record");
    W().Interactive().ShowRecordOptions = {};
    EXPECT_EQ(prompts->Shown().back().text, failed);
    EXPECT_FALSE(std::filesystem::exists(avi));

    win::SetModalRunner([](QDialog& dialog) {
        auto* d = dynamic_cast<animation::frmRecordOptions*>(&dialog);
        d->chkRaytrace->setChecked(true);
        d->cmdOK_Click();
        return int(QDialog::Accepted);
    });
    prompts->AnswerSave(bmp).AnswerMsgBox(win::vbOK);
    Internals(W()).CreateSnapshot();
    win::SetModalRunner({});
    EXPECT_EQ(prompts->Shown().back().text, failed);
    EXPECT_FALSE(std::filesystem::exists(bmp));
    EXPECT_FALSE(W().Record().blnRecording);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

}  // namespace
}  // namespace modestest

namespace modestest {
namespace {

TEST_F(AnimationBarTest, AFailedPassGivesBackTheControlsAndViewsAndClaimsNoCompletion) {
    // The clock fails at its eighth reading: a play, and a recording that
    // leaves the old file under its name as it was.
    for (bool record : {false, true}) {
        errors.clear();
        int reads = 0;
        W().Interactive().LoopClock = [&] {
            if (++reads == 8) throw com::Error(com::err::Overflow, "clock failed", "");
            return 0u;
        };
        const std::string avi = dir.file("failed.avi");
        std::ofstream(avi) << "OLD-AVI";
        auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
        prompts->AnswerSave(avi);
        win::ScopedPromptService scoped(prompts);
        if (record) {
            SkipRecordOptions(32, 24);
            W().Commands().Run("Animation.Record");
            W().Interactive().ShowRecordOptions = {};
        } else {
            W().Commands().Run("Animation.Play");
        }
        W().Interactive().LoopClock = {};
        EXPECT_EQ(errors, std::vector<int32_t>{com::err::Overflow}) << record;
        EXPECT_FALSE(Internals(W()).Clock().Running()) << record;
        EXPECT_FALSE(W().Record().blnRecording) << record;
        EXPECT_TRUE(Command("cmdPlay")->isEnabled()) << record;
        EXPECT_TRUE(Command("cmdRecord")->isEnabled()) << record;
        EXPECT_FALSE(Command("cmdStop")->isEnabled()) << record;
        EXPECT_TRUE(W().Menu("Edit")->menuAction()->isEnabled()) << record;
        for (ZintraEditport::Editport* v : W().plexeView) {
            EXPECT_TRUE(v->NavControlAdvance()) << record;
            EXPECT_FALSE(v->Accumulate()) << record;
        }
        for (const auto& shown : prompts->Shown())
            EXPECT_NE(shown.text, "Animation Recording Complete.");
        std::string kept;
        EXPECT_TRUE(win::ReadFile(avi, kept));
        EXPECT_EQ(kept, "OLD-AVI") << record;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            EXPECT_NE(entry.path().filename().string()[0], '.') << "left: " << entry.path();
    }
}

}  // namespace
}  // namespace modestest

namespace modestest {
namespace {

// Every caption shown whole and no two controls of one container on top of
// each other; what differs is listed by name.
std::vector<std::string> LayoutFaults(const QWidget& window) {
    std::vector<std::string> faults;
    const auto name = [](const QWidget* w) {
        return (w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName())
            .toStdString();
    };
    const auto controls = window.findChildren<QWidget*>();
    for (const QWidget* w : controls) {
        if (!w->isVisibleTo(&window)) continue;
        // A push button's hint has a least width of its own: its text counts.
        if (const auto* push = qobject_cast<const QPushButton*>(w)) {
            const QString text = QString(push->text()).remove('&');
            if (w->fontMetrics().horizontalAdvance(text) + 4 > w->contentsRect().width())
                faults.push_back(name(w) + " cut");
        } else if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
                   (qobject_cast<const QLabel*>(w) &&
                    !qobject_cast<const QLabel*>(w)->text().isEmpty())) {
            if (w->sizeHint().width() > w->width() + 1)
                faults.push_back(name(w) + " cut " + std::to_string(w->sizeHint().width()) + ">" +
                                 std::to_string(w->width()));
        }
        if (!qobject_cast<const QAbstractButton*>(w) && !qobject_cast<const QLineEdit*>(w) &&
            !qobject_cast<const QComboBox*>(w))
            continue;
        for (const QWidget* other : controls)
            if (other != w && other->parentWidget() == w->parentWidget() &&
                other->isVisibleTo(&window) && name(w) < name(other) &&
                (qobject_cast<const QAbstractButton*>(other) ||
                 qobject_cast<const QLineEdit*>(other) || qobject_cast<const QComboBox*>(other)) &&
                w->geometry().intersects(other->geometry()))
                faults.push_back(name(w) + " over " + name(other));
    }
    return faults;
}

// Pictures for a person to look at, in the build's test output.
void SaveShot(QWidget& window, const char* file) {
    const QString folder = QString::fromUtf8(ZINTRA_BIN_DIR) + "/../test-output/animation_bar";
    QDir().mkpath(folder);
    EXPECT_TRUE(window.grab().save(folder + "/" + file)) << file;
}

// As the program shows them: its face from the start.
class FormLookTest : public AnimationBarTest {
protected:
    void SetUp() override {
        QApplication::setFont(platformui::FormFont());
        AnimationBarTest::SetUp();
    }
    void TearDown() override {
        AnimationBarTest::TearDown();
        QApplication::setFont(before_);
    }

private:
    const QFont before_ = QApplication::font();
};

TEST_F(FormLookTest, TheBarTheOptionsDialogsAndTheRecordingWindowShowEveryControlWhole) {
    W().resize(1280, 900);
    W().show();
    QApplication::processEvents();
    SaveShot(*W().Band("Animation"), "animation-bar.png");
    EXPECT_EQ(LayoutFaults(*W().Band("Animation")), std::vector<std::string>{});

    // Each options dialog as it opens, then cancelled.
    std::vector<std::string> captions;
    win::SetModalRunner([&](QDialog& dialog) {
        auto* d = dynamic_cast<animation::frmRecordOptions*>(&dialog);
        if (!d) return int(QDialog::Rejected);
        d->show();
        QApplication::processEvents();
        captions.push_back(d->windowTitle().toStdString());
        const bool snapshot = captions.back() != "Recording Options";
        SaveShot(*d, snapshot ? "snapshot-options.png" : "recording-options.png");
        EXPECT_EQ(LayoutFaults(*d), std::vector<std::string>{}) << captions.back();
        d->cmdCancel_Click();
        return int(QDialog::Rejected);
    });
    W().Commands().Run("Animation.Record");
    Internals(W()).CreateSnapshot();
    win::SetModalRunner({});
    EXPECT_EQ(captions, (std::vector<std::string>{"Recording Options", "Snapshot Options"}));

    // The recording window at its first written frame.
    SkipRecordOptions(160, 120);
    auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
    prompts->AnswerSave(dir.file("shot.avi")).AnswerMsgBox(win::vbOK);
    win::ScopedPromptService scoped(prompts);
    int reads = 0;
    bool shot = false;
    W().Interactive().LoopClock = [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "frmRecord" && top->isVisible() && ++reads == 6 && !shot) {
                shot = true;
                SaveShot(*top, "recording-window.png");
                EXPECT_EQ(top->windowTitle().left(19), "Recording Animation");
                Internals(W()).StopAnimation();
            }
        return 0u;
    };
    W().Commands().Run("Animation.Record");
    W().Interactive().LoopClock = {};
    W().Interactive().ShowRecordOptions = {};
    EXPECT_TRUE(shot);
}

}  // namespace
}  // namespace modestest
