// The flat-triangle rule: area judged against the triangle's own size.
#include <convert/ShownFaces.h>

#include <gtest/gtest.h>

namespace convert {
namespace {

// Legs of 1e-200 multiply to 1e-400, which a double rounds to 0, and legs of 1e200 to 1e400, which
// becomes infinite, so a plain cross product would misjudge both triangles.
TEST(ShownFaces, AreaIsJudgedAtTheTrianglesOwnSize) {
    const struct {
        const char* name;
        Vec3 a, b, c;
        // Expected from SpansArea and HasArea alike; Flat must give the opposite when b's x is
        // finite.
        bool area;
    } cases[] = {
        {"unit", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true},
        {"1e-200, whose area underflows", {0, 0, 0}, {1e-200, 0, 0}, {0, 1e-200, 0}, true},
        {"1e-30 beside the origin", {1e-30, 0, 0}, {2e-30, 0, 0}, {1e-30, 1e-30, 0}, true},
        {"1e200, whose area overflows", {0, 0, 0}, {1e200, 0, 0}, {0, 1e200, 0}, true},
        {"a sliver 1e-12 wide", {0, 0, 0}, {1, 0, 0}, {0.5, 1e-12, 0}, true},
        {"three on a line", {0, 0, 0}, {1, 1, 1}, {3, 3, 3}, false},
        {"tiny, on a line", {0, 0, 0}, {1e-300, 2e-300, 0}, {2e-300, 4e-300, 0}, false},
        {"a corner twice", {1, 2, 3}, {1, 2, 3}, {4, 5, 7}, false},
        {"one point", {1e30, 1e30, 0}, {1e30, 1e30, 0}, {1e30, 1e30, 0}, false},
        {"past the largest number", {0, 0, 0}, {INFINITY, 0, 0}, {0, 1, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpansArea(c.a, c.b, c.c), c.area);
        // The same corners as a one-face object, since HasArea reaches them through the face's
        // indices into the object's points.
        Object o;
        o.points = {c.a, c.b, c.c};
        Face f;
        f.points = {0, 1, 2};
        EXPECT_EQ(HasArea(o, f), c.area);
        // Flat only where the corners truly lie on one line or point.
        if (std::isfinite(c.b[0])) {
            // The infinite case skips this: it has no usable area, yet its corners are not on one
            // line.
            EXPECT_EQ(Flat(c.a, c.b, c.c), !c.area);
        }
    }
}

}  // namespace
}  // namespace convert
