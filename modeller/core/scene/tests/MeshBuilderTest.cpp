/*
 * Exercises the record kept for a mesh object: its sub type and tree image, its list of layers for
 * each mode, and the points it stores and puts back. The first tests load object 1 from the
 * database through the fixture class, so that scene, tree and record belong together. The last one
 * needs no database and gives a bare record small meshes of triangles, told apart by their Z
 * value.
 */
#include "scene/testing/SceneFixture.h"

#include <ZintraSG/ZintraSceneGraph.h>

namespace scene::testing {
namespace {

using ZintraSG::ZGXVector;

// The scene, tree and host are members so that they outlive LoadObject and can still be used by
// the test that called it.
class MeshBuilderTest : public SceneTest {
protected:
    // The scene with object 1 in group 2, loaded into a tree.
    com::Ref<clsMeshBuilder> LoadObject() {
        Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (1, 'Box', 2)");
        scene = NewScene();
        // The host is set before loading, so it is in place for whatever the loaders ask of it.
        scene->SetHost(&host);
        bool scripts = false;
        LoadAll(*scene, &tree, scripts);
        return scene->colMeshBuilders().Item("111");
    }
    com::Ref<clsSceneDataBase> scene;
    HierarchyTree tree;
    TestHost host;
};

TEST_F(MeshBuilderTest, SubTypeShowsItsImage) {
    auto object = LoadObject();
    // Sub types 1 and 3 have images of their own; 2 and 0 share image 1. The order makes the image
    // change between the first three cases.
    const std::pair<int32_t, int32_t> cases[] = {{1, 9}, {3, 10}, {2, 1}, {0, 1}};
    for (const auto& [subType, image] : cases) {
        object->SetSubType(subType, &tree);
        EXPECT_EQ(object->udtSubType(), subType);
        EXPECT_EQ(tree.Item("N111").image, image) << subType;
    }
}

TEST_F(MeshBuilderTest, UpdateSubTypeFollowsTheBones) {
    auto object = LoadObject();
    object->SetSubType(3, &tree);
    // No bone belongs to the object yet, so the sub type set by hand falls back to 0.
    object->UpdateSubType(*scene, &tree);
    EXPECT_EQ(object->udtSubType(), 0);
    EXPECT_EQ(tree.Item("N111").image, 1);

    Exec(
        "INSERT INTO Skeletal (ID, Name, FrameID, MeshID, Type, Size, Range, Extent, "
        "RelaxedPositionX, RelaxedPositionY, RelaxedPositionZ, RelaxedOrientationDirX, "
        "RelaxedOrientationDirY, RelaxedOrientationDirZ, RelaxedOrientationUpX, "
        "RelaxedOrientationUpY, RelaxedOrientationUpZ) VALUES "
        "(1, 'Bone', 2, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0)");
    scene->LoadDBSkeletal(&tree);
    // Set back to 0 first, so that the 1 found below can come from nothing but the update seeing
    // the bone of mesh 1.
    object->SetSubType(0, &tree);
    object->UpdateSubType(*scene, &tree);
    EXPECT_EQ(object->udtSubType(), 1);
    EXPECT_EQ(tree.Item("N111").image, 9);
}

// The list is rebuilt for the mode asked for. Mode 0 holds the stored source layer. Mode 1 starts
// with an entry that has no row, given the ID -1, followed by the rows of that mode.
TEST_F(MeshBuilderTest, LayerListOfEachMode) {
    auto object = LoadObject();
    Exec(
        "INSERT INTO State (ID, MeshID, Mode, OrderID, Source, Class, Version, Active, "
        "AnimationStyle, SelectionType) VALUES (5, 1, 1, 1, 'Twist', 3, 101, 1, 2, 0)");

    // The row had no layers: loading gave it its source layer.
    object->LoadLayerList(*scene, 0);
    EXPECT_EQ(object->lngOperationStateCount(), 1);
    EXPECT_EQ(object->lngActiveState(), 0);

    object->LoadLayerList(*scene, 1);
    ASSERT_EQ(object->lngOperationStateCount(), 2);
    EXPECT_EQ(object->lngActiveState(), 0);
    struct Layer {
        int32_t id;
        std::string source;
        int32_t layerClass;
        bool active;
        int32_t version, style;
        bool operator==(const Layer&) const = default;
    };
    auto layer = [&](int32_t index) {
        Layer l;
        object->GetLayer(index, l.id, l.source, l.layerClass, l.active, l.version, l.style);
        return l;
    };
    EXPECT_EQ(layer(0), (Layer{-1, "Modelling", 0, true, 100, 1}));
    EXPECT_EQ(layer(1), (Layer{5, "Twist", 3, true, 101, 2}));
    // The indexes just outside the valid range 0 to 1; both must raise the error and not return a
    // neighbour's values.
    for (int32_t index : {-1, 2}) {
        try {
            layer(index);
            ADD_FAILURE() << index;
        } catch (const com::Error& e) {
            EXPECT_EQ(e.Number(), com::err::SubscriptOutOfRange);
            EXPECT_EQ(e.Source(), kMeshBuilderSource);
        }
    }
}

std::vector<ZGXVector> PointsOf(ZintraSG::ZintraObject2& mesh) {
    int32_t count = mesh.GetPointCount();
    std::vector<ZGXVector> points(count);
    // An empty mesh gives an empty list without asking the scene graph for a range of no points.
    if (count > 0) mesh.GetPoints(0, count, points);
    return points;
}

// Makes separate triangles side by side along X, all at the given Z. In the face list 3 is the
// number of corners, 0, 1 and 2 are the point indexes and the last 0 ends the list.
com::Ref<ZintraSG::ZintraObject2> Triangles(int32_t count, float z) {
    auto mesh = meshedit::SharedSceneGraph().CreateObject();
    for (int32_t i = 0; i < count; ++i) {
        const std::vector<ZGXVector> points = {
            {float(i), 0, z}, {float(i) + 1, 0, z}, {float(i), 1, z}};
        com::Ref<ZintraSG::ZintraFaceArray> faces;
        mesh->AddFaces(3, points, 0, {}, {3, 0, 1, 2, 0}, faces);
    }
    return mesh;
}

bool SamePoints(const std::vector<ZGXVector>& a, const std::vector<ZGXVector>& b) {
    // The sizes are compared first because std::equal, given one end, would otherwise read past a
    // shorter second list.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](auto p, auto q) {
               return p.x == q.x && p.Y == q.Y && p.Z == q.Z;
           });
}

TEST(MeshBuilderPoints, RestoreOnlyWhenThePointCountsAgree) {
    auto record = com::New<clsMeshBuilder>();
    record->rmmbMeshBuilder = Triangles(1, 0);
    const auto original = PointsOf(*record->rmmbMeshBuilder);

    record->RestorePoints();  // nothing kept yet
    EXPECT_TRUE(SamePoints(PointsOf(*record->rmmbMeshBuilder), original));

    record->StorePoints(*Triangles(1, 7));
    record->StorePoints(*Triangles(1, 3));  // only the second is kept
    record->RestorePoints();
    const auto restored = PointsOf(*record->rmmbMeshBuilder);
    // Finding Z at 3 and not 7 shows that storing again replaces the earlier points.
    EXPECT_TRUE(SamePoints(restored, PointsOf(*Triangles(1, 3))));

    record->StorePoints(*Triangles(2, 9));  // more points than the mesh has
    record->RestorePoints();
    // When the counts differ nothing is written, not even the points that would fit, so the mesh
    // keeps what the last restore gave it.
    EXPECT_TRUE(SamePoints(PointsOf(*record->rmmbMeshBuilder), restored));
}

}  // namespace
}  // namespace scene::testing
