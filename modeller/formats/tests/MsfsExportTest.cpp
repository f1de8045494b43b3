#include "W3dFixture.h"

#include "formats/modExportMSFS.h"

#include <filesystem>

namespace formats::testing {
namespace {

class MsfsExport : public ConverterTest {
protected:
    void SetUp() override {
        ConverterTest::SetUp();
        log = dir.file("args.txt");
        seen = dir.file("seen.x");
        AddTriangle("Tri", {});
        AddTriangle("Other", {1, 0, 0});
    }
    // Records each argument on a line of its own and keeps the .x file.
    std::string Converter(const std::string& then) {
        // The redirect truncates the log, so it holds the last run's arguments. One with blanks
        // still fills a single line, which shows where the command line was split.
        return StandIn("for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + log +
                       "'\ncp temp.x '" + seen + "'\n" + then);
    }
    std::string Target(const std::string& name) {
        const std::string path = dir.file(name);
        std::ofstream(path) << "old";
        return path;
    }
    void Export(const std::string& path, const std::string& converter) {
        modExportMSFS::ExportScene(path, *scene, &tree, nullptr, converter);
    }

    std::string log, seen;
};

TEST_F(MsfsExport, SceneryAndAircraftCommandLines) {
    // An upper-case .BGL still means scenery, and a name with no extension falls to aircraft. The
    // typed quote and /X must stay inside the one /LATLON argument.
    const struct {
        const char* target;
        const char* typed;  // nullptr: no prompt
        std::vector<std::string> args;
        const char* result;
    } cases[] = {
        {"place.BGL",
         "N40* 32.42 E45* 32.32\" /X",
         {"/OUT:temp.bgl", "/BATCH", "/BGL", "/LATLON:N40* 32.42 E45* 32.32\" /X", "temp.x"},
         "temp.bgl"},
        {"plane.mdl", nullptr, {"/OUT:temp.mdl", "/BATCH", "/MDL", "temp.x"}, "temp.mdl"},
        {"plane", nullptr, {"/OUT:temp.mdl", "/BATCH", "/MDL", "temp.x"}, "temp.mdl"},
    };
    for (const auto& c : cases) {
        const std::string path = Target(c.target);
        if (c.typed) prompts->AnswerInput(c.typed);
        Export(path, Converter(std::string("echo made > ") + c.result));
        EXPECT_EQ(LinesOf(Read(log)), c.args) << c.target;
        EXPECT_EQ(Read(path), "made\n") << c.target;
        EXPECT_TRUE(TempFolderEmpty()) << c.target;
    }
    const auto shown = prompts->Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, modExportMSFS::kLocationTitle);
    EXPECT_EQ(shown[0].text, modExportMSFS::kLocationPrompt);
    EXPECT_EQ(shown[0].defaultText, modExportMSFS::kDefaultLocation);
    REQUIRE_MODEL_TOOL();
    // Each run overwrites this copy, so it is the last export's: two triangles, one face in each
    // mesh.
    const auto counts = ToolRead(seen);
    EXPECT_EQ(counts.meshes, 2);
    EXPECT_EQ(counts.faces, 2);
}

TEST_F(MsfsExport, RefusalsLeaveTheTarget) {
    const std::string scenery = Target("place.bgl");
    // No converter: the warning alone, before any prompt.
    prompts->AnswerMsgBox(win::vbOK);
    Export(scenery, dir.file("none.sh"));
    EXPECT_EQ(Messages(), std::vector<std::string>{modExportMSFS::MissingConverterMessage()});
    // An empty answer: nothing runs.
    prompts->AnswerInput("");
    Export(scenery, Converter("echo made > temp.bgl"));
    // The script writes the log first, so no log means it never ran. Check this before the next
    // export creates one.
    EXPECT_FALSE(win::FileExists(log));
    // A converter that leaves nothing: its kind's message.
    prompts->AnswerInput("N40* 32.42 E45* 32.32").AnswerMsgBox(win::vbOK);
    Export(scenery, Converter("true"));
    prompts->AnswerMsgBox(win::vbOK);
    Export(Target("plane.mdl"), Converter("true"));
    const auto texts = Messages();
    // Location prompts count too: the missing converter is 0, the two prompts 1 and 2, the
    // failures 3 and 4.
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[3], modExportMSFS::SceneryFailedMessage());
    EXPECT_EQ(texts[4], modExportMSFS::AircraftFailedMessage());
    EXPECT_EQ(Read(scenery), "old");
    EXPECT_EQ(Read(dir.file("plane.mdl")), "old");
    EXPECT_TRUE(TempFolderEmpty());
    EXPECT_TRUE(prompts->Unexpected().empty());
}

}  // namespace
}  // namespace formats::testing
