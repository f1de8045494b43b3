// 3D Studio ASCII files against a strict reader of the format's grammar.
#include "ConvertTestSupport.h"

#include <com/testing/RequireTool.h>
#include <convert/Writers.h>
#include <win/Files.h>

#include <cstdio>
#include <sstream>

namespace convert {
namespace {

namespace fs = std::filesystem;
using namespace convert::testing;

// Checks the ASC writer by a round trip: each sample model is written, parsed back line by line,
// then compared with the model by object names, triangle count and bounding box. The parser and
// its two lambdas share the current line and its number, so each check applies to the line fetched
// last. A parse error travels as an exception, which the test turns into a failure naming the
// line.
struct AscMesh {
    std::string name;
    std::vector<Vec3> points;  // back in the model's Y-up axes
    size_t faces = 0;
};

// Reads the file strictly: every line in its place and form, counts as
// declared, face corners in range. Throws what is wrong.
std::vector<AscMesh> ReadAscStrictly(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    // Skips blank lines but counts them, so reported numbers match the file. After a true result
    // the line is never empty, which the calls of line.back() rely on. Only the search for another
    // object passes false, as the file may end there.
    auto next = [&](bool required = true) {
        while (std::getline(in, line)) {
            ++n;
            if (!line.empty()) return true;
        }
        if (required) throw std::runtime_error("unexpected end of file");
        return false;
    };
    auto fail = [&](const std::string& what) {
        throw std::runtime_error("line " + std::to_string(n) + ": " + what + ": " + line);
    };
    next();
    float r, g, b;
    if (std::sscanf(line.c_str(), "Ambient light color: Red=%f Green=%f Blue=%f", &r, &g, &b) != 3)
        fail("ambient light");
    std::vector<AscMesh> meshes;
    while (next(false)) {
        AscMesh mesh;
        if (line.rfind("Named object: \"", 0) != 0 || line.back() != '"') fail("named object");
        // The prefix with its opening quote is 15 characters, and the closing quote makes 16: for
        // an object called Box the line has 19, leaving 3 for the name.
        mesh.name = line.substr(15, line.size() - 16);
        next();
        unsigned nv = 0, nf = 0;
        if (std::sscanf(line.c_str(), "Tri-mesh, Vertices: %u Faces: %u", &nv, &nf) != 2)
            fail("tri-mesh");
        next();
        // This optional line decides the form of all the mesh's vertex lines: with it, each must
        // carry U and V.
        const bool mapped = line == "Mapped";
        if (mapped) next();
        if (line != "Vertex list:") fail("vertex list");
        for (unsigned i = 0; i < nv; ++i) {
            next();
            unsigned index;
            float x, y, z, u, v;
            // %n stores how many characters were read and isn't counted in sscanf's result, so
            // comparing it with the line's length rejects trailing text.
            int used = 0;
            const int got = mapped
                                ? std::sscanf(line.c_str(), "Vertex %u: X:%f Y:%f Z:%f U:%f V:%f%n",
                                              &index, &x, &y, &z, &u, &v, &used)
                                : std::sscanf(line.c_str(), "Vertex %u: X:%f Y:%f Z:%f%n", &index,
                                              &x, &y, &z, &used);
            if (got != (mapped ? 6 : 4) || index != i || used != static_cast<int>(line.size()))
                fail("vertex");
            // Undoes the file's Z-up axes: X:1 Y:-3 Z:2 comes back as (1, 2, 3).
            mesh.points.push_back({x, z, -y});
        }
        next();
        if (line != "Face list:") fail("face list");
        for (unsigned i = 0; i < nf; ++i) {
            next();
            unsigned index, a, b2, c, ab, bc, ca;
            int used = 0;
            // The count is tested first, so the values are looked at only when all seven were
            // read. Corners count from 0, hence the limit nv.
            if (std::sscanf(line.c_str(), "Face %u: A:%u B:%u C:%u AB:%u BC:%u CA:%u%n", &index, &a,
                            &b2, &c, &ab, &bc, &ca, &used) != 7 ||
                index != i || used != static_cast<int>(line.size()) || a >= nv || b2 >= nv ||
                c >= nv || ab > 1 || bc > 1 || ca > 1)
                fail("face");
            next();
            if (line.rfind("Material:\"", 0) != 0 || line.back() != '"') fail("material");
            next();
            if (line != "Smoothing:  1") fail("smoothing");
            ++mesh.faces;
        }
        meshes.push_back(std::move(mesh));
    }
    return meshes;
}

TEST(Asc, WrittenFilesFollowTheGrammar) {
    REQUIRE_OUTSIDE(fs::exists(kSpider), "assimp-testmodels");
    const fs::path folder = FreshFolder("asc");
    for (const fs::path& source : ExportSources(folder)) {
        SCOPED_TRACE(source.string());
        const Model model = LoadObj(source);
        const fs::path out = folder / (source.stem().string() + ".asc");
        ASSERT_TRUE(WriteAsc(model, out.string()));
        std::string text;
        ASSERT_TRUE(win::ReadFile(out.string(), text));
        std::vector<AscMesh> meshes;
        try {
            meshes = ReadAscStrictly(text);
        } catch (const std::runtime_error& e) {
            FAIL() << e.what();
        }
        // Must stop the test on a mismatch, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(meshes.size(), model.objects.size());
        size_t faces = 0;
        Vec3 lo{}, hi{};
        Bounds(model, lo, hi);
        for (size_t i = 0; i < meshes.size(); ++i) {
            EXPECT_EQ(meshes[i].name, model.objects[i].name);
            faces += meshes[i].faces;
            // The slack is a ten-thousandth of the box's diagonal, about 0.0014 for the grid.
            // Swapped axes would show there: the grid is 10 deep but only about 0.4 high.
            for (const Vec3& p : meshes[i].points)
                for (int c = 0; c < 3; ++c) {
                    EXPECT_GE(p[c], lo[c] - 1e-4 * Diagonal(lo, hi));
                    EXPECT_LE(p[c], hi[c] + 1e-4 * Diagonal(lo, hi));
                }
        }
        EXPECT_EQ(faces, SolidTriangles(model));
    }
    // A fatal check above returns before this, leaving the written files in place.
    fs::remove_all(folder);
}

}  // namespace
}  // namespace convert
