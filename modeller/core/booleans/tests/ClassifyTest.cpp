// Classification with the operands' trees takes faces clear of the other
// surface a connected run at a time; every face must still get the side its
// own ray gives, whether or not the cut has run (an uncut face crossing the
// other surface must not carry one side into the other).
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

TEST(ClassifyTest, RunsOfFacesTakeTheSideEachFaceAloneWould) {
    struct Case {
        const char* name;
        Shape target, tool;
        bool cut;
    };
    const Shape sphere = Sphere({0, 0, 0}, 1, 21, 25);
    const Shape offset = Sphere({0.6f, 0.3f, 0.2f}, 1, 21, 25);
    const Shape box = Box({0.2f, -0.3f, -0.4f}, {1.5f, 0.3f, 0.4f});
    const Shape rod = Cylinder(0.3f, -2, 2, 24);
    const Case cases[] = {
        {"offset spheres, cut", sphere, offset, true},
        {"offset spheres, uncut", sphere, offset, false},
        {"sphere and a box through its side, cut", sphere, box, true},
        {"sphere and a box through its side, uncut", sphere, box, false},
        {"sphere and a rod through it, cut", sphere, rod, true},
        {"sphere and a rod through it, uncut", sphere, rod, false},
    };
    for (const Case& c : cases) {
        IndexedMesh target = Indexed(c.target.points, c.target.faces, true);
        IndexedMesh tool = Indexed(c.tool.points, c.tool.faces, true);
        {
            modCSG::detail::Trees trees{&target, &tool};
            modCSG::MarkFacesOutsideBox(target, tool);
            modCSG::MarkFacesOutsideBox(tool, target);
            if (c.cut) modCSG::SplitPasses(target, tool);
        }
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
