/*
 * Exercises the keyed scene collections directly, then through the walks that read a loaded scene.
 * Collections are filled with Add and asked by text key or by a position that starts at 1. The
 * tests pin down which error number and source a failed call reports, which collections answer a
 * failed Item with an empty reference, and that positions follow enumeration order as entries come
 * and go. The last test loads database rows into a scene, gives its meshes geometry and checks
 * what the walks collect for one group.
 */
#include "scene/testing/SceneFixture.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <meshedit/modSceneUtilities.h>
#include <scene/clsSkeletal.h>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace scene {
namespace {

// Puts each collection's two lookups behind common signatures, so one loop can test unrelated
// classes. The signature also settles the overload: the generic lambda stored in byKey receives a
// std::string, the one in byPosition an int32_t. The lambdas capture the collections by reference,
// so these must outlive the cases.
struct MissCase {
    const char* collection;
    std::function<com::Ref<com::Object>(const std::string&)> byKey;
    std::function<com::Ref<com::Object>(int32_t)> byPosition;
    bool raises;
};

TEST(KeyedCollections, FailedItemRaisesWithTheClassNameOrAnswersNothing) {
    clsFrameCollection frames;
    clsCameraCollection cameras;
    clsAnimationCollection animations;
    clsTextureCollection textures;
    clsLightCollection lights;
    clsSkeletalCollection bones;
    frames.Add(nullptr, "110");
    lights.Add(nullptr, nullptr, "161");
    bones.Add("116", com::New<clsSkeletal>());
    cameras.Add(nullptr, "280");
    animations.Add(nullptr, "100");
    textures.Add(nullptr, "a.bmp", "", 0, "", "", "113");
    const MissCase cases[] = {
        {"clsFrameCollection", [&](auto k) { return frames.Item(k); },
         [&](auto i) { return frames.Item(i); }, true},
        {"clsCameraCollection", [&](auto k) { return cameras.Item(k); },
         [&](auto i) { return cameras.Item(i); }, true},
        {"clsAnimationCollection", [&](auto k) { return animations.Item(k); },
         [&](auto i) { return animations.Item(i); }, false},
        {"clsTextureCollection", [&](auto k) { return textures.Item(k); },
         [&](auto i) { return textures.Item(i); }, false},
        {"clsLightCollection", [&](auto k) { return lights.Item(k); },
         [&](auto i) { return lights.Item(i); }, false},
        {"clsSkeletalCollection", [&](auto k) { return bones.Item(k); },
         [&](auto i) { return bones.Item(i); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.collection);
        // Proves the entry is there, so the misses below can't come from an empty collection.
        EXPECT_TRUE(c.byPosition(1));
        // With one entry stored, 0 and 2 lie just outside the valid positions. A failed key and a
        // failed position carry different error numbers.
        const std::pair<std::function<com::Ref<com::Object>()>, int32_t> misses[] = {
            {[&] { return c.byKey("999"); }, kInvalidCall},
            {[&] { return c.byKey(""); }, kInvalidCall},
            {[&] { return c.byPosition(0); }, kOutOfRange},
            {[&] { return c.byPosition(2); }, kOutOfRange},
        };
        for (const auto& [lookup, number] : misses) {
            if (!c.raises) {
                EXPECT_FALSE(lookup());
                continue;
            }
            try {
                lookup();
                // Reached if the lookup returns; without it a missing exception would pass
                // unnoticed.
                ADD_FAILURE() << "no error";
            } catch (const com::Error& e) {
                EXPECT_EQ(e.Number(), number);
                EXPECT_EQ(e.Source(), c.collection);
            }
        }
    }
    // A caller whose step fails on a missing key still gets the old error.
    EXPECT_EQ(lights.ItemOrRaise("161"), lights.Item(1));
    for (const auto& fail : std::initializer_list<std::function<void()>>{
             [&] { lights.ItemOrRaise("999"); }, [&] { bones.ItemOrRaise(""); }}) {
        try {
            fail();
            ADD_FAILURE() << "no error";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.Number(), kInvalidCall);
        }
    }
}

// The refused second Add must leave one entry, the first. The error's source differs by class:
// frames report kContainerSource, textures their own class name.
TEST(KeyedCollections, DuplicateKeyKeepsTheFirstRecord) {
    clsFrameCollection frames;
    auto first = frames.Add(nullptr, "110");
    try {
        frames.Add(nullptr, "110");
        ADD_FAILURE() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Number(), kKeyInUse);
        EXPECT_EQ(e.Source(), kContainerSource);
    }
    EXPECT_EQ(frames.Count(), 1);
    EXPECT_EQ(frames.Item("110"), first);

    clsTextureCollection textures;
    auto texture = textures.Add(nullptr, "a.bmp", "o.bmp", 40, "b.bmp", "c.bmp", "113");
    EXPECT_EQ(texture->strTextureOverlay, "o.bmp");
    EXPECT_EQ(texture->lngOverlayTransparency, 40);
    try {
        textures.Add(nullptr, "x.bmp", "", 0, "", "", "113");
        ADD_FAILURE() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Number(), kKeyInUse);
        EXPECT_EQ(e.Source(), "clsTextureCollection");
    }
    EXPECT_EQ(textures.Count(), 1);
    EXPECT_EQ(textures.Item("113")->strTexture, "a.bmp");
}

// Positions asked for in any order, between adds and removals, reach the
// item enumeration has there.
TEST(KeyedCollections, PositionsHoldWhateverOrderTheyAreAskedIn) {
    clsCameraCollection cameras;
    for (int k = 0; k < 9; ++k) cameras.Add(nullptr, std::to_string(100 + k));
    // Takes the expected order afresh from enumeration on each call. Positions start at 1 and the
    // vector at 0, hence p - 1.
    const auto expect = [&](std::initializer_list<int32_t> asked) {
        std::vector<com::Ref<clsCamera>> order;
        for (const auto& [key, item] : cameras) order.push_back(item);
        for (const int32_t p : asked) EXPECT_EQ(cameras.Item(p), order[size_t(p - 1)]) << p;
    };
    expect({1, 2, 3, 4, 5, 6, 7, 8, 9, 5, 4, 8, 2, 9, 1});
    // Looks up position 6 just before an entry ahead of it goes, so a place remembered from this
    // lookup would be stale: position 6 holds 105 now and must hold 106 once 102 is removed.
    cameras.Item(6);
    cameras.Remove("102");
    expect({6, 5, 7, 1, 8, 3});
    cameras.Item(3);
    // An integer removes by position: with 102 gone, position 3 is 103. The new 200 then lands at
    // position 8, behind 108.
    cameras.Remove(3);
    cameras.Add(nullptr, "200");
    expect({3, 4, 8, 2, 7, 1});
    cameras.Clear();
    cameras.Add(nullptr, "300");
    expect({1});
}

TEST(KeyedCollections, PositionsCloseTheGapAndEmptyKeysAreReachedByPositionOnly) {
    clsCameraCollection cameras;
    EXPECT_EQ(cameras.Count(), 0);
    EXPECT_EQ(cameras.begin(), cameras.end());
    auto a = cameras.Add(nullptr, "180");
    auto b = cameras.Add(nullptr, "");
    // A second empty key is accepted, where a repeated non-empty key raises kKeyInUse.
    auto c = cameras.Add(nullptr, "");
    auto d = cameras.Add(nullptr, "1");
    // The text of a number is a key, the number a position.
    EXPECT_EQ(cameras.Item("1"), d);
    EXPECT_EQ(cameras.Item(1), a);
    EXPECT_EQ(cameras.Item(2), b);
    EXPECT_THROW(cameras.Item(""), com::Error);

    // Takes a, so b moves from position 2 to 1. The later removal of "1" goes by key and takes d,
    // leaving b and c.
    cameras.Remove(1);
    EXPECT_EQ(cameras.Item(1), b);
    EXPECT_FALSE(cameras.Contains("180"));
    cameras.Remove("1");
    std::vector<com::Ref<clsCamera>> order;
    for (const auto& [key, item] : cameras) order.push_back(item);
    EXPECT_EQ(order, (std::vector<com::Ref<clsCamera>>{b, c}));
    try {
        cameras.Remove(3);
        ADD_FAILURE() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Number(), kOutOfRange);
        EXPECT_EQ(e.Source(), kContainerSource);
    }
    EXPECT_THROW(cameras.Remove("180"), com::Error);
    EXPECT_EQ(cameras.Count(), 2);
}

}  // namespace

namespace testing {
namespace {

// The scene walks see a loaded scene through the database's collections.
TEST_F(SceneTest, SceneWalksGatherTheGroupsOwnMeshesAndBones) {
    // Keys join a row's ID and a kind number: ID times 100 plus 10 for a group, 11 for a mesh, 16
    // for a bone. Group 7 is thus 710 and bone 1 is 116.
    AddFrame(7, 1, 5, 0, 0);
    AddFrame(8, 7);
    Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (1, 'A', 7), (2, 'B', 7), (3, 'Child', 8)");
    const char* bone =
        "INSERT INTO Skeletal (ID, Name, FrameID, MeshID, Type, Size, Range, Extent, "
        "RelaxedPositionX, RelaxedPositionY, RelaxedPositionZ, RelaxedOrientationDirX, "
        "RelaxedOrientationDirY, RelaxedOrientationDirZ, RelaxedOrientationUpX, "
        "RelaxedOrientationUpY, RelaxedOrientationUpZ) VALUES ";
    Exec(std::string(bone) + "(1, 'One', 7, NULL, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0)");
    Exec(std::string(bone) + "(2, 'Other', 8, NULL, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0)");
    TestHost host;
    auto scene = NewScene();
    scene->SetHost(&host);
    HierarchyTree tree;
    bool scripts = false;
    LoadAll(*scene, &tree, scripts);
    scene->LoadDBSkeletal(&tree);
    const std::vector<ZintraSG::ZGXVector> triangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (const char* key : {"111", "211", "311"}) {
        com::Ref<ZintraSG::ZintraFaceArray> faces;
        scene->colMeshBuilders().Item(key)->rmmbMeshBuilder->AddFaces(3, triangle, 0, {},
                                                                      {3, 0, 1, 2, 0}, faces);
    }

    auto meshes = meshedit::SharedSceneGraph().CreateObject();
    meshedit::modGenerallyUseful::AppendFrameMeshes(*scene, 710, *meshes);
    // Meshes 1 and 2 give one triangle each; mesh 3 belongs to child group 8 and stays out.
    EXPECT_EQ(meshes->GetFaceCount(), 2);
    std::vector<ZintraSG::ZGXVector> points;
    int32_t count = meshes->GetPointCount();
    meshes->GetPoints(0, count, points);
    ASSERT_GT(count, 0);
    // The triangle's corner at x 0 arrives at 5 because group 7 sits at (5, 0, 0).
    EXPECT_FLOAT_EQ(points[0].x, 5.0f);  // in scene coordinates

    auto bones = meshedit::SharedSceneGraph().CreateObject();
    meshedit::modGenerallyUseful::AppendFrameBones(*scene, 710, *bones);
    EXPECT_EQ(bones->GetFaceCount(),
              scene->colSkeletal().Item("116")->rmmbMeshBuilder->GetFaceCount());
    // Rules out two counts that agree because both are zero.
    EXPECT_GT(bones->GetFaceCount(), 0);
}

}  // namespace
}  // namespace testing
}  // namespace scene
