/*
 * Runs the raytrace driver with POV-Ray or with a shell script in its place, and checks the
 * picture, the messages, the switching of the view and the temporary files left behind. The
 * options text is checked on its own, without a renderer. The fixture swaps two settings that
 * outlive it, the temporary folder and the prompt service, and puts them back afterwards. A test
 * takes a request from SceneRequest, chooses the program and calls RaytraceScene, while viewStates
 * and the scripted prompts record what happens on the way.
 */
#include "ExportFixture.h"

#include "formats/modRaytrace.h"

#include <com/testing/RequireTool.h>
#include <com/testing/TimeScale.h>
#include <util/modShell.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/testing/ScriptedPrompt.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace formats::testing {
namespace {

class RaytraceDriver : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        temp = dir.file("temp");
        win::MakeFolder(temp);
        // Read before the folder is changed; otherwise TearDown would put back the test's own
        // folder.
        previousTemp = win::TempFolder();
        win::SetTempFolder(temp);
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        previousPrompts = win::SetPromptService(prompts);
    }
    // Undoes SetUp in reverse order, inside the base fixture's lifetime. A setting left in place
    // would reach the next test in the process.
    void TearDown() override {
        win::SetPromptService(previousPrompts);
        win::SetTempFolder(previousTemp);
        ExportTest::TearDown();
    }
    // Leaves the program unset, so a test has to choose one before it renders.
    modRaytrace::Request SceneRequest() {
        modRaytrace::Request r;
        r.scene = scene.Get();
        r.tree = &tree;
        r.sceneFrame = scene->rmfScene();
        r.cameraFrame = CameraGroup();
        r.fieldOfView = scene->colCameras().Item(1)->sngFieldOfView;
        // The callback holds this fixture, so the request must not be used after the test ends.
        r.enableView = [this](bool on) { viewStates.push_back(on); };
        return r;
    }
    // A stand-in renderer: a shell script of `body`.
    std::string StandIn(const std::string& body) {
        const std::string path = dir.file("renderer.sh");
        // The unnamed stream closes at the end of the statement, so the script is complete on disk
        // before anything runs it.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        ::chmod(path.c_str(), 0755);
        return path;
    }
    size_t TempEntries() {
        // Counts what lies directly in the folder; a subfolder left behind counts as one.
        size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(temp)) ++n;
        return n;
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& p : prompts->Shown()) texts.push_back(p.text);
        return texts;
    }

    std::string temp, previousTemp;
    std::shared_ptr<win::testing::ScriptedPromptService> prompts;
    std::shared_ptr<win::PromptService> previousPrompts;
    // One entry for each enableView call, in order: false then true means switched off for the
    // render and on again after it.
    std::vector<bool> viewStates;
};

TEST_F(RaytraceDriver, OptionsFileLines) {
    modRaytrace::Request r;
    r.width = 64;
    r.height = 48;
    r.programFolder = dir.file("program");
    win::MakeFolder(r.programFolder);
    r.textureLibraryFileName = dir.file("program/lib.ztl");
    r.textureFiles = {dir.file("bricks.bmp"), dir.file("bricks.bmp")};
    std::ofstream(dir.file("bricks.bmp")) << "x";
    const struct {
        // The level is not the depth: 1 writes depth 2, 2 writes depth 4, and 0 writes no depth
        // line.
        int32_t antiAlias;
        std::vector<std::string> lines;
    } cases[] = {{0, {"Antialias=off"}},
                 {1, {"Antialias=on", "Antialias_Depth=2"}},
                 {2, {"Antialias=on", "Antialias_Depth=4"}}};
    for (const auto& c : cases) {
        r.antiAlias = c.antiAlias;
        std::vector<std::string> lines = {"Input_File_Name=/t/a.pov", "Width=64", "Height=48",
                                          "Output_File_Type=B", "Quality=11"};
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        // Unsaved: no scene-folder line; folders that are not there name none.
        lines.insert(lines.end(),
                     {"Display=off", "Library_Path=", "Library_Path=" + r.programFolder,
                      "Library_Path=" + r.programFolder, "Library_Path=", "Library_Path=",
                      "Library_Path=", "Library_Path=" + dir.file(""),
                      "Library_Path=" + dir.file(""), "Output_File_Name=/t/a.bmp"});
        for (auto& l : lines) {
            // dir.file("") ends in a separator, which the options text does not carry. No line
            // here is empty, so back() has a character to look at.
            if (l.back() == '/') l.pop_back();
            // A folder with a blank (the test's, wherever TMPDIR lies) is quoted.
            const size_t value = l.find('=') + 1;
            if (l.find(' ', value) != std::string::npos)
                l = l.substr(0, value) + "\"" + l.substr(value) + "\"";
        }
        EXPECT_EQ(modRaytrace::OptionsText(r, "/t/a.pov", "/t/a.bmp"), Lines(lines)) << c.antiAlias;
    }
    // A saved scene adds its folder; paths with blanks are quoted, those
    // that could end the line are left out.
    r.sceneFileName = dir.file("program/my scene.ztr");
    // The quote in the input name drops its whole line, while the blank in the output name only
    // puts quotes round it.
    const std::string text = modRaytrace::OptionsText(r, "/t/my \"x\".pov", "/t/a b.bmp");
    EXPECT_EQ(text.find("Input_File_Name="), std::string::npos);
    EXPECT_NE(text.find("Output_File_Name=\"/t/a b.bmp\"\r\n"), std::string::npos);
    EXPECT_EQ(r.sceneFileName.substr(0, r.programFolder.size()), r.programFolder);
    const std::string program = r.programFolder.find(' ') == std::string::npos
                                    ? r.programFolder
                                    : "\"" + r.programFolder + "\"";
    EXPECT_NE(text.find("Display=off\r\nLibrary_Path=\r\nLibrary_Path=" + program + "\r\n" +
                        "Library_Path=" + program + "\r\n"),
              std::string::npos);
}

TEST_F(RaytraceDriver, PovRayRendersTheScene) {
    REQUIRE_TOOL("/usr/bin/povray");
    AddTriangle("Tri", {0, 0, 0});
    auto r = SceneRequest();
    r.program = "/usr/bin/povray";
    const auto raytraced = modRaytrace::RaytraceScene(r);
    EXPECT_EQ(raytraced.picture.size(), QSize(64, 48));
    EXPECT_FALSE(raytraced.failed);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(viewStates, (std::vector<bool>{false, true}));
    // The render cleans up its working files after success; the tests below expect the same after
    // failure and cancelling.
    EXPECT_EQ(TempEntries(), 0u);
}

// A document from a system that ignores letter case names its picture in
// other letters than the disk: the render finds it all the same, in the
// folder the views hand over.
TEST_F(RaytraceDriver, PicturesNamedInOtherLettersRender) {
    REQUIRE_TOOL("/usr/bin/povray");
    win::MakeFolder(dir.file("pictures"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(dir.file("pictures/bricks.bmp"))));
    const auto bricks = FindTexture(target, "pictures/BRICKS.BMP");
    // Fatal, because an untextured triangle would render without trouble and prove nothing about
    // names.
    ASSERT_TRUE(bricks);
    FaceOf(*AddTriangle("Tri", {0, 0, 0}), 0)->SetTexture(bricks);
    auto r = SceneRequest();
    r.program = "/usr/bin/povray";
    // The path as the disk spells it; its folder reaches the renderer as a library path.
    r.textureFiles = {dir.file("pictures/bricks.bmp")};
    const auto raytraced = modRaytrace::RaytraceScene(r);
    EXPECT_EQ(raytraced.picture.size(), QSize(64, 48));
    EXPECT_FALSE(raytraced.failed);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(RaytraceDriver, NoPictureIsReported) {
    // Queued beforehand, because the message box comes up while RaytraceScene is still running.
    prompts->AnswerMsgBox(win::vbOK);
    auto r = SceneRequest();
    // The script ends with success but makes no picture, so the exit code alone does not decide.
    r.program = StandIn("exit 0");
    const auto raytraced = modRaytrace::RaytraceScene(r);
    EXPECT_TRUE(raytraced.picture.isNull());
    EXPECT_EQ(Messages(), std::vector<std::string>{modRaytrace::kRendererError});
    EXPECT_TRUE(raytraced.failed);
    EXPECT_EQ(viewStates, (std::vector<bool>{false, true}));
    EXPECT_EQ(TempEntries(), 0u);
}

TEST_F(RaytraceDriver, CancelStopsTheRenderer) {
    auto r = SceneRequest();
    // The shell has two children, one in the background, and would last about 100 seconds if
    // nobody stopped it.
    r.program = StandIn("sleep 100 & sleep 100\nwait");
    // RaytraceScene blocks this thread, so the cancel comes from another. The delay lets the
    // renderer start before the flag is set.
    std::thread cancel([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        modShell::blnShellAndWaitCancel = true;
    });
    const auto start = std::chrono::steady_clock::now();
    const auto raytraced = modRaytrace::RaytraceScene(r);
    // Not fatal on purpose: leaving the test before join would destroy a running thread object,
    // which ends the process.
    EXPECT_TRUE(raytraced.picture.isNull());
    cancel.join();
    // 300 ms until the cancel plus one second to stop, stretched by the time scale.
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(1300) * com::testing::kTimeScale);
    EXPECT_TRUE(raytraced.failed);
    // Cancelling counts as failed but shows no message, unlike a missing picture.
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(viewStates, (std::vector<bool>{false, true}));
    EXPECT_EQ(TempEntries(), 0u);
}

}  // namespace
}  // namespace formats::testing
