// Scene documents of nested groups, objects and bones written row by row
// for the tests of the commands that walk them, the records the scene loads
// from those rows, and the points of their display meshes.
#pragma once

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraObject2.h>
#include <dao/Dao.h>
#include <document/modDocumentCreation.h>
#include <scene/KeyedCollection.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <scene/clsSkeletal.h>

#include <cstdint>
#include <string>
#include <vector>

namespace modes::testing {

struct GroupRow {
    int32_t id, parent;
    float x = 0;
};
struct ObjectRow {
    int32_t id, frame;
};
struct BoneRow {
    int32_t id, frame;
    int32_t type = 0;
    float size = 1;
    int32_t skin = 0;  // 0: none
};

// A new scene document at `path` holding the rows: groups "Group <id>" at
// (x, 0, 0) facing +Z, objects "Object <id>" that cast shadows, bones
// "Bone" at rest in their groups.
inline void WriteSceneRows(const std::string& path, const std::vector<GroupRow>& groups,
                           const std::vector<ObjectRow>& objects,
                           const std::vector<BoneRow>& bones) {
    modDocumentCreation::CreateDocumentDatabase(path, 0);
    auto db = dao::DBEngine::OpenDatabase(path);
    for (const GroupRow& g : groups)
        db->Execute(
            "INSERT INTO Frame (ID, Name, ParentFrameID, PositionX, PositionY, PositionZ, "
            "OrientationDirX, OrientationDirY, OrientationDirZ, OrientationUpX, "
            "OrientationUpY, OrientationUpZ, RotationOrientationX, RotationOrientationY, "
            "RotationOrientationZ, RotationTheta, AnimationStyle) "
            "VALUES (?, ?, ?, ?, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1)",
            {dao::Value(g.id), dao::Value("Group " + std::to_string(g.id)), dao::Value(g.parent),
             dao::Value(g.x)});
    for (const ObjectRow& o : objects)
        db->Execute(
            "INSERT INTO Mesh (ID, Name, FrameID, ShowShadow) VALUES (?, ?, ?, 1)",
            {dao::Value(o.id), dao::Value("Object " + std::to_string(o.id)), dao::Value(o.frame)});
    for (const BoneRow& b : bones)
        db->Execute(
            "INSERT INTO Skeletal (ID, Name, FrameID, Type, Size, Range, RangeEnd, Extent, "
            "RelaxedPositionX, RelaxedPositionY, RelaxedPositionZ, RelaxedOrientationDirX, "
            "RelaxedOrientationDirY, RelaxedOrientationDirZ, RelaxedOrientationUpX, "
            "RelaxedOrientationUpY, RelaxedOrientationUpZ, MeshID) "
            "VALUES (?, 'Bone', ?, ?, ?, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, ?)",
            {dao::Value(b.id), dao::Value(b.frame), dao::Value(b.type), dao::Value(b.size),
             b.skin ? dao::Value(b.skin) : dao::Value()});
    db->Close();
}

// What a fixture over such a scene reads and gives: the records of the
// rows' IDs in the open scene S(), one face of points into an object's
// display mesh, and a mesh's points.
class SceneRecords {
public:
    virtual ~SceneRecords() = default;

protected:
    virtual scene::clsSceneDataBase& S() = 0;

    com::Ref<ZintraSG::ZintraGroup2> Group(int32_t id) {
        return S().colFrames().Item(scene::KeyOf(id * 100 + 10))->rmfFrame;
    }
    com::Ref<scene::clsMeshBuilder> Object(int32_t id) {
        return S().colMeshBuilders().Item(scene::KeyOf(id * 100 + 11));
    }
    com::Ref<scene::clsSkeletal> Bone(int32_t id) {
        return S().colSkeletal().Item(scene::KeyOf(id * 100 + 16));
    }
    bool HasGroup(int32_t id) { return S().colFrames().Contains(scene::KeyOf(id * 100 + 10)); }
    // One triangle of the given points into the object's display mesh.
    void GivePoints(int32_t id, const std::vector<ZintraSG::ZGXVector>& points) {
        com::Ref<ZintraSG::ZintraFaceArray> faces;
        std::vector<int32_t> data{static_cast<int32_t>(points.size())};
        for (int32_t i = 0; i < static_cast<int32_t>(points.size()); ++i) data.push_back(i);
        data.push_back(0);
        Object(id)->rmmbMeshBuilder->AddFaces(static_cast<int32_t>(points.size()), points, 0, {},
                                              data, faces);
    }
    static std::vector<ZintraSG::ZGXVector> Points(ZintraSG::ZintraObject2& mesh) {
        std::vector<ZintraSG::ZGXVector> points;
        int32_t count = mesh.GetPointCount();
        if (count > 0) mesh.GetPoints(0, count, points);
        return points;
    }
};

}  // namespace modes::testing
