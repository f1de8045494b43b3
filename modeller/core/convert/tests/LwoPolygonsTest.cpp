// LightWave polygons checked against the points they name before the model
// library reads them: a corner past its points, or a polygon that runs past
// its chunk, is refused with the polygon, its layer and the point.
#include <convert/FromLibrary.h>
#include <convert/LwoPolygons.h>
#include <convert/ShownFaces.h>
#include <convert/testing/LwoFiles.h>

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <assimp/Importer.hpp>

#include <algorithm>

namespace convert {
namespace {

using namespace convert::testing;

std::string Times(size_t n, const std::string& bytes) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += bytes;
    return out;
}

std::vector<Vec3> Square() {
    return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
}

// An LWO2 file of the chunks after its type.
std::string Lwo2Of(const std::string& chunks) {
    return Chunk("FORM", "LWO2" + chunks);
}
std::string Layer() {
    return Chunk("LAYR", U2(0) + U2(0) + Vec({0, 0, 0}) + S0(""));
}
// A layer with its number, name and, unless -1, its parent's number.
std::string Layer(uint32_t number, const std::string& name, int parent = -1) {
    return Chunk("LAYR", U2(number) + U2(0) + Vec({0, 0, 0}) + S0(name) +
                             (parent < 0 ? "" : U2(uint32_t(parent))));
}
// LWO2 faces of the given corners each, two-byte indices.
std::string Faces(const std::vector<std::vector<uint32_t>>& faces) {
    std::string data = "FACE";
    for (const auto& f : faces) {
        data += U2(uint32_t(f.size()));
        for (const uint32_t k : f) data += U2(k);
    }
    return Chunk("POLS", data);
}
// The file with the FORM's length given.
std::string FormLength(std::string bytes, size_t length) {
    return bytes.replace(4, 4, U4(uint32_t(length)));
}
// A chunk as a form inside the file: the chunk's id as the form's type.
std::string Form(const std::string& chunk) {
    return "FORM" + chunk.substr(4, 4) + chunk.substr(0, 4) + chunk.substr(8);
}
// LWOB polygons: corners and a surface; a negative surface announces the
// detail polygons that follow.
std::string LwobOf(const std::string& points, const std::string& polygons) {
    return Chunk("FORM", "LWOB" + points + Chunk("POLS", polygons));
}

TEST(LwoPolygons, CornersPastTheirPointsAreRefused) {
    const std::string square = PointsChunk(Square()), pair = PointsChunk({{0, 0, 0}, {1, 0, 0}});
    const std::string nine = Lwo2Of(Layer() + square + Faces({{0, 1, 9}}));
    const struct {
        const char* what;
        std::string bytes;
        std::string why;  // "" when the polygons fit
    } cases[] = {
        {"a quad", Lwo2Of(Layer() + square + Faces({{0, 1, 2, 3}})), ""},
        {"the point after the last", Lwo2Of(Layer() + square + Faces({{0, 1, 2}, {1, 2, 4}})),
         "polygon 2 of layer 1 names point 4 of 4, numbered from 0"},
        {"1,023 corners of point 1,023",
         Lwo2Of(Layer() + square + Chunk("POLS", "FACE" + Times(6, "\x03\xFF"))),
         "polygon 1 of layer 1 names point 1023 of 4, numbered from 0"},
        {"a polygon cut short", Lwo2Of(Layer() + square + Chunk("POLS", "FACE" + U2(4) + U2(0))),
         "polygon 1 of layer 1 ends past its chunk"},
        {"four-byte corners",
         Lwo2Of(Layer() + square + Chunk("POLS", "FACE" + U2(3) + U4(0xFF000001) + U2(2) + U2(3))),
         ""},
        {"a four-byte corner past the points",
         Lwo2Of(Layer() + square + Chunk("POLS", "FACE" + U2(3) + U4(0xFF000004) + U2(2) + U2(3))),
         "polygon 1 of layer 1 names point 4 of 4, numbered from 0"},
        // A layer's polygons count from the first point of its last PNTS.
        {"points in two chunks", Lwo2Of(Layer() + square + pair + Faces({{0, 1, 1}})), ""},
        {"past the last points chunk", Lwo2Of(Layer() + square + pair + Faces({{0, 1, 2}})),
         "polygon 1 of layer 1 names point 2 of 2, numbered from 0"},
        {"a second layer's own points",
         Lwo2Of(Layer() + square + Faces({{0, 1, 3}}) + Layer() + pair + Faces({{0, 1, 3}})),
         "polygon 1 of layer 2 names point 3 of 2, numbered from 0"},
        {"an LWOB triangle", LwobOf(square, U2(3) + U2(0) + U2(1) + U2(3) + U2(1)), ""},
        {"an LWOB corner past the points", LwobOf(square, U2(3) + U2(0) + U2(1) + U2(4) + U2(1)),
         "polygon 1 of layer 1 names point 4 of 4, numbered from 0"},
        {"an LWOB detail polygon past the points",
         LwobOf(square, U2(3) + U2(0) + U2(1) + U2(2) + U2(0xFFFF) + U2(1) + U2(3) + U2(0) + U2(1) +
                            U2(5) + U2(1)),
         "polygon 2 of layer 1 names point 5 of 4, numbered from 0"},
        {"an LWOB polygon without its surface", LwobOf(square, U2(3) + U2(0) + U2(1) + U2(2)),
         "polygon 1 of layer 1 ends past its chunk"},
        {"no LightWave file", "MM\x06\0\0\0", ""},
        // The library reads to the end of the file, whatever the FORM's
        // length says, with no padding byte after an odd chunk.
        {"a FORM of its type alone", FormLength(nine, 4),
         "polygon 1 of layer 1 names point 9 of 4, numbered from 0"},
        {"a FORM 3 bytes short", FormLength(nine, nine.size() - 8 - 3),
         "polygon 1 of layer 1 names point 9 of 4, numbered from 0"},
        {"a FORM past the end", FormLength(nine, nine.size() - 8 + 100),
         "polygon 1 of layer 1 names point 9 of 4, numbered from 0"},
        {"an odd chunk without its padding",
         Lwo2Of(Layer() + square + "XXXX" + U4(3) + "abc" + Faces({{0, 1, 9}})),
         "polygon 1 of layer 1 names point 9 of 4, numbered from 0"},
        {"a form inside of polygons", Lwo2Of(Layer() + square + Form(Faces({{0, 1, 9}}))),
         "polygon 1 of layer 1 names point 9 of 4, numbered from 0"},
        {"a form inside that ends the file", Lwo2Of(Layer() + square + "FORM" + U4(4) + "POLS"),
         "a chunk runs past the end of the file"},
        {"a chunk past the end", Lwo2Of(Layer() + square + "POLS" + U4(99) + "FACE"),
         "a chunk runs past the end of the file"},
        // A LAYR of no length is passed over: no layer of its own.
        {"a LAYR of no length",
         Lwo2Of(Layer() + square + Faces({{0, 1, 2}}) + Chunk("LAYR", "") + Faces({{0, 1, 4}})),
         "polygon 2 of layer 1 names point 4 of 4, numbered from 0"},
        {"an LWO3 file", "FORM" + U4(0) + "LWO3" + Layer() + square + Faces({{0, 1, 4}}),
         "polygon 1 of layer 1 names point 4 of 4, numbered from 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LooksLikeLwo(c.bytes), c.bytes[0] == 'F');
        std::string why;
        EXPECT_EQ(LwoPolygonsFit(c.bytes, &why), c.why.empty());
        EXPECT_EQ(why, c.why);
    }
}

// The model as the library reads the bytes, as the converter takes it.
Model Library(const std::string& bytes) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(),
                                                       aiProcess_JoinIdenticalVertices, "lwo");
    if (!scene) {
        ADD_FAILURE() << importer.GetErrorString();
        return {};
    }
    return FromLibraryScene(*scene, "");
}

// The library keeps one layer of each number and one points and polygons
// chunk of each layer; the bytes it is handed keep every layer apart, so
// that each comes in with its own faces where they are.
TEST(LwoPolygons, EveryLayerReachesTheLibrary) {
    const std::string square = PointsChunk(Square());
    const std::string far = PointsChunk({{5, 0, 0}, {6, 0, 0}, {6, 1, 0}});
    std::string sameNumber;
    for (int i = 0; i < 300; ++i)
        sameNumber += Layer(0, "s") +
                      PointsChunk({{2.0 * i, 0, 0}, {2.0 * i + 1, 0, 0}, {2.0 * i, 1, 0}}) +
                      Faces({{0, 1, 2}});
    const struct {
        const char* what;
        std::string bytes;
        size_t faces;                    // with area, in all
        std::vector<std::string> names;  // of the objects, sorted
        double right;                    // the rightmost point
    } cases[] = {
        {"300 layers numbered 0", Lwo2Of(sameNumber), 300, std::vector<std::string>(300, "s"), 599},
        {"a layer of two points chunks",
         Lwo2Of(Layer(0, "a") + square + far + Faces({{0, 1, 2}})),
         1,
         {"a"},
         6},
        {"polygons before and after further points",
         Lwo2Of(Layer(0, "a") + square + Faces({{0, 1, 2, 3}}) + far + Faces({{0, 1, 2}})),
         2,
         {"a", "a"},
         6},
        {"a layer of two polygons chunks",
         Lwo2Of(Layer(0, "a") + square + Faces({{0, 1, 2}}) + Faces({{0, 2, 3}})),
         2,
         {"a", "a"},
         1},
        {"a child of a shared number",
         Lwo2Of(Layer(0, "a") + square + Faces({{0, 1, 2}}) + Layer(0, "b") + far +
                Faces({{0, 1, 2}}) + Layer(1, "c", 0) + square + Faces({{0, 2, 3}})),
         3,
         {"a", "b", "c"},
         6},
        {"points before the first layer, and a layer 1",
         Lwo2Of(square + Faces({{0, 1, 2}}) + Layer(1, "b") + far + Faces({{0, 1, 2}})),
         2,
         {"Layer_0", "b"},
         6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto apart = LwoLayersApart(c.bytes);
        ASSERT_TRUE(apart.has_value());
        const Model model = Library(*apart);
        EXPECT_TRUE(model.leftOut.empty());
        size_t faces = 0;
        double right = -1;
        std::vector<std::string> names;
        for (const Object& o : model.objects) {
            names.push_back(o.name);
            for (const Face& f : o.faces) faces += HasArea(o, f);
            for (const Vec3& p : o.points) right = std::max(right, p[0]);
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(faces, c.faces);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(right, c.right);
    }
    // A file whose layers the library keeps is handed over as it is.
    EXPECT_FALSE(LwoLayersApart(Lwo2Of(Layer(0, "a") + square + Faces({{0, 1, 2}}) + Layer(1, "b") +
                                       far + Faces({{0, 1, 2}}))));
    EXPECT_FALSE(LwoLayersApart(LwobOf(square, U2(3) + U2(0) + U2(1) + U2(2) + U2(1))));
}

// Layers past the most one import reads are refused with their count:
// those the library places, the layer of points before the first LAYR too.
TEST(LwoPolygons, FilesOfTooManyLayersAreRefusedWithTheirCount) {
    const std::string triangle =
        PointsChunk({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) + Faces({{0, 1, 2}});
    const auto layers = [&](size_t n) {
        std::string chunks;
        for (size_t i = 0; i < n; ++i) chunks += Layer(uint32_t(i), "") + triangle;
        return chunks;
    };
    const size_t most = kMaxLwoLayers;
    const struct {
        const char* what;
        std::string bytes;
        std::string why;  // "" where the file fits
    } cases[] = {
        {"the most", Lwo2Of(layers(most)), ""},
        {"one more", Lwo2Of(layers(most + 1)),
         "the file holds 8,001 layers, more than 8,000, the most one import reads"},
        {"the most, with points before them", Lwo2Of(triangle + layers(most)),
         "the file holds 8,001 layers, more than 8,000, the most one import reads"},
        {"20,000", Lwo2Of(layers(20'000)),
         "the file holds 20,000 layers, more than 8,000, the most one import reads"},
        {"LWOB, of no layers", LwobOf(Times(2 * most, PointsChunk(Square())), ""), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_EQ(LwoLayersFit(c.bytes, &why), c.why.empty());
        EXPECT_EQ(why, c.why);
    }
}

// A mesh that no node of the library's scene places (as the library leaves
// all but the last of the layers that share a number) is named as left out.
TEST(LwoPolygons, MeshesPlacedNowhereAreNamed) {
    for (const unsigned meshes : {1u, 2u, 300u}) {
        aiScene scene;
        scene.mNumMeshes = meshes;
        scene.mMeshes = new aiMesh*[meshes];
        for (unsigned m = 0; m < meshes; ++m) {
            aiMesh* mesh = scene.mMeshes[m] = new aiMesh;
            mesh->mNumVertices = 3;
            mesh->mVertices = new aiVector3D[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
            mesh->mNumFaces = 1;
            mesh->mFaces = new aiFace[1];
            mesh->mFaces[0].mNumIndices = 3;
            mesh->mFaces[0].mIndices = new unsigned[3]{0, 1, 2};
        }
        scene.mRootNode = new aiNode("root");
        scene.mRootNode->mNumMeshes = 1;
        scene.mRootNode->mMeshes = new unsigned[1]{meshes - 1};
        const Model model = FromLibraryScene(scene, "");
        EXPECT_EQ(model.objects.size(), 1u);
        const std::vector<std::string> said =
            meshes == 1   ? std::vector<std::string>{}
            : meshes == 2 ? std::vector<std::string>{"1 mesh: the file places it nowhere"}
                          : std::vector<std::string>{"299 meshes: the file places them nowhere"};
        EXPECT_EQ(model.leftOut, said) << meshes;
    }
}

}  // namespace
}  // namespace convert
