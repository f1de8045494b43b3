// A square of each extreme size, imported through File > Import and written
// by each scene writer: the faces the scene's single-precision coordinates
// hold read back from the file, and where they hold none the export says so
// instead of writing an empty object.
#include "ExportFixture.h"

#include "formats/ExportMeshes.h"
#include "formats/modExportDirectX.h"
#include "formats/modExportNFF.h"
#include "formats/modExportOBJ.h"
#include "formats/modExportRaw.h"

#include <com/Error.h>

#include <gtest/gtest.h>
#include <win/testing/ScriptedPrompt.h>

#include <cstdio>
#include <functional>

namespace formats::testing {
namespace {

struct Square {
    const char* name;
    double side, x;  // its side and the x of its first corner, in the file
};

// The square's OBJ file, its numbers to double precision.
std::string SquareObj(const Square& s) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "v %.17g 0 0\nv %.17g 0 0\nv %.17g %.17g 0\nv %.17g %.17g 0\nf 1 2 3 4\n", s.x,
                  s.x + s.side, s.x + s.side, s.side, s.x, s.side);
    return text;
}

const Square kSquares[] = {
    {"1 um", 1e-6, 0}, {"1e-12", 1e-12, 0}, {"1e-30", 1e-30, 0}, {"1 mm at 1,000 km", 1e-3, 1e6},
    {"1e30", 1e30, 0},
};

struct Writer {
    const char* extension;
    std::function<void(const std::string&, scene::clsSceneDataBase&, const scene::HierarchyTree*)>
        write;
    bool hierarchical;  // writes each group's own coordinates and transform
    // Its reader takes as numbers only those a whole number of 32 bits
    // holds: a larger coordinate is read back by the outside tool alone.
    bool longNumbers = false;
};

// Whether the file's own numbers, read in single precision as the import
// reads them, keep the square's corners apart.
bool Read(const Square& s) {
    return float(s.x) != float(s.x + s.side) && float(s.side) != 0;
}

const Writer kWriters[] = {
    {"obj",
     [](const std::string& path, scene::clsSceneDataBase& scene, const scene::HierarchyTree* tree) {
         modExportOBJ::ExportScene(path, scene, tree, true, true);
     },
     false},
    {"nff",
     [](const std::string& path, scene::clsSceneDataBase& scene, const scene::HierarchyTree* tree) {
         modExportNFF::ExportScene(path, scene, tree, false, false, false);
     },
     false, true},
    {"raw",
     [](const std::string& path, scene::clsSceneDataBase& scene, const scene::HierarchyTree* tree) {
         modExportRaw::ExportScene(path, scene, tree, false);
     },
     false, true},
    {"x",
     [](const std::string& path, scene::clsSceneDataBase& scene, const scene::HierarchyTree* tree) {
         modExportDirectX::ExportFrameHierarchy(path, scene, tree, scene.rmfScene(),
                                                {true, false, false, false});
     },
     true},
};

class ScaledSquares : public ImportSettingsTest, public ::testing::WithParamInterface<Square> {
protected:
    static std::string Text(const std::string& path) {
        std::string text;
        win::ReadFile(path, text);
        return text;
    }
    // Faces the file brings in through File > Import.
    int32_t Import(const std::string& file) {
        const size_t meshes = NewMeshes().size();
        prompts->AnswerMsgBox(win::vbOK);  // a question or a refusal, whichever comes
        TestImportHost host(scene.Get(), &tree);
        ImportThrough(host, file);
        int32_t faces = 0;
        for (size_t i = meshes; i < NewMeshes().size(); ++i)
            faces += NewMeshes()[i]->GetFaceCount();
        return faces;
    }
    // Whether the scene's coordinates keep the square's corners apart where
    // the import places it: the grid's centre (5, 0, 5) plus the file's x.
    static bool Held(const Square& s) {
        const float x = float(5 + s.x), far = float(5 + s.x + s.side);
        return x != far && float(s.side) != 0;
    }
};

TEST_P(ScaledSquares, EachWriterKeepsTheFacesTheSceneHoldsOrSaysItLeftThemOut) {
    const Square& s = GetParam();
    ASSERT_EQ(Import(Write("square.obj", SquareObj(s))), 1);
    // Every file first: what is read back joins the scene.
    std::vector<std::pair<std::string, bool>> files;  // and whether our reader reads it
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.extension);
        files.emplace_back(dir.file(std::string("out.") + w.extension),
                           !w.longNumbers || s.side < 2147483647.0);
        const bool kept = Read(s) && (w.hierarchical || Held(s));
        const size_t shown = prompts->Shown().size();
        if (!kept) prompts->AnswerMsgBox(win::vbOK);
        // The DirectX writer also says its groups got names of its own.
        if (w.hierarchical) prompts->AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK);
        const auto failure = com::ResumeNext([&] { w.write(files.back().first, *scene, &tree); });
        ASSERT_FALSE(failure) << failure->Number() << " " << failure->Description();
        std::vector<std::string> said;
        for (size_t i = shown; i < prompts->Shown().size(); ++i)
            if (prompts->Shown()[i].text.find("left out") != std::string::npos)
                said.push_back(prompts->Shown()[i].text);
        if (kept) {
            EXPECT_TRUE(said.empty()) << said.front();
        } else {
            EXPECT_EQ(said, std::vector<std::string>{ExportMeshes::FacesLeftOutText(1)});
            // No object without faces: nothing of the square is written.
            const std::string text = Text(files.back().first);
            EXPECT_EQ(text.find("\ng "), std::string::npos) << text;
            files.pop_back();
        }
    }
    for (const auto& [file, ours] : files) {
        SCOPED_TRACE(file);
        if (ours) {
            EXPECT_GE(Import(file), 1) << Text(file);
        }
        if (win::FileExists("/usr/bin/assimp")) {
            EXPECT_GE(ToolRead(file).faces, 1) << Text(file);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScaledSquares, ::testing::ValuesIn(kSquares),
                         [](const ::testing::TestParamInfo<Square>& info) {
                             return std::to_string(info.index);
                         });

}  // namespace
}  // namespace formats::testing
