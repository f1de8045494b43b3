// Bones: which skin points a bone's region takes and with what weight, the
// lists found on a live scene and stored in the Skeletal row, and skins
// deformed from their bones' poses.
#include "scene/testing/SceneFixture.h"

#include <scene/clsSkeletal.h>
#include <scene/modSkeletal.h>

#include <document/modDataBase.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace scene::testing {
namespace {

using ZintraSG::ZGXVector;

// A bone of length 2 along z, ranges 0.5, extent 1, weight 100.
com::Ref<clsSkeletal> Bone(int32_t type) {
    auto b = com::New<clsSkeletal>();
    b->lngType = type;
    b->sngSize = 2;
    b->sngExtent = 1;
    b->sngOriginRange = 0.5f;
    b->sngEndRange = 0.5f;
    b->sngWeight = 100;
    b->sngExtentIrregular = 1;
    return b;
}

TEST(BoneRegion, PointsOnTheSurfacesOfEachType) {
    struct Case {
        const char* what;
        int32_t type;
        float extent, offsetX, irregular;
        ZGXVector p;
        bool inside;
    };
    const Case cases[] = {
        {"low cap surface", 0, 1, 0, 1, {0, 0, -0.5f}, true},
        {"beyond the low cap", 0, 1, 0, 1, {0, 0, -0.51f}, false},
        {"high cap surface", 0, 1, 0, 1, {0, 0, 2.5f}, true},
        {"frustum surface", 0, 1, 0, 1, {0.5f, 0, 1}, true},
        {"outside the frustum", 0, 1, 0, 1, {0.51f, 0, 1}, false},
        {"no caps on type 1", 1, 1, 0, 1, {0, 0, -0.25f}, false},
        {"type 1 frustum", 1, 1, 0, 1, {0, 0.5f, 2}, true},
        {"type 7 is type 1", 7, 1, 0, 1, {0, 0, 2.25f}, false},
        {"sphere surface", 2, 1, 0, 1, {0.3f, 0, 0.4f}, true},
        {"no frustum on type 2", 2, 1, 0, 1, {0, 0, 1}, false},
        {"sphere ignores the offset", 2, 1, 5, 1, {0, 0, 0.5f}, true},
        {"offset moves the frustum", 1, 1, 5, 1, {5, 0, 1}, true},
        {"extent 0: no frustum, not on its plane", 1, 0, 0, 1, {0, 0, 1}, false},
        {"a rounding below the low end", 1, 1, 0, 1, {0, 0, -2e-7f}, true},
        {"a rounding above the high end", 1, 1, 0, 1, {0, 0.5f, 2.0000005f}, true},
        {"beyond the roundings of the low end", 1, 1, 0, 1, {0, 0, -1e-5f}, false},
        {"beyond the roundings of the high end", 1, 1, 0, 1, {0, 0, 2.00001f}, false},
        {"extent 0: the caps meet there", 0, 0, 0, 1, {0, 0, 1.4f}, true},
        {"extent 2 reaches half a bone out", 1, 2, 0, 1, {0, 0, -1}, true},
        {"irregular sphere inside", 1, 1, 0, 50, {0, 0, 3.4f}, true},
        {"irregular sphere surface is outside", 1, 1, 0, 50, {0, 0, 3.5f}, false},
        {"irregular extent 1 adds nothing", 1, 1, 0, 1, {0, 0, 3}, false},
    };
    for (const Case& c : cases) {
        auto b = Bone(c.type);
        b->sngExtent = c.extent;
        b->sngOffsetX = c.offsetX;
        b->sngExtentIrregular = c.irregular;
        b->sngIrregularOffsetZ = 3;
        float w = -1;
        EXPECT_EQ(BoneAffects(*b, c.p, w), c.inside) << c.what;
        if (c.inside) EXPECT_TRUE(w >= 0 && w <= 1) << c.what;
    }
}

TEST(BoneRegion, WeightsFallOffBeyondTheBone) {
    struct Case {
        float weight, z, expected;
    };
    // Type 1, extent 2: the region runs from -1 to 3 around a bone 0..2.
    const Case cases[] = {
        {100, -0.5f, 1},
        {80, -0.5f, 0.5f},
        {0, -0.5f, 0.03125f},
        {80, 2.5f, 0.5f},
        {0, 1, 1},
        {80, 0, 1},
        {80, 2, 1},
        {80, -1, 0},
        {100, -1, 1},
        {150, -0.5f, 1},
        {-20, -0.5f, 0.03125f},
    };
    for (const Case& c : cases) {
        auto b = Bone(1);
        b->sngExtent = 2;
        b->sngWeight = c.weight;
        float w = -1;
        ASSERT_TRUE(BoneAffects(*b, {0, 0, c.z}, w)) << c.weight << " at " << c.z;
        EXPECT_FLOAT_EQ(w, c.expected) << c.weight << " at " << c.z;
    }
}

// The Skeletal row of bone `id` in group `frameID`: `values` from MeshID
// to RelaxedOrientationUpZ.
std::string BoneRow(int32_t id, const std::string& name, int32_t frameID,
                    const std::string& values) {
    return "INSERT INTO Skeletal (ID, Name, FrameID, MeshID, Type, Size, Range, RangeEnd, "
           "Extent, Weight, OffsetX, OffsetY, OffsetZ, ExtentIrregular, IrregularOffsetX, "
           "IrregularOffsetY, IrregularOffsetZ, RelaxedPositionX, RelaxedPositionY, "
           "RelaxedPositionZ, RelaxedOrientationDirX, RelaxedOrientationDirY, "
           "RelaxedOrientationDirZ, RelaxedOrientationUpX, RelaxedOrientationUpY, "
           "RelaxedOrientationUpZ) VALUES (" +
           std::to_string(id) + ", '" + name + "', " + std::to_string(frameID) + ", " + values +
           ")";
}

// Skin 1 in group 50 at (1, 0, -1) with a row of points along the bone;
// bones 1 and 2 in groups 60 and 61 at (1, 0, 0) facing +z.
class SkeletalTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        AddFrame(50, 1, 1, 0, -1);
        AddFrame(60, 1, 1, 0, 0);
        AddFrame(61, 1, 1, 0, 0);
        Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (1, 'Skin', 50)");
        for (int id : {1, 2})
            Exec(BoneRow(
                id, "Bone " + std::to_string(id), id + 59,
                "1, 1, 2, 0.5, 0.5, 1, 100, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0"));
        Load();
    }
    void Load() {
        tree = std::make_unique<HierarchyTree>();
        scene = NewScene();
        scene->SetHost(&host);
        bool scripts = false;
        LoadAll(*scene, tree.get(), scripts);
        skin = scene->colMeshBuilders().Item("111")->rmmbMeshBuilder;
        if (skin->GetPointCount() == 0)
            for (float z : {0.0f, 1.0f, 2.0f, 4.0f})
                skin->AddPoint(0, 0, z + 1);  // group 50 is at z -1
        scene->LoadDBSkeletal(tree.get());
    }
    com::Ref<clsSkeletal> B(int32_t id) {
        return scene->colSkeletal().Item(std::to_string(id * 100 + 16));
    }
    com::Ref<ZintraSG::ZintraGroup2> G(int32_t id) {
        return scene->colFrames().Item(std::to_string(id * 100 + 10))->rmfFrame;
    }
    std::vector<ZGXVector> Points() {
        std::vector<ZGXVector> p;
        int32_t n = skin->GetPointCount();
        if (n > 0) skin->GetPoints(0, n, p);
        return p;
    }

    TestHost host;
    std::unique_ptr<HierarchyTree> tree;
    com::Ref<clsSceneDataBase> scene;
    com::Ref<ZintraSG::ZintraObject2> skin;
};

TEST_F(SkeletalTest, ListsFoundWithoutTouchingTheSkinAndThePoseStored) {
    G(50)->SetOrientation(G(50)->GetParent(), 0, 0, 1, 0, 1, 0);
    const auto before = Points();
    G(60)->SetPosition(G(60)->GetParent(), 1, 0, 0);
    auto bone = B(1);
    bone->CalculateAffectedVertices(*scene, true);
    // Points at z 0, 1 and 2 of the bone's group; the one at 4 is outside.
    ASSERT_EQ(bone->AffectedVertexCount(), 3);
    EXPECT_EQ(bone->VertexIndexList(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_NEAR(bone->VertexPositionList()[1].Z, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(bone->AffectedVertexWeight(2), 1);
    const auto after = Points();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(std::memcmp(after.data(), before.data(), after.size() * sizeof(ZGXVector)), 0);
    EXPECT_FLOAT_EQ(bone->sngRelaxedPositionX, 1);
    EXPECT_FLOAT_EQ(bone->sngRelaxedOrientationDirZ, 1);

    // Detached: no entries, and the relaxed pose stays even with the flag.
    G(60)->SetPosition(G(60)->GetParent(), 7, 0, 0);
    bone->SetlngMeshID(0);
    bone->CalculateAffectedVertices(*scene, true);
    EXPECT_EQ(bone->AffectedVertexCount(), 0);
    std::vector<int32_t> i{5};
    std::vector<ZGXVector> p{{1, 1, 1}};
    std::vector<float> w{1};
    bone->GetAffectedVertices(i, p, w);
    EXPECT_TRUE(i.empty() && p.empty() && w.empty());
    EXPECT_FLOAT_EQ(bone->sngRelaxedPositionX, 1);
    EXPECT_EQ(bone->lngOldMeshID, 1);

    // A skin that is not in the scene fails after the lists were emptied.
    bone->SetlngMeshID(9);
    EXPECT_THROW(bone->CalculateAffectedVertices(*scene, false), com::Error);
    EXPECT_EQ(bone->AffectedVertexCount(), 0);
}

TEST_F(SkeletalTest, TheRowKeepsTheListsAndRefusesOrDropsHostileOnes) {
    B(1)->CalculateAffectedVertices(*scene, true);
    scene->SaveDBSkeletal(B(1)->rmmbMeshBuilder);
    const auto indices = B(1)->VertexIndexList();
    Load();
    EXPECT_EQ(B(1)->VertexIndexList(), indices);
    EXPECT_EQ(B(1)->VertexWeightList(), std::vector<float>(indices.size(), 1.0f));
    EXPECT_NEAR(B(1)->VertexPositionList()[2].Z, 2.0f, 1e-6f);

    // Entries naming no point of the skin, or not finite, are dropped.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto write = [&](std::vector<int32_t> idx, std::vector<document::ZGXVector> pos,
                     std::vector<float> wts) {
        auto rs = db->OpenRecordset("SELECT * FROM Skeletal WHERE ID = 2", {}, dao::dbOpenDynaset);
        rs->Edit();
        modDataBase::PutLongsChunk(idx, *rs->Fields("VertexIndexList"));
        modDataBase::PutVectorsChunk(pos, *rs->Fields("VertexPositionList"));
        modDataBase::PutSinglesChunk(wts, *rs->Fields("VertexWeightList"));
        rs->Update();
        rs->Close();
    };
    write({1, 99, -1, 2, 3}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {nan, 0, 0}, {0, 0, 3}},
          {1, 1, 1, 1, nan});
    Load();
    EXPECT_EQ(B(2)->VertexIndexList(), std::vector<int32_t>{1});
    // A weight list shorter than the index list is refused like a short
    // position list: the bone is not loaded.
    write({0, 1}, {{0, 0, 0}, {0, 0, 1}}, {1});
    EXPECT_THROW(Load(), com::Error);
}

TEST_F(SkeletalTest, SkinsFollowTheirBonesByWeight) {
    struct Case {
        float w1, w2;
        float expectedX;  // of point 1 with bone 1 moved +2 x and bone 2 not moved
    };
    const Case cases[] = {{1, 1, 2.0f}, {0.25f, 0.75f, 1.5f}, {1, 0, 3.0f}, {0.3f, 0, 3.0f}};
    skin->AddNormal(0, 0.6f, 0.8f);
    auto normals = [&] {
        std::vector<ZGXVector> n;
        int32_t count = skin->GetNormalCount();
        skin->GetNormals(0, count, n);
        return n;
    };
    const auto normalsBefore = normals();
    for (const Case& c : cases) {
        B(1)->SetAffectedVertices({1}, {0}, {0}, {1}, {c.w1});
        B(2)->SetAffectedVertices({1}, {0}, {0}, {1}, {c.w2});
        G(60)->SetPosition(G(60)->GetParent(), 3, 0, 0);
        G(61)->SetPosition(G(61)->GetParent(), 1, 0, 0);
        modSkeletal::DeformSkin(*scene, 1);
        const auto p = Points();
        // In the skin group at (1, 0, -1): scene x = 1 + local x.
        EXPECT_NEAR(p[1].x + 1, c.expectedX, 1e-5f) << c.w1 << "/" << c.w2;
        EXPECT_NEAR(p[1].Z - 1, 1.0f, 1e-5f);
        // Points in no list keep their place.
        EXPECT_FLOAT_EQ(p[0].x, 0);
        EXPECT_FLOAT_EQ(p[3].Z, 5);
        skin->SetPoint(1, 0, 0, 2);
    }
    const auto normalsAfter = normals();
    ASSERT_EQ(normalsAfter.size(), normalsBefore.size());
    EXPECT_EQ(std::memcmp(normalsAfter.data(), normalsBefore.data(),
                          normalsAfter.size() * sizeof(ZGXVector)),
              0);
    // Weights summing to 0, or no bone attached: the points stay.
    B(1)->SetAffectedVertices({1}, {0}, {0}, {1}, {0});
    B(2)->SetAffectedVertices({1}, {0}, {0}, {1}, {0});
    const auto before = Points();
    modSkeletal::DeformSkin(*scene, 1);
    B(1)->SetlngMeshID(0);
    B(2)->SetlngMeshID(0);
    modSkeletal::DeformSkin(*scene, 1);
    const auto after = Points();
    EXPECT_EQ(std::memcmp(after.data(), before.data(), after.size() * sizeof(ZGXVector)), 0);
    EXPECT_THROW(modSkeletal::DeformSkin(*scene, 9), com::Error);
}

TEST_F(SkeletalTest, TheLayerCaseCarriesThePresentPointsAndPutsTheBonesBack) {
    // Bone 1 carries point 1 (relaxed at x 1); its group is now 2 further.
    B(1)->CalculateAffectedVertices(*scene, true);
    B(2)->SetlngMeshID(0);
    G(60)->SetPosition(G(60)->GetParent(), 3, 0, 0);
    G(60)->SetOrientation(G(60)->GetParent(), 0, 0, 1, 1, 0, 0);
    Exec("UPDATE Mesh SET ActiveAnimatingState = 5 WHERE ID = 1");
    scene->colMeshBuilders().Item("111")->LoadLayerList(*scene, 1);
    ASSERT_NE(scene->colMeshBuilders().Item("111")->lngActiveState(), 0);
    host.mode = 1;
    // The layer moved point 1 up by 0.5 in the skin's group.
    skin->SetPoint(1, 0, 0.5f, 2);
    modSkeletal::DeformSkin(*scene, 1);
    ZGXVector at{}, dir{}, up{};
    G(60)->GetPosition(G(60)->GetParent(), at);
    G(60)->GetOrientation(G(60)->GetParent(), dir, up);
    EXPECT_FLOAT_EQ(at.x, 3);
    EXPECT_NEAR(up.x, 1, 1e-6f);
    const auto p = Points();
    // Relaxed: (0, 0.5, 1) in the bone group; its y axis now along scene x,
    // moved to x 3: (3.5, 0, 1) in the scene, (2.5, 0, 2) in the skin's.
    EXPECT_NEAR(p[1].x, 2.5f, 1e-5f);
    EXPECT_NEAR(p[1].Y, 0.0f, 1e-5f);
    EXPECT_NEAR(p[1].Z, 2.0f, 1e-5f);

    // A bone failing while the bones are relaxed (its list names a point
    // the skin lacks): the others are put back all the same.
    B(2)->SetlngMeshID(1);
    B(2)->SetAffectedVertices({99}, {0}, {0}, {1}, {1});
    EXPECT_THROW(modSkeletal::DeformSkin(*scene, 1), com::Error);
    G(60)->GetPosition(G(60)->GetParent(), at);
    EXPECT_FLOAT_EQ(at.x, 3);
}

// A cylinder 3 units tall along its group's y axis, 18 points to a ring at
// y 0 to 3; three bones of 1 unit in a chain up its axis, the first turned
// a quarter about x (the turn's cosine not quite 0), as a user stands bones
// up. Attaching the skin weights every point of every ring, the top ring's
// by the last bone.
class ThreeBoneCylinderTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        AddFrame(50, 1, 5, 0, 5);
        AddFrame(60, 1, 5, 0, 5);
        AddFrame(61, 60, 0, 0, 1);
        AddFrame(62, 61, 0, 0, 1);
        Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (1, 'Cylinder', 50)");
        for (int id : {1, 2, 3})
            Exec(BoneRow(
                id, "Bone", id + 59,
                "1, 1, 1, 0.75, 0.75, 1, 100, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0"));
        scene = NewScene();
        scene->SetHost(&host);
        bool scripts = false;
        LoadAll(*scene, &tree, scripts);
        skin = scene->colMeshBuilders().Item("111")->rmmbMeshBuilder;
        for (int ring = 0; ring <= 3; ++ring)
            for (int k = 0; k < 18; ++k) {
                const double a = 2 * 3.14159265358979 * k / 18;
                skin->AddPoint(float(0.5 * std::cos(a)), float(ring), float(0.5 * std::sin(a)));
            }
        const float turn = float(3.14159265358979 / 2);
        auto first = scene->colFrames().Item("6010")->rmfFrame;
        first->SetOrientation(first->GetParent(), 0, std::sin(turn), std::cos(turn), 0,
                              std::cos(turn), -std::sin(turn));
        scene->LoadDBSkeletal(&tree);
    }
    com::Ref<clsSkeletal> B(int32_t id) {
        return scene->colSkeletal().Item(std::to_string(id * 100 + 16));
    }

    TestHost host;
    HierarchyTree tree;
    com::Ref<clsSceneDataBase> scene;
    com::Ref<ZintraSG::ZintraObject2> skin;
};

TEST_F(ThreeBoneCylinderTest, AttachingTheSkinWeightsEveryRingWhole) {
    std::vector<int32_t> weighted(72, 0);
    for (int32_t id : {1, 2, 3}) {
        SCOPED_TRACE(id);
        B(id)->CalculateAffectedVertices(*scene, true);
        // The rings on the bone's two ends, whole, each at full weight.
        std::vector<int32_t> ends;
        for (int32_t i = (id - 1) * 18; i < (id + 1) * 18; ++i) ends.push_back(i);
        EXPECT_EQ(B(id)->VertexIndexList(), ends);
        EXPECT_EQ(B(id)->VertexWeightList(), std::vector<float>(36, 1.0f));
        for (int32_t i : B(id)->VertexIndexList()) ++weighted[size_t(i)];
    }
    for (int32_t i = 0; i < 72; ++i) EXPECT_GT(weighted[size_t(i)], 0) << "point " << i;
}

}  // namespace
}  // namespace scene::testing
