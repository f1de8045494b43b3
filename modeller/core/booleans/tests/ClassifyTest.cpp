// Classification with the operands' trees takes faces a connected run at a
// time: after a complete cut, runs bounded by the other surface; else runs
// of faces clear of it. Every face must still get the side its own ray
// gives, whether or not the cut has run (an uncut face crossing the other
// surface must not carry one side into the other), also where the cut
// looks complete but missed crossings (all of them, or a few, leaving a gap
// in its path), and for faces lying on the other surface, which the facing
// rules decide.
#include "../src/FaceTree.h"

#include "BooleanSupport.h"

#include <booleans/modCSG.h>

#include <algorithm>

namespace {

using namespace booltest;
using modCSG::IndexedMesh;

std::vector<int32_t> Statuses(const IndexedMesh& m) {
    std::vector<int32_t> s;
    for (const auto& f : m.FaceList) s.push_back(f.Deleted ? -1 : f.Status);
    return s;
}

// A sphere turned to lie along x, and an L whose inner wall holds one of its
// rings: the surfaces meet only at the ring's points, which are points of
// the sphere already, and the cap beyond the wall lies in the L's notch.
Shape SphereAlongX() {
    Shape s = Sphere({0, 0, 0}, 0.45f, 40, 48);
    for (ZGXVector& p : s.points) p = {p.Z, p.x, p.Y};
    return s;
}
Shape LWallOnRing(const Shape& sphere, int ring) {
    const float x = sphere.points[size_t(1 + (ring - 1) * 48)].x;
    Shape s = LShape();
    for (ZGXVector& p : s.points)
        p = {p.x == 0 ? x - 1 : p.x == 1 ? x : x + 1, p.Y - 1.5f, p.Z - 0.5f};
    return s;
}

// A gap in the cut: the first edge of mesh whose ends are both points of
// other (a piece of the cut's path) has those points of other moved a
// little, so that other no longer holds them.
void OpenAGap(const IndexedMesh& mesh, IndexedMesh& other) {
    auto held = [&](int32_t p) {
        return other.PointHash.Find(mesh.PointList[size_t(p)], other.PointList);
    };
    for (const auto& face : mesh.FaceList) {
        if (face.Deleted) continue;
        const auto& corners = face.PointList;
        for (size_t k = 0; k < corners.size(); ++k) {
            const int32_t a = held(corners[k]), b = held(corners[(k + 1) % corners.size()]);
            if (a < 0 || b < 0) continue;
            for (int32_t p : {a, b}) other.PointList[size_t(p)].x += 0.001f;
            return;
        }
    }
    FAIL() << "no edge along the cut";
}

TEST(ClassifyTest, RunsOfFacesTakeTheSideEachFaceAloneWould) {
    // How far the cut went: not run, run, not run but every edge marked as
    // if it had gone over them all and found nothing, or run with a gap
    // (OpenAGap).
    enum Cut { kUncut, kCut, kMarkedUncut, kCutWithAGap };
    struct Case {
        const char* name;
        Shape target, tool;
        Cut cut;
    };
    const Shape sphere = Sphere({0, 0, 0}, 1, 21, 25);
    const Shape offset = Sphere({0.6f, 0.3f, 0.2f}, 1, 21, 25);
    const Shape box = Box({0.2f, -0.3f, -0.4f}, {1.5f, 0.3f, 0.4f});
    const Shape rod = Cylinder(0.3f, -2, 2, 24);
    const Shape cube = Box({0, 0, 0}, {1, 1, 1});
    const Shape along = SphereAlongX();
    const Case cases[] = {
        {"offset spheres, cut", sphere, offset, kCut},
        {"offset spheres, uncut", sphere, offset, kUncut},
        {"offset spheres, marked uncut", sphere, offset, kMarkedUncut},
        {"offset spheres, cut with a gap", sphere, offset, kCutWithAGap},
        {"sphere and a box through its side, cut", sphere, box, kCut},
        {"sphere and a box through its side, uncut", sphere, box, kUncut},
        {"sphere and a box through its side, marked uncut", sphere, box, kMarkedUncut},
        // The faces outside the box but within its bounds are few, and a gap
        // joins them to the many inside.
        {"sphere and a box through its side, cut with a gap", sphere, box, kCutWithAGap},
        {"sphere and a rod through it, cut", sphere, rod, kCut},
        {"sphere and a rod through it, uncut", sphere, rod, kUncut},
        {"sphere and a rod through it, marked uncut", sphere, rod, kMarkedUncut},
        // Faces on the other surface: a whole face shared, and faces that
        // overlap in part.
        {"cubes sharing a face, cut", cube, Box({1, 0, 0}, {2, 1, 1}), kCut},
        {"cubes overlapping in four face planes, cut", cube, Box({0.5f, 0, 0}, {1.5f, 1, 1}), kCut},
        {"sphere with a ring on a wall, cut", along, LWallOnRing(along, 38), kCut},
    };
    for (const Case& c : cases) {
        IndexedMesh target = Indexed(c.target.points, c.target.faces, true);
        IndexedMesh tool = Indexed(c.tool.points, c.tool.faces, true);
        {
            modCSG::detail::Trees trees{&target, &tool};
            modCSG::MarkFacesOutsideBox(target, tool);
            modCSG::MarkFacesOutsideBox(tool, target);
            if (c.cut == kCut || c.cut == kCutWithAGap) modCSG::SplitPasses(target, tool);
        }
        if (c.cut == kCutWithAGap) OpenAGap(target, tool);
        if (c.cut == kMarkedUncut)
            for (IndexedMesh* m : {&target, &tool})
                for (auto& f : m->FaceList) f.EdgeMarkList.assign(f.PointList.size(), 1);
        // The same meshes, once with trees (runs) and once without (a ray
        // per face against every face).
        IndexedMesh target1 = target, tool1 = tool;
        {
            modCSG::detail::Trees trees{&target1, &tool1};
            modCSG::ClassifyFaces(tool1, target1, true, false);
            modCSG::ClassifyFaces(target1, tool1, false, false);
        }
        modCSG::ClassifyFaces(tool, target, true, false);
        modCSG::ClassifyFaces(target, tool, false, false);
        EXPECT_EQ(Statuses(target1), Statuses(target)) << c.name;
        EXPECT_EQ(Statuses(tool1), Statuses(tool)) << c.name;
        // Both sides occur, so the runs had something to decide.
        for (const IndexedMesh* m : {&target, &tool}) {
            const std::vector<int32_t> s = Statuses(*m);
            EXPECT_NE(std::count(s.begin(), s.end(), 1), 0) << c.name;
            EXPECT_NE(std::count(s.begin(), s.end(), 2), 0) << c.name;
        }
    }
}

}  // namespace
