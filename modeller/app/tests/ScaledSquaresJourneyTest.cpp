// Squares of extreme sizes through File > Import and File > Export: the
// exports keep what the scene holds, say what they leave out, and never
// fail on a finite model.
#include "JourneyHarness.h"
#include "ModelTool.h"

#include <fstream>

namespace journey {
namespace {

struct Square {
    const char* name;
    const char* side;
    bool kept;  // the scene's coordinates keep its corners apart
};

class ScaledSquareJourney : public JourneyTest, public ::testing::WithParamInterface<Square> {};

// File > Import > Wavefront of a square, then File > Export > Wavefront and
// 3D Studio: the 1 um and 1e30 squares go out with their faces; the 1e-12
// square, one point in the scene's coordinates, is left out of both and the
// user is told.
TEST_P(ScaledSquareJourney, ExportsKeepTheSquareOrSayWhyNot) {
    REQUIRE_TOOL("/usr/bin/assimp");
    const Square& s = GetParam();
    frmMain& w = Start("");
    const std::string square = dir.file("square.obj");
    std::ofstream(square) << "v 0 0 0\nv " << s.side << " 0 0\nv " << s.side << ' ' << s.side
                          << " 0\nv 0 " << s.side << " 0\nf 1 2 3 4\n";
    prompts->AnswerOpen(square).AnswerMsgBox(win::vbNo);
    Trigger(w.findChild<QAction*>("mnuFileImportWavefront"));
    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    for (const auto& [label, action] :
         {std::pair{"obj", "mnuFileExportWavefront"}, {"3ds", "mnuFileExport3DStudio"}}) {
        SCOPED_TRACE(label);
        const std::string file = dir.file(std::string("out.") + label);
        const size_t shown = prompts->Shown().size();
        prompts->AnswerSave(file);
        if (!s.kept) prompts->AnswerMsgBox(win::vbOK);
        Trigger(w.findChild<QAction*>(action));
        ASSERT_EQ(prompts->Shown().size(), shown + (s.kept ? 1 : 2));
        if (s.kept)
            EXPECT_GE(ToolFaces(file), 1);
        else
            EXPECT_EQ(prompts->Shown().back().text.rfind("1 face was left out", 0), 0u)
                << prompts->Shown().back().text;
    }
    EXPECT_TRUE(prompts->Unexpected().empty());
    prompts->AnswerMsgBox(win::vbNo);  // closing: the import is not saved
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScaledSquareJourney,
                         ::testing::Values(Square{"micro", "1e-06", true},
                                           Square{"pico", "1e-12", false},
                                           Square{"huge", "1e30", true}),
                         [](const ::testing::TestParamInfo<Square>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace journey
