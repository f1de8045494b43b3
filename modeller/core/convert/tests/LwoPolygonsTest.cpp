// LightWave polygons checked against the points they name before the model
// library reads them: a corner past its points, or a polygon that runs past
// its chunk, is refused with the polygon, its layer and the point.
#include <convert/LwoPolygons.h>
#include <convert/testing/LwoFiles.h>

#include <gtest/gtest.h>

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
// LWO2 faces of the given corners each, two-byte indices.
std::string Faces(const std::vector<std::vector<uint32_t>>& faces) {
    std::string data = "FACE";
    for (const auto& f : faces) {
        data += U2(uint32_t(f.size()));
        for (const uint32_t k : f) data += U2(k);
    }
    return Chunk("POLS", data);
}
// LWOB polygons: corners and a surface; a negative surface announces the
// detail polygons that follow.
std::string LwobOf(const std::string& points, const std::string& polygons) {
    return Chunk("FORM", "LWOB" + points + Chunk("POLS", polygons));
}

TEST(LwoPolygons, CornersPastTheirPointsAreRefused) {
    const std::string square = PointsChunk(Square()), pair = PointsChunk({{0, 0, 0}, {1, 0, 0}});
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LooksLikeLwo(c.bytes), c.bytes[0] == 'F');
        std::string why;
        EXPECT_EQ(LwoPolygonsFit(c.bytes, &why), c.why.empty());
        EXPECT_EQ(why, c.why);
    }
}

}  // namespace
}  // namespace convert
