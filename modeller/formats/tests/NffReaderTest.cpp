/*
 * Checks the WorldToolKit NFF reader on small texts written to disk, for what it accepts and how
 * it turns a file down. There are two ways to fail: a file of the wrong kind or header returns
 * with read false and a refusal text, while damage inside the body throws a com::Error with a
 * number and the line. One test carries the parsed objects on into the scene, and one uses a
 * packaged model.
 */
#include "ImportFixture.h"

#include "formats/modImportNFF.h"

#include <ZintraSG/ZintraFace2.h>
#include <com/Error.h>
#include <rm/Math.h>

#include <gtest/gtest.h>

namespace formats::testing {
namespace {

// Two triangles over four shared vertices, with extras the reader has to step over: rgb after a
// vertex, and both, rot, trans, id7, -x and mirror after a colour. The name and the vertex count
// share a line here; other texts put them on separate lines.
constexpr const char* kSquare =
    "Square 4\n"
    "0 0 0 norm 0 0 1 uv 0 0\n1 0 0 norm 0 0 1 uv 1 0 rgb 5\n"
    "1 1 0 norm 0 0 1 uv 1 1\n0 1 0 norm 0 0 1 uv 0 1\n"
    "2\n3 0 1 2 0xf00 both rot 45 _t_brick.bmp\n"
    "3 0 2 3 0xff0000 trans 1 2 id7 -x mirror\n";

using NffReader = ImportTest;

TEST_F(NffReader, VersionsAndHeader) {
    // A missing version line is accepted, and so are 2.0 and 2.1. Version 2.2 reads nothing and
    // shows a message box, whereas a bare 2 or an upper-case NFF reads nothing without one.
    const struct {
        std::string text;
        size_t objects;
        bool message;
    } cases[] = {
        {std::string("nff\nversion 2.0\nviewpos 0 0 1\nviewdir 0 0 -1\n") + kSquare, 1, false},
        {std::string("nff\nversion 2.1\n") + kSquare, 1, false},
        {std::string("nff\n") + kSquare, 1, false},
        {std::string("nff\nversion 2.2\n") + kSquare, 0, true},
        {std::string("nff\nversion 2\n") + kSquare, 0, false},
        {std::string("NFF\n") + kSquare, 0, false},
    };
    for (const auto& c : cases) {
        // Shown dialogs pile up over the loop, so each case looks at the growth and not at the
        // total.
        const size_t shown = prompts->Shown().size();
        if (c.message) prompts->AnswerMsgBox(win::vbOK);
        const auto file = modImportNFF::ReadFile(Write("v.nff", c.text), false, false);
        EXPECT_EQ(file.objects.size(), c.objects) << c.text;
        ASSERT_EQ(prompts->Shown().size() - shown, c.message ? 1u : 0u) << c.text;
        if (c.message) {
            EXPECT_EQ(prompts->Shown().back().text, modImportNFF::kVersionMessage);
        }
    }
}

TEST_F(NffReader, PolygonsColoursTexturesAndNormals) {
    // Next stands on a single line, which shows that values are read one after another and line
    // breaks do not matter to the layout. The last argument asks for reversed corners.
    const auto file = modImportNFF::ReadFile(Write("s.nff", std::string("nff\n") + kSquare +
                                                                "Next 3 0 0 0 1 0 0 0 1 0 1 "
                                                                "3 0 1 2 0x00ff00\n"),
                                             false, true);
    ASSERT_EQ(file.objects.size(), 2u);
    const auto& square = file.objects[0];
    EXPECT_EQ(square.normals.size(), 4u);
    ASSERT_EQ(square.polygons.size(), 2u);
    // In a three-digit colour each digit is the high half of its byte: f becomes 0xf0, which is
    // 240, not 255. The six-digit form gives the full 255.
    EXPECT_EQ(square.polygons[0].colour, rm::CreateColorRGB(240 / 255.0f, 0, 0));
    EXPECT_EQ(square.polygons[1].colour, 0xFFFF0000u);
    EXPECT_EQ(square.polygons[0].texture, "brick.bmp");
    EXPECT_EQ(square.polygons[0].corners, (std::vector<int32_t>{2, 1, 0}));  // reversed
    EXPECT_EQ(file.objects[1].name, "Next");

    // Into the scene: colours per face, coordinates as read.
    ImportTarget target = Target(dir.file("s.nff"));
    MakeImportGroup(target);
    modImportNFF::AddObjects(file, target);
    ASSERT_EQ(NewMeshes().size(), 2u);
    com::Ref<ZintraSG::ZintraFace2> face;
    NewMeshes()[0]->GetFace(0, face);
    EXPECT_EQ(uint32_t(face->GetColor()), square.polygons[0].colour);
    float u = 0, v = 0;
    face->GetTextureCoordinates(0, u, v);  // vertex 2
    EXPECT_FLOAT_EQ(u, 1.0f);
    EXPECT_FLOAT_EQ(v, 1.0f);
    EXPECT_EQ(MeshNames(), (std::vector<std::string>{"Square", "Next"}));
}

TEST_F(NffReader, DamagedFilesAreRefused) {
    // All but the vertex count case vary one sound triangle: A, 3 vertices, 1 polygon, then 3
    // corners 0 1 2 and a colour. 2147483648 is one more than a signed 32-bit integer holds.
    // 2147483647 still fits, but the file has nowhere near that many vertices, so a count must be
    // refused even when it is in range.
    const char* cases[] = {
        "nff\nA 3 0 0 0 1 0 0 0 1 0 1 3 0 1 3 0xfff\n",             // index beyond
        "nff\nA 3 0 0 0 1 0 0 0 1 0 1 3 0 1 -1 0xfff\n",            // negative index
        "nff\nA 3 0 0 0 1 0 0 0 1 0 2147483648 3 0 1 2 0xfff\n",    // polygon count
        "nff\nA 2147483647 0 0 0\n",                                // vertex count
        "nff\nA 3 0 0 0 1 0 0 0 1 0 1 2147483648 0 1 2 0xfff\n",    // corner count
        "nff\nA 3 0 0 0 norm 0 0 1 1 0 0 0 1 0 1 3 0 1 2 0xfff\n",  // some normals
        "nff\nA 3 0 0 0 1 0 0 0 1 0 1 3 0 1 2 0xggg\n",             // colour
        "nff\nA 3 0 0 0 1 0 0 0 1 0 1 3 0 1 2\n",                   // no colour
        "nff\nA 3 0 0 0 1 0 0 0 1 0 1 3 0 1 2 0xfff _t_x.bmp\n",    // no uv
        "nff\nA 3 0 0 0 1 0 0 0 1\n",                               // ends early
    };
    for (const char* text : cases) {
        try {
            modImportNFF::ReadFile(Write("bad.nff", text), false, false);
            // Reached only when the read returns instead of throwing.
            ADD_FAILURE() << text;
        } catch (const com::Error& e) {
            EXPECT_EQ(e.Number(), 321) << text << e.Description();
        }
    }
}

// Each refusal names the line it met, and echoes damaged bytes escaped.
TEST_F(NffReader, RefusalsNameTheirLine) {
    const struct {
        const char* text;
        int32_t error;
        const char* said;
    } cases[] = {
        {"nff\nA\n3\n0 0 0\n1 0 zero\n0 1 0\n1\n3 0 1 2 0xfff\n", 13,
         "'zero' is no number (line 5)"},
        {"nff\nA 3\n0 0 0\n1 0 0\n0 1 0\n1\n3 0 1 2 0x\x01\xff\n", 321,
         "'0x\\x01\\xFF' is no colour (line 7)"},
        {"nff\nA 3\n0 0 0\n1 0 0\n0 1 0\n1\n3 0 1 9 0xfff\n", 321,
         "'9' is no vertex index the file can hold (line 7)"},
        {"nff\nA 3\n0 0 0\n1 0 0\n0 1 0\n1\n3 0 1 2\n", 321, "a polygon of 'A' has no colour (line 7)"},
    };
    for (const auto& c : cases) {
        try {
            modImportNFF::ReadFile(Write("bad.nff", c.text), false, false);
            ADD_FAILURE() << c.text;
        } catch (const com::Error& e) {
            EXPECT_EQ(e.Number(), c.error) << c.text;
            EXPECT_NE(e.Description().find(c.said), std::string::npos) << e.Description();
        }
    }
}

// The ray-tracing format of the same extension is no WorldToolKit file.
TEST_F(NffReader, RayTracingFilesReadNothing) {
    const std::string file = Model("NFF/NFF/cone.nff");
    REQUIRE_MODEL(file);
    const auto read = modImportNFF::ReadFile(file, false, false);
    // The refusal comes back as data; nothing is thrown.
    EXPECT_TRUE(read.objects.empty());
    EXPECT_EQ(read.refusal, modImportNFF::kHainesMessage);
}

// A file that is not read says why: the dialect it is in when it is the
// ray-tracing one, else that it is no WorldToolKit file.
TEST_F(NffReader, FilesNotReadSayWhy) {
    // One sphere line or one pp polygon is enough to recognise the ray-tracing dialect. The word
    // solid also begins with s but must not pass for a sphere. A lone nff line has the right
    // header and no objects, so it gets a message of its own.
    const struct {
        const char* text;
        const char* refusal;
    } cases[] = {
        {"# a ray-tracing scene\nv\nfrom 0 0 5\nat 0 0 0\nup 0 1 0\nangle 40\nhither 1\n"
         "resolution 64 64\nb 0 0 0\nl 1 1 1\nf 1 0 0 0.5 0.5 10 0 1\ns 0 0 0 1\n"
         "p 3\n0 0 0\n1 0 0\n0 1 0\n",
         modImportNFF::kHainesMessage},
        {"s 0 0 0 1\n", modImportNFF::kHainesMessage},
        {"pp 3\n0 0 0 0 0 1\n1 0 0 0 0 1\n0 1 0 0 0 1\n", modImportNFF::kHainesMessage},
        {"solid cube\nfacet normal 0 0 1\n", modImportNFF::kNotNffMessage},
        {"", modImportNFF::kNotNffMessage},
        {"nff\n", modImportNFF::kEmptyMessage},
        {"nff\nversion 2\nSquare 1 0 0 0 0\n", modImportNFF::kHeaderMessage},
    };
    for (const auto& c : cases) {
        const auto file = modImportNFF::ReadFile(Write("n.nff", c.text), false, false);
        EXPECT_FALSE(file.read) << c.text;
        EXPECT_EQ(file.refusal, c.refusal) << c.text;
    }
    // A file that was read leaves the refusal empty.
    EXPECT_EQ(modImportNFF::ReadFile(Write("s.nff", std::string("nff\n") + kSquare), false, false)
                  .refusal,
              "");
}

}  // namespace
}  // namespace formats::testing
