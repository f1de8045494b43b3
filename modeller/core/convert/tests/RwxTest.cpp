// RenderWare scripts: the writer's files against the documented grammar and
// back through the reader; a hand-written script with nested clumps and
// transforms; damaged scripts.
#include "ConvertTestSupport.h"

#include <com/testing/RequireTool.h>
#include <convert/Readers.h>
#include <convert/Writers.h>
#include <win/Files.h>

#include <sstream>

namespace convert {
namespace {

namespace fs = std::filesystem;
using namespace convert::testing;

// The grammar the writer uses, strictly: each statement with its exact
// arguments, faces naming vertices of their own clump, blocks balanced.
// Returns "" or what is wrong and where.
std::string GrammarFault(const std::string& text) {
    // Reads line by line and returns at the first fault, so what follows a fault goes unchecked.
    std::istringstream in(text);
    // A stack with the innermost clump last, each entry counting the vertices seen so far. Closing
    // a clump pops its count, and the parent's numbering carries on where it stood.
    std::vector<int> vertices;  // per open clump
    bool model = false, ended = false;
    int n = 0;
    // The whole word must be a number: strtod has to stop at the terminating zero, so "1x" fails.
    // An empty word would also stop there, hence the separate test.
    auto isNumber = [](const std::string& s) {
        char* end = nullptr;
        std::strtod(s.c_str(), &end);
        return !s.empty() && *end == 0;
    };
    for (std::string line; std::getline(in, line);) {
        // Counted before blank and comment lines are skipped, so the number in a fault matches the
        // text.
        ++n;
        const std::string where = "line " + std::to_string(n) + ": ";
        // Cut before the line is split into words, so a comment may follow a statement without
        // counting as arguments.
        if (const size_t h = line.find('#'); h != std::string::npos) line.resize(h);
        std::istringstream words(line);
        std::vector<std::string> t;
        for (std::string w; words >> w;) t.push_back(w);
        if (t.empty()) continue;
        const std::string& k = t[0];
        // True when exactly `count` numbers run from word `from` to the end of the line;
        // numbers(1, 3) wants four words with the keyword, so a missing or extra argument fails.
        auto numbers = [&](size_t from, size_t count) {
            if (t.size() != from + count) return false;
            for (size_t i = from; i < t.size(); ++i)
                if (!isNumber(t[i])) return false;
            return true;
        };
        // Corners count from 1, and a face may name only vertices already given in its clump.
        // Needs an open clump, since vertices.back() on an empty stack is undefined; the chain
        // below reaches it only after its test for that.
        auto corners = [&](size_t from) {
            for (size_t i = from; i < t.size(); ++i) {
                const int v = std::atoi(t[i].c_str());
                if (!isNumber(t[i]) || v < 1 || v > vertices.back()) return false;
            }
            return true;
        };
        // Comes before the other checks so that a second ModelEnd or ModelBegin after the end is a
        // fault as well. Blank and comment lines have been skipped by now and may follow.
        if (ended) return where + "text after ModelEnd";
        if (k == "ModelBegin") {
            if (model) return where + "second ModelBegin";
            model = true;
        } else if (!model) {
            return where + "before ModelBegin";
        } else if (k == "ModelEnd") {
            if (!vertices.empty()) return where + "open clump at ModelEnd";
            ended = true;
        } else if (k == "ClumpBegin") {
            // A nested clump starts its own numbering from nothing; its faces can't name the
            // parent's vertices.
            vertices.push_back(0);
        } else if (k == "ClumpEnd") {
            if (vertices.empty()) return where + "ClumpEnd without ClumpBegin";
            vertices.pop_back();
        } else if (vertices.empty()) {
            // The order of the branches matters: the clump statements are dealt with above, so
            // whatever gets past this test has a clump open, and the branches below may use
            // vertices.back().
            return where + k + " outside a clump";
        } else if (k == "Vertex") {
            // Either three coordinates alone, four words in all, or coordinates, the word UV and
            // two more numbers, seven in all.
            if (!numbers(1, 3) &&
                !(t.size() == 7 && t[4] == "UV" && isNumber(t[1]) && isNumber(t[2]) &&
                  isNumber(t[3]) && isNumber(t[5]) && isNumber(t[6])))
                return where + "bad Vertex";
            ++vertices.back();
        } else if (k == "Triangle" || k == "Quad") {
            // The sizes include the keyword: four words for a triangle's three corners, five for a
            // quad's four.
            if (t.size() != (k == "Triangle" ? 4u : 5u) || !corners(1)) return where + "bad " + k;
        } else if (k == "Polygon") {
            // The stated count must match the corners that follow: "Polygon 5 1 2 4 5 3" is seven
            // words, less the keyword and the count leaves 5. Five words at least means three
            // corners or more.
            if (t.size() < 5 || std::atoi(t[1].c_str()) != static_cast<int>(t.size() - 2) ||
                !corners(2))
                return where + "bad Polygon";
        } else if (k == "Color") {
            if (!numbers(1, 3)) return where + "bad Color";
        } else if (k == "Surface") {
            if (!numbers(1, 3)) return where + "bad Surface";
        } else if (k == "Opacity") {
            if (!numbers(1, 1)) return where + "bad Opacity";
        } else if (k == "Texture") {
            // The picture is named without its extension, so a dot anywhere in the name is a
            // fault.
            if (t.size() != 2 || t[1].find('.') != std::string::npos) return where + "bad Texture";
        } else {
            // Strict on purpose of the test: a statement newly added to the writer needs its
            // branch above, or the written scripts fail here.
            return where + "unknown statement " + k;
        }
    }
    // Without ModelEnd the text was cut short, even if each line in it was right.
    return ended ? "" : "no ModelEnd";
}

TEST(Rwx, WrittenScriptsFollowTheGrammarAndReadBack) {
    REQUIRE_OUTSIDE(fs::exists(kSpider), "assimp-testmodels");
    const fs::path folder = FreshFolder("rwx");
    // Every source goes out through WriteRwx, past GrammarFault and back through ReadRwx. The
    // grammar check stands apart from the reader, so a mistake that writer and reader share can
    // still show.
    for (const fs::path& source : ExportSources(folder)) {
        SCOPED_TRACE(source.string());
        const Model model = LoadObj(source);
        const fs::path out = folder / (source.stem().string() + ".rwx");
        ASSERT_TRUE(WriteRwx(model, out.string()));
        std::string text;
        ASSERT_TRUE(win::ReadFile(out.string(), text));
        EXPECT_EQ(GrammarFault(text), "");
        const Model back = ReadRwx(out.string());
        EXPECT_EQ(back.objects.size(), model.objects.size());
        EXPECT_EQ(Triangles(back), Triangles(model));
        // Stops at the shorter list: the EXPECT on the sizes lets the test go on when they differ,
        // and indexing past the end would be undefined.
        for (size_t i = 0; i < std::min(back.objects.size(), model.objects.size()); ++i)
            EXPECT_EQ(back.objects[i].name, model.objects[i].name);
        Vec3 lo{}, hi{}, blo{}, bhi{};
        Bounds(model, lo, hi);
        Bounds(back, blo, bhi);
        // The tolerance grows with the model's diagonal, so a large model isn't failed for the
        // digits its script rounds away.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(bhi[i], hi[i], 1e-4 * Diagonal(lo, hi));
        size_t textured = 0, backTextured = 0;
        for (const Material& m : model.materials) textured += !m.texture.empty();
        for (const Material& m : back.materials) backTextured += !m.texture.empty();
        // Compares whether there are textures at all, not how many materials carry one.
        EXPECT_EQ(backTextured > 0, textured > 0);
    }
    fs::remove_all(folder);
}

TEST(Rwx, HandWrittenNestedClumpsAndTransforms) {
    const fs::path folder = FreshFolder("rwx-hand");
    WriteText(folder / "bark.jpg", "not really a picture");
    // The script mixes "modelbegin" with "ClumpEnd", so keywords have to match in any letter case.
    // "Texture bark" leaves the extension to be found from the file beside it, and LightSampling
    // must pass without a refusal.
    WriteText(folder / "tree.rwx", R"(modelbegin
# a tree: trunk, and a crown moved up and turned within it
ClumpBegin
  Color 0.5 0.3 0.1
  Surface 0.2 0.6 0.1
  Texture bark
  Vertex 0 0 0 UV 0 1
  Vertex 1 0 0 UV 1 1
  Vertex 1 2 0 UV 1 0
  Vertex 0 2 0 UV 0 0
  Quad 1 2 3 4
  ClumpBegin
    Translate 0 3 0
    Rotate 0 1 0 90
    Color 0 0.8 0
    Opacity 0.5
    Texture NULL
    Vertex 1 0 0
    Vertex 0 1 0
    Vertex 0 0 1
    Triangle 1 2 3
    TransformBegin
      Scale 2 2 2
      Vertex 1 1 1
    TransformEnd
    Vertex 1 1 1
    Polygon 5 1 2 4 5 3
    LightSampling Vertex
  ClumpEnd
  Triangle 1 3 4
ClumpEnd
ModelEnd
)");
    const Model m = ReadRwx((folder / "tree.rwx").string());
    ASSERT_EQ(m.objects.size(), 2u);
    const Object& trunk = m.objects[0];
    const Object& crown = m.objects[1];
    // The quad comes before the nested clump and the triangle after it. That triangle's 1 3 4 are
    // the trunk's vertices again, so the trunk's numbering has to survive the crown.
    EXPECT_EQ(trunk.faces.size(), 2u);
    EXPECT_EQ(trunk.faces[0].uvs.size(), 4u);
    // Scripts count V from the picture's top: the top corners (V 0) come in
    // at the model's V 1, the picture standing upright as in OBJ.
    ASSERT_EQ(trunk.uvs.size(), 4u);
    // The first vertex has V 1 in the script and comes in at 1 - 1 = 0; the third has V 0 and
    // comes in at 1.
    EXPECT_EQ(trunk.uvs[0], (Vec2{0, 0}));
    EXPECT_EQ(trunk.uvs[2], (Vec2{1, 1}));
    // And they go out the script's way round again.
    ASSERT_TRUE(WriteRwx(m, (folder / "again.rwx").string()));
    std::string again;
    ASSERT_TRUE(win::ReadFile((folder / "again.rwx").string(), again));
    // V is turned over once on reading and once on writing: 1 becomes 0 and goes out as 1. Turning
    // it in only one of the two would fail here.
    EXPECT_NE(again.find("Vertex 0 0 0 UV 0 1\n"), std::string::npos) << again;
    EXPECT_NE(again.find("Vertex 0 2 0 UV 0 0\n"), std::string::npos) << again;
    ASSERT_EQ(crown.faces.size(), 2u);
    EXPECT_EQ(crown.faces[1].points.size(), 5u);
    // (1,0,0) turned a quarter about y is (0,0,-1), then moved up 3.
    const Vec3 p = crown.points[crown.faces[0].points[0]];
    EXPECT_NEAR(p[0], 0, 1e-9);
    EXPECT_NEAR(p[1], 3, 1e-9);
    EXPECT_NEAR(p[2], -1, 1e-9);
    // The scaled vertex, and the one after TransformEnd back at scale 1.
    EXPECT_NEAR(crown.points[3][1], 5, 1e-9);
    // Turning about y leaves heights alone, so the fourth vertex stands at 1 * 2 + 3 = 5 and the
    // fifth at 1 + 3 = 4. Scaling after the move would have put the fourth at (1 + 3) * 2 = 8.
    EXPECT_NEAR(crown.points[4][1], 4, 1e-9);
    const Material& bark = m.materials[trunk.faces[0].material];
    EXPECT_EQ(bark.texture, "bark.jpg");
    // The diffuse colour is the script's Color as given, not multiplied by the Surface
    // coefficients.
    EXPECT_EQ(bark.diffuse, (Vec3{0.5, 0.3, 0.1}));
    const Material& leaves = m.materials[crown.faces[0].material];
    // "Texture NULL" ends the texture; without it the crown would be expected to keep the bark set
    // in the clump around it.
    EXPECT_EQ(leaves.texture, "");
    // The script gives opacity and the material holds transparency, 1 - 0.5.
    EXPECT_DOUBLE_EQ(leaves.transparency, 0.5);
    fs::remove_all(folder);
}

// Pictures beside a script in other letters than it names them, as the
// writer's own textured exports of 3D Studio files store them.
TEST(Rwx, TexturesAreFoundInAnyLetterCase) {
    const fs::path folder = FreshFolder("rwx-case");
    struct Case {
        const char* stored;  // the picture's file beside the script
        const char* named;   // what the script says
    };
    // The pairs differ in the letters of the name, of the extension or of both, and the extension
    // itself varies, as the script never states it.
    for (const Case c : {Case{"WOOD.TGA", "WOOD"}, Case{"WOOD.GIF", "wood"},
                         Case{"Wood.Jpg", "wood"}, Case{"wood.png", "WOOD"}}) {
        // Emptied for each case: a WOOD.TGA left from the first would match the later names as
        // well, and which picture was found would be unclear.
        fs::remove_all(folder);
        fs::create_directories(folder);
        WriteText(folder / c.stored, "not really a picture");
        WriteText(folder / "box.rwx", std::string("ModelBegin\nClumpBegin\nTexture ") + c.named +
                                          "\nVertex 0 0 0 UV 0 0\nVertex 1 0 0 UV 1 0\n"
                                          "Vertex 0 1 0 UV 0 1\nTriangle 1 2 3\nClumpEnd\n"
                                          "ModelEnd\n");
        const Model m = ReadRwx((folder / "box.rwx").string());
        ASSERT_EQ(m.materials.size(), 1u) << c.stored;
        // The material takes the name as the file is stored, not as the script spells it, so that
        // it opens where file names are case-sensitive.
        EXPECT_EQ(m.materials[0].texture, c.stored);
        EXPECT_TRUE(fs::is_regular_file(fs::path(m.textureFolder) / m.materials[0].texture));
    }
    fs::remove_all(folder);
}

TEST(Rwx, DamagedScriptsGetAReasonNotACrash) {
    const fs::path folder = FreshFolder("rwx-bad");
    // Ten thousand clumps opened and none closed: a reader that calls itself for each clump
    // without a limit could run out of stack here.
    std::string deep = "ModelBegin\n";
    for (int i = 0; i < 10000; ++i) deep += "ClumpBegin\n";
    // Three good vertices with the clump and the model still open. Each case adds its own ending,
    // so "truncated" is a valid face that lacks only ClumpEnd and ModelEnd.
    const std::string tri = "ModelBegin\nClumpBegin\nVertex 0 0 0\nVertex 1 0 0\nVertex 0 1 0\n";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"no faces and no ModelBegin", "ClumpBegin\nClumpEnd\n"},
        {"truncated", tri + "Triangle 1 2 3\n"},
        {"truncated face", tri + "Triangle 1 2\nClumpEnd\nModelEnd\n"},
        {"index out of range", tri + "Triangle 1 2 4\nClumpEnd\nModelEnd\n"},
        {"index zero", tri + "Triangle 0 1 2\nClumpEnd\nModelEnd\n"},
        {"huge polygon count", tri + "Polygon 2147483647 1 2 3\nClumpEnd\nModelEnd\n"},
        {"polygon count short", tri + "Polygon 4 1 2 3\nClumpEnd\nModelEnd\n"},
        {"bad number", tri + "Vertex 1 x 2\nClumpEnd\nModelEnd\n"},
        {"unbalanced clump", tri + "Triangle 1 2 3\nClumpEnd\nClumpEnd\nModelEnd\n"},
        {"unbalanced transform", tri + "TransformEnd\nClumpEnd\nModelEnd\n"},
        {"deep nesting", deep},
        {"no faces", "ModelBegin\nClumpBegin\nFoo bar\nClumpEnd\nModelEnd\n"},
        {"after end", tri + "Triangle 1 2 3\nClumpEnd\nModelEnd\nClumpBegin\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(folder / "bad.rwx", c.text);
        // Only BadFile is caught, so any other exception escapes and fails the test. ADD_FAILURE
        // doesn't throw, and the remaining cases still run.
        try {
            ReadRwx((folder / "bad.rwx").string());
            ADD_FAILURE() << "read without complaint";
        } catch (const BadFile& e) {
            EXPECT_STRNE(e.what(), "");
        }
    }
    // Every cut of a good file reads or is refused, never worse.
    const fs::path good = folder / "good.rwx";
    for (const auto& c : cases) {
        // Cuts at every seventh byte, starting with the empty file. The limit of 4000 is for the
        // deep nesting, whose text is 110,011 bytes long; it gets 572 cuts instead of thousands.
        for (size_t cut = 0; cut < c.text.size() && cut < 4000; cut += 7) {
            WriteText(good, c.text.substr(0, cut));
            try {
                ReadRwx(good.string());
            } catch (const BadFile&) {
            }
        }
    }
    fs::remove_all(folder);
}

// Scripts as other programs and people write them: prototypes, primitives,
// no ModelBegin, any line ends.
TEST(Rwx, ScriptsOtherProgramsWrite) {
    const fs::path folder = FreshFolder("rwx-others");
    // One side of a unit cube, the one at z = 0.5, with the origin at the cube's centre so that
    // turning it about an axis gives the other sides.
    const std::string side =
        "ProtoBegin side\nVertex -0.5 -0.5 0.5 UV 0 1\nVertex 0.5 -0.5 0.5 UV 1 1\n"
        "Vertex 0.5 0.5 0.5 UV 1 0\nVertex -0.5 0.5 0.5 UV 0 0\nQuad 1 2 3 4\nProtoEnd\n";
    // Turns add up between instances: four quarter turns about y place four sides and come back to
    // the start, then a quarter about x places the fifth and a half turn more the sixth. The
    // triangle is the seventh face; on the clump's own three points at the origin it has no area,
    // whereas on the first instance's corners it would double part of a side.
    const std::string cube = side +
                             "ClumpBegin\nProtoInstance side\nRotate 0 1 0 90\nProtoInstance "
                             "side\nRotate 0 1 0 90\nProtoInstance side\nRotate 0 1 0 90\n"
                             "ProtoInstance side\nRotate 0 1 0 90\nRotate 1 0 0 90\n"
                             "ProtoInstance side\nRotate 1 0 0 180\nProtoInstance side\n"
                             "Vertex 0 0 0\nVertex 0 0 0\nVertex 0 0 0\nTriangle 1 2 3\nClumpEnd\n";
    const std::string tri = "Vertex 0 0 0\nVertex 1 0 0\nVertex 0 1 0\nTriangle 1 2 3\n";
    // `end` may be more than one character, so "\n" can become "\r\n" as well as a lone "\r".
    auto lineEnds = [](std::string text, const char* end) {
        std::string out;
        for (const char c : text) out += c == '\n' ? std::string(end) : std::string(1, c);
        return out;
    };
    const struct {
        const char* name;
        std::string text;
        // Counts polygons, not triangles: the cone is 8 sides and a base, 9, the cylinder 16 sides
        // and two ends, 18, and the disc a single face.
        size_t faces;
        Vec3 low, high;
        // True unless a case says otherwise; the lone triangle, the disc and the hemisphere, which
        // has no base, are open.
        bool closed = true;
    } cases[] = {
        {"prototypes",
         "ModelBegin\n" + cube + "ModelEnd\n",
         7,
         {-0.5, -0.5, -0.5},
         {0.5, 0.5, 0.5}},
        {"no ModelBegin", cube, 7, {-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5}},
        {"no ModelBegin and no clump", tri, 1, {0, 0, 0}, {1, 1, 0}, false},
        {"cr line ends",
         lineEnds("ModelBegin\n# made elsewhere\n" + cube + "ModelEnd\n", "\r"),
         7,
         {-0.5, -0.5, -0.5},
         {0.5, 0.5, 0.5}},
        {"crlf line ends",
         lineEnds("ModelBegin\n" + cube + "ModelEnd\n", "\r\n"),
         7,
         {-0.5, -0.5, -0.5},
         {0.5, 0.5, 0.5}},
        {"block", "ClumpBegin\nBlock 1 2 3\nClumpEnd\n", 6, {-0.5, -1, -1.5}, {0.5, 1, 1.5}},
        {"cone", "ClumpBegin\nCone 2 1 8\nClumpEnd\n", 9, {-1, 0, -1}, {1, 2, 1}},
        {"cylinder", "ClumpBegin\nCylinder 2 1 0.5 16\nClumpEnd\n", 18, {-1, 0, -1}, {1, 2, 1}},
        {"disc",
         "ClumpBegin\nTranslate 0 1 0\nDisc 1 0.5 8\nClumpEnd\n",
         1,
         {-0.5, 2, -0.5},
         {0.5, 2, 0.5},
         false},
        {"sphere", "ClumpBegin\nSphere 1 2\nClumpEnd\n", 32, {-1, -1, -1}, {1, 1, 1}},
        {"hemisphere", "ClumpBegin\nHemisphere 1 2\nClumpEnd\n", 16, {-1, 0, -1}, {1, 1, 1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(folder / "model.rwx", c.text);
        Model m;
        try {
            m = ReadRwx((folder / "model.rwx").string());
        } catch (const BadFile& e) {
            ADD_FAILURE() << e.what();
            // No model was read, so comparing its shape would only add failures that hide the
            // reason.
            continue;
        }
        ExpectShape(m, c.faces, c.low, c.high, c.closed);
    }
    // Every cut of these files reads or is refused, never worse.
    for (const auto& c : cases) ReadsOrRefusesEveryCut(folder / "cut.rwx", c.text, ReadRwx);
    fs::remove_all(folder);
}

// Scripts built to exhaust the reader or overflow its numbers: each
// refused with its reason and line.
TEST(Rwx, ExtremeScriptsAreRefusedWithTheirReason) {
    const fs::path folder = FreshFolder("rwx-extreme");
    // Each prototype places the one before it sixteen times: 16^10 vertices.
    std::string protos = "ProtoBegin p0\nVertex 0 0 0\nProtoEnd\n";
    // Every prototype names only the one defined just before it, so nothing is undefined or refers
    // to itself. The size is the only thing wrong: 186 short lines ask for about 1.1 million
    // million vertices.
    for (int i = 1; i <= 10; ++i) {
        protos += "ProtoBegin p" + std::to_string(i) + "\n";
        for (int k = 0; k < 16; ++k) protos += "ProtoInstance p" + std::to_string(i - 1) + "\n";
        protos += "ProtoEnd\n";
    }
    protos += "ClumpBegin\nProtoInstance p10\nClumpEnd\n";
    // `reason` is the part of the message that must appear, with its line where the case is about
    // one. The second Scale would make 1e600, past a double, and is refused before any vertex. In
    // the single-precision case 1e29 * 1e10 + 1e30 is about 1e39, past the limit near 3.4e38,
    // while the vertex before it at 1e30 is still in range. The empty line between two "\r"
    // counts, which puts the triangle on the fourth line.
    const struct {
        const char* name;
        std::string text, reason;
    } cases[] = {
        {"prototypes", protos, "expand past"},
        {"undefined prototype", "ClumpBegin\nProtoInstance none\nClumpEnd\n",
         "line 2: ProtoInstance of an undefined prototype"},
        {"prototype not ended", "ProtoBegin a\nVertex 0 0 0\n", "no ProtoEnd"},
        {"scale past the range",
         "ClumpBegin\nScale 1e300 1e300 1e300\nScale 1e300 1 1\nVertex 1 0 0\nClumpEnd\n",
         "line 3: the transforms grow past"},
        {"translation past the range",
         "ClumpBegin\nTranslate 1e308 0 0\nVertex 0 0 0\nVertex 1e308 0 0\nClumpEnd\n",
         "line 3: the transforms take a point past"},
        // A scene holds single precision: a point past its range is refused
        // at the first vertex that lies there.
        {"translation past a scene's range",
         "ClumpBegin\nTranslate 1e30 0 0\nVertex 0 0 0\nScale 1e10 1 1\nVertex 1e29 0 "
         "0\nClumpEnd\n",
         "line 5: the transforms take a point past"},
        {"cr line ends keep their numbers",
         "ClumpBegin\rVertex 0 0 0\r\rTriangle 1 2 3\rClumpEnd\r", "line 4: a face names vertex 2"},
        // A long word is quoted by its first few dozen characters.
        {"a long word for a number", "ClumpBegin\nVertex 1 " + std::string(300, 'x') + " 0\n",
         "line 2: \"" + std::string(40, 'x') + "…\" is not a number"},
        {"a long prototype name", "ClumpBegin\nProtoInstance " + std::string(300, 'p') + "\n",
         "undefined prototype \"" + std::string(40, 'p') + "…\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(folder / "bad.rwx", c.text);
        try {
            ReadRwx((folder / "bad.rwx").string());
            ADD_FAILURE() << "read without complaint";
        } catch (const BadFile& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            // Counted in bytes. A word of 300 letters quoted whole would break this limit, so it
            // holds the excerpt to its length even where `reason` matches only part of the
            // message.
            EXPECT_LT(std::string(e.what()).size(), 120u) << e.what();
        }
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace convert
