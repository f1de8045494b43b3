// Groups and their key-framed animations.
#include "scene/RecordKeys.h"
#include "scene/clsSceneDataBase.h"

#include "SceneInternal.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <meshedit/GeometryTrap.h>
#include <util/ErrorTrap.h>
#include <win/Prompt.h>

#include <set>
#include <unordered_map>

namespace scene {

namespace {

// 2 pi one step above its nearest Single: the joint limits of a group
// without joint data.
constexpr float kJointLimit = 6.283186f;

// The live keys (no sequence name) of every group, in ascending ID.
std::unordered_map<int32_t, internal::KeyRows> ReadAllLiveKeys(dao::Database& db) {
    std::unordered_map<int32_t, internal::KeyRows> keys;
    auto rs =
        db.OpenRecordset("SELECT * FROM FrameAnimationKey WHERE SequenceName IS NULL ORDER BY ID");
    for (; !rs->Eof(); rs->MoveNext())
        keys[rs->Collect("FrameID").AsLong()].push_back(internal::ReadKeyRow(*rs));
    rs->Close();
    return keys;
}

}  // namespace

namespace internal {

AnimationKeyRow ReadKeyRow(dao::Recordset& rs) {
    return {rs.Collect("Type").AsLong(),
            rs.Collect("Time").AsSingle(),
            rs.Collect("VectorX").AsSingle(),
            rs.Collect("VectorY").AsSingle(),
            rs.Collect("VectorZ").AsSingle(),
            rs.Collect("RotationTheta").AsSingle(),
            !rs.Collect("SubPath").IsNull() && rs.Collect("SubPath").AsBoolean()};
}

// Read once, in one pass: a dynaset would fetch every row by itself. Only
// the fields a key row takes are copied.
KeyRows ReadLiveKeys(dao::Database& db, int32_t frameID) {
    KeyRows rows;
    auto rs = db.OpenRecordset(
        "SELECT Type, Time, VectorX, VectorY, VectorZ, RotationTheta, SubPath FROM "
        "FrameAnimationKey WHERE SequenceName IS NULL AND FrameID = ? ORDER BY ID",
        {dao::Value(frameID)}, dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext()) rows.push_back(ReadKeyRow(*rs));
    rs->Close();
    return rows;
}

void AddRowKey(ZintraSG::ZintraAnimation& animation, const AnimationKeyRow& row, bool twice) {
    for (int copy = 0; copy < (twice ? 2 : 1); ++copy) {
        if (row.type == 0)
            animation.AddPositionKey(row.time, row.x, row.y, row.z);
        else
            animation.AddRotateKey(row.time, rm::Quaternion{row.theta, row.x, row.y, row.z});
    }
}

// Position keys (type 0) and rotation keys (type 2) each make one animation
// of the group; a SubPath key after the first is doubled, which makes the
// path pass through it with a corner.
void BuildGroupAnimations(clsSceneDataBase& scene, const com::Ref<ZintraSG::ZintraGroup2>& group,
                          int32_t style, const internal::KeyRows& rows) {
    int32_t frameID = group->GetAppData() / 100;
    for (int32_t type : {0, 2}) {
        com::Ref<ZintraSG::ZintraAnimation> animation;
        bool first = true;
        for (const auto& row : rows) {
            if (row.type != type) continue;
            if (!animation) {
                animation = meshedit::SharedSceneGraph().CreateAnimation();
                animation->SetAppData(type == 0 ? 70 : 72);
                animation->SetGroup(group);
            }
            internal::AddRowKey(*animation, row, !first && row.subPath);
            first = false;
        }
        if (!animation) continue;
        // Only the closed 2 closes the path; any other stored style opens it.
        animation->SetOptions((style == 2 ? 2 : 1) | 8 | (type == 0 ? 32 : 16));
        scene.colAnimations().Add(animation, KeyOf(frameID * 100 + type));
    }
}

}  // namespace internal

KeyRowList LiveKeyRows(clsSceneDataBase& scene, int32_t frameID) {
    return internal::ReadLiveKeys(*scene.dbsScene(), frameID);
}

void clsSceneDataBase::LoadGroupAnimation(const com::Ref<Group>& group, int32_t animationStyle) {
    util::Trapped(kSceneSource, [&] {
        internal::BuildGroupAnimations(
            *this, group, animationStyle,
            internal::ReadLiveKeys(*dbsScene_, group->GetAppData() / 100));
    });
}

void clsSceneDataBase::LoadDBFrames(HierarchyTree* tree, bool& scripts) {
    util::Trapped(kSceneSource, [&] {
        auto rs = dbsScene_->OpenRecordset("SELECT * FROM Frame ORDER BY ID");
        if (rs->Eof()) {
            rs->Close();
            return;
        }
        // One read of every live key instead of one query per group.
        auto keys = ReadAllLiveKeys(*dbsScene_);
        static const internal::KeyRows kNoKeys;
        auto& sceneGraph = meshedit::SharedSceneGraph();
        // A group already loaded keeps its parent and its place among its
        // siblings: only the groups this call makes are put in place.
        std::set<int32_t> made;

        for (; !rs->Eof(); rs->MoveNext()) {
            int32_t id = rs->Collect("ID").AsLong();
            int32_t code = FrameCode(id);
            std::string key = KeyOf(code);
            if (auto loaded = colFrames_->Find(key); loaded && loaded->rmfFrame) continue;
            made.insert(id);

            std::string name = rs->Collect("Name").IsNull() ? "" : rs->Collect("Name").AsText();
            if (tree) tree->Add("", NodeKey(code), name, 7);
            com::Ref<Group> group = sceneGraph.CreateGroup(nullptr);
            group->SetAppData(code);
            auto found = keys.find(id);
            internal::BuildGroupAnimations(
                *this, group, internal::StoredAnimationStyle(rs->Collect("AnimationStyle")),
                found == keys.end() ? kNoKeys : found->second);
            if (rs->Collect("ParentFrameID").AsLong() == 0) SetRmfScene(group);
            com::Ref<clsFrame> frame = colFrames_->Add(group, key);
            dao::Value lookAt = rs->Collect("LookAtFrameID");
            frame->lngLookAtFrameID = lookAt.IsNull() ? 0 : lookAt.AsLong();
            dao::Value joint = rs->Collect("IKJoint");
            if (!joint.IsNull()) {
                frame->lngIKJointStatus = joint.AsLong();
                frame->SetIKJointRange(
                    rs->Collect("IKJointMinX").AsSingle(), rs->Collect("IKJointMaxX").AsSingle(),
                    rs->Collect("IKJointMinY").AsSingle(), rs->Collect("IKJointMaxY").AsSingle(),
                    rs->Collect("IKJointMinZ").AsSingle(), rs->Collect("IKJointMaxZ").AsSingle());
            } else {
                frame->SetIKJointRange(-kJointLimit, kJointLimit, -kJointLimit, kJointLimit,
                                       -kJointLimit, kJointLimit);
            }
            dao::Value script = rs->Collect("Script");
            if (!script.IsNull() && scripts && !frame->LoadScript(*this, script.AsText(), false)) {
                win::MsgBox(kGroupScriptMessage, win::vbOKOnly);
                scripts = false;
            }
        }

        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            int32_t parentID = rs->Collect("ParentFrameID").AsLong();
            int32_t id = rs->Collect("ID").AsLong();
            if (parentID == 0 || !made.count(id)) continue;
            int32_t code = FrameCode(id);
            com::Ref<clsFrame> parentFrame = colFrames_->Find(FrameKey(parentID));
            if (!parentFrame)
                com::Raise(kInvalidCall, kSceneSource,
                           "The document's group " + std::to_string(id) + " names a parent group " +
                               std::to_string(parentID) + " that the document does not hold.");
            com::Ref<Group> parent = parentFrame->rmfFrame;
            com::Ref<Group> group = colFrames_->Item(KeyOf(code))->rmfFrame;
            if (tree && tree->Exists(NodeKey(code)))
                tree->SetParent(NodeKey(code), NodeKey(FrameCode(parentID)));
            parent->AddChild(group);
            group->SetPosition(parent, rs->Collect("PositionX").AsSingle(),
                               rs->Collect("PositionY").AsSingle(),
                               rs->Collect("PositionZ").AsSingle());
            group->SetOrientation(
                parent, rs->Collect("OrientationDirX").AsSingle(),
                rs->Collect("OrientationDirY").AsSingle(),
                rs->Collect("OrientationDirZ").AsSingle(), rs->Collect("OrientationUpX").AsSingle(),
                rs->Collect("OrientationUpY").AsSingle(), rs->Collect("OrientationUpZ").AsSingle());
            group->SetRotation(group, rs->Collect("RotationOrientationX").AsSingle(),
                               rs->Collect("RotationOrientationY").AsSingle(),
                               rs->Collect("RotationOrientationZ").AsSingle(),
                               rs->Collect("RotationTheta").AsSingle());
        }
        rs->Close();
    });
}

}  // namespace scene
