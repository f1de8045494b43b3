// A group written back to its Frame row and live key rows, and its running
// animations kept in step with those rows.
#include "scene/clsSceneDataBase.h"

#include "SceneInternal.h"
#include "WriteBackInternal.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <ZintraSG/modMath.h>
#include <meshedit/GeometryTrap.h>
#include <util/ErrorTrap.h>
#include <win/Prompt.h>

#include <cmath>

namespace scene {

using ZintraSG::ZGXVector;

inline constexpr const char* kGroupNoLongerRepeating =
    "The updated group is no longer a repeating animation.";

namespace {

constexpr float kNear = 0.0001f;

bool Within(const ZGXVector& a, const ZGXVector& b) {
    return std::fabs(a.x - b.x) < kNear && std::fabs(a.Y - b.Y) < kNear &&
           std::fabs(a.Z - b.Z) < kNear;
}

bool WithinOpposite(const ZGXVector& a, const ZGXVector& b) {
    return std::fabs(a.x + b.x) < kNear && std::fabs(a.Y + b.Y) < kNear &&
           std::fabs(a.Z + b.Z) < kNear;
}

// The axis that turns v onto target: their normalised cross product, or
// `along` when v already lies on the target's line.
ZGXVector TurnAxis(const ZGXVector& v, const ZGXVector& target, const ZGXVector& along) {
    if (WithinOpposite(v, target) || Within(v, target)) return along;
    auto& sg = meshedit::SharedSceneGraph();
    ZGXVector axis;
    sg.VectorCrossProduct(axis, v, target);
    sg.VectorNormalize(axis);
    return axis;
}

// The rotation that turns the direction onto +Z and then the up vector onto
// +Y, as the second turn times the first.
rm::Quaternion OrientationKey(ZGXVector d, ZGXVector u) {
    auto& sg = meshedit::SharedSceneGraph();
    const ZGXVector z{0, 0, 1}, y{0, 1, 0};
    float a1 = static_cast<float>(ZintraSG::modMath::ArcCos(sg.VectorDotProduct(d, z)));
    const ZGXVector axis1 = TurnAxis(d, z, u);
    rm::Quaternion q1, q2, r;
    sg.QuaternionFromRotation(q1, axis1, a1);
    ZGXVector turned;
    sg.VectorRotate(turned, d, axis1, a1);
    d = turned;
    sg.VectorRotate(turned, u, axis1, a1);
    u = turned;
    float a2 = static_cast<float>(ZintraSG::modMath::ArcCos(sg.VectorDotProduct(u, y)));
    const ZGXVector axis2 = TurnAxis(u, y, d);
    sg.QuaternionFromRotation(q2, axis2, a2);
    sg.QuaternionMultiply(r, q2, q1);
    return r;
}

}  // namespace

namespace internal {

AnimationKeyRow FrameKeyRow(int32_t type, int32_t time,
                            const com::Ref<ZintraSG::ZintraGroup2>& group, bool subPath) {
    com::Ref<ZintraSG::ZintraGroup2> parent = group->GetParent();
    AnimationKeyRow row{type, static_cast<float>(time), 0, 0, 0, 0, subPath};
    if (type == 0) {
        ZGXVector p;
        group->GetPosition(parent, p);
        row.x = p.x, row.y = p.Y, row.z = p.Z;
    } else {
        ZGXVector d, u;
        group->GetOrientation(parent, d, u);
        const rm::Quaternion r = OrientationKey(d, u);
        row.x = r.x, row.y = r.y, row.z = r.z, row.theta = r.s;
    }
    return row;
}

}  // namespace internal

void clsSceneDataBase::WriteFrameKeyFields(dao::Recordset& rs, int32_t keyType, int32_t time,
                                           const com::Ref<Group>& group, bool subPath) {
    util::Trapped(kSceneSource, [&] {
        if (keyType != 0 && keyType != 2) return;
        const internal::AnimationKeyRow row = internal::FrameKeyRow(keyType, time, group, subPath);
        rs.SetCollect("FrameID", group->GetAppData() / 100);
        rs.SetCollect("Type", keyType);
        rs.SetCollect("Time", time);
        rs.SetCollect("VectorX", row.x);
        rs.SetCollect("VectorY", row.y);
        rs.SetCollect("VectorZ", row.z);
        rs.SetCollect("RotationTheta", row.theta);
        rs.SetCollect("SubPath", subPath);
    });
}

com::Ref<dao::Inserter> clsSceneDataBase::FrameKeyInserter() {
    return com::New<dao::Inserter>(
        *dbsScene_, "FrameAnimationKey",
        std::vector<std::string>{"FrameID", "Type", "Time", "VectorX", "VectorY", "VectorZ",
                                 "RotationTheta", "SubPath"});
}

void clsSceneDataBase::InsertFrameKey(dao::Inserter& keys, int32_t keyType, int32_t time,
                                      const com::Ref<Group>& group, bool subPath) {
    InsertFrameKeyRow(*this, keys, keyType, time, group, subPath);
}

std::optional<KeyRow> InsertFrameKeyRow(clsSceneDataBase& /*scene*/, dao::Inserter& keys,
                                        int32_t keyType, int32_t time,
                                        const com::Ref<ZintraSG::ZintraGroup2>& group,
                                        bool subPath) {
    // A failure goes to the caller, as a recordset's Update would.
    if (keyType != 0 && keyType != 2) return std::nullopt;
    const KeyRow row = internal::FrameKeyRow(keyType, time, group, subPath);
    keys.Add({dao::Value(group->GetAppData() / 100), dao::Value(keyType), dao::Value(time),
              dao::Value(row.x), dao::Value(row.y), dao::Value(row.z), dao::Value(row.theta),
              dao::Value(subPath)});
    return row;
}

void clsSceneDataBase::ReloadGroupKeysAtTime(clsSceneDataBase& scene, const com::Ref<Group>& group,
                                             int32_t time, bool onlyThatTime) {
    util::Trapped(kSceneSource, [&] {
        const int32_t frameID = group->GetAppData() / 100;
        com::Ref<clsFrame> frame = scene.colFrames().Item(KeyOf(group->GetAppData()));
        if (onlyThatTime)
            frame->LoadKeyFramesAt(*this, time);
        else
            frame->LoadKeyFrames(*this);
        std::vector<float> times, x, y, z;
        std::vector<bool> subPaths;
        frame->GetKeyFrames(times, x, y, z, subPaths);
        // Without keys there is no first key to be.
        const bool isFirst = !times.empty() && internal::WholeSlot(times[0]) == time;

        // A group whose animation was never made has none to bring in line;
        // its rows are what the next load builds it from.
        for (int32_t type : {0, 2}) {
            auto animation = internal::GroupAnimation(*this, frameID, type);
            if (!animation) continue;
            animation->DeleteKey(static_cast<float>(time));
            animation->DeleteKey(static_cast<float>(time));
            auto rs = dbsScene_->OpenRecordset(
                "SELECT * FROM FrameAnimationKey WHERE SequenceName IS NULL AND FrameID = ? AND "
                "Type = ? AND Time = ?",
                {dao::Value(frameID), dao::Value(type), dao::Value(time)}, dao::dbOpenDynaset);
            for (; !rs->Eof(); rs->MoveNext()) {
                const internal::AnimationKeyRow row = internal::ReadKeyRow(*rs);
                internal::AddRowKey(*animation, row, row.subPath && !isFirst);
            }
            rs->Close();
        }
    });
}

namespace internal {

std::vector<std::pair<const char*, dao::Value>> FrameFieldValues(
    const com::Ref<ZintraSG::ZintraGroup2>& group, int32_t parentFrameID, bool rotationOnly) {
    // Added one by one: a braced list of values here would be a temporary
    // array that GCC 12 leaves without a way to unwind through.
    std::vector<std::pair<const char*, dao::Value>> fields;
    auto add = [&](const char* name, dao::Value value) { fields.emplace_back(name, value); };
    if (!rotationOnly) {
        com::Ref<ZintraSG::ZintraGroup2> parent = group->GetParent();
        ZGXVector p, d, u;
        group->GetPosition(parent, p);
        group->GetOrientation(parent, d, u);
        add("ParentFrameID", parentFrameID);
        add("PositionX", p.x);
        add("PositionY", p.Y);
        add("PositionZ", p.Z);
        add("OrientationDirX", d.x);
        add("OrientationDirY", d.Y);
        add("OrientationDirZ", d.Z);
        add("OrientationUpX", u.x);
        add("OrientationUpY", u.Y);
        add("OrientationUpZ", u.Z);
    }
    ZGXVector axis;
    float theta = 0;
    group->GetRotation(group, axis, theta);
    add("RotationOrientationX", axis.x);
    add("RotationOrientationY", axis.Y);
    add("RotationOrientationZ", axis.Z);
    add("RotationTheta", theta);
    return fields;
}

}  // namespace internal

void clsSceneDataBase::WriteFrameFields(dao::Recordset& rs, const com::Ref<Group>& group,
                                        int32_t parentFrameID, bool rotationOnly) {
    util::Trapped(kSceneSource, [&] {
        for (const auto& [name, value] :
             internal::FrameFieldValues(group, parentFrameID, rotationOnly))
            rs.SetCollect(name, value);
    });
}

void clsSceneDataBase::SaveGroup(const com::Ref<Group>& group, int32_t time, bool subPath,
                                 int32_t animationStyle, bool warn) {
    util::Trapped(kSceneSource, [&] {
        internal::WriteTransaction transaction(*dbsScene_);
        const int32_t frameID = group->GetAppData() / 100;
        com::Ref<clsFrame> frame = colFrames_->Item(KeyOf(group->GetAppData()));
        // Lists that match the document need only this time's rows again:
        // the rest of a long key list is not read once per write.
        const bool keysCurrent = frame->KeyFramesCurrent(*this);
        int32_t firstKeyTime = 0;
        {
            std::vector<float> times, x, y, z;
            std::vector<bool> subPaths;
            frame->GetKeyFrames(times, x, y, z, subPaths);
            if (!times.empty()) firstKeyTime = internal::WholeSlot(times[0]);
        }

        if (auto rs = internal::SeekRow(*dbsScene_, "Frame", "ID", frameID)) {
            rs->Edit();
            dao::Value parent = rs->Collect("ParentFrameID");
            WriteFrameFields(*rs, group, parent.IsNull() ? 0 : parent.AsLong(),
                             time != firstKeyTime);
            rs->SetCollect("LookAtFrameID", frame->lngLookAtFrameID);
            rs->SetCollect("IKJoint", frame->lngIKJointStatus);
            static const char* const kLimits[] = {"IKJointMinX", "IKJointMaxX", "IKJointMinY",
                                                  "IKJointMaxY", "IKJointMinZ", "IKJointMaxZ"};
            for (size_t i = 0; i < 6; ++i) rs->SetCollect(kLimits[i], frame->IKJointRange[i]);
            dao::Value stored = rs->Collect("AnimationStyle");
            if (!stored.IsNull() && stored.AsLong() == 2 && warn && animationStyle != 2)
                win::MsgBox(kGroupNoLongerRepeating, win::vbOKOnly | win::vbInformation);
            rs->SetCollect("AnimationStyle", animationStyle);
            rs->SetCollect("Script", internal::TextOrNull(frame->GetScript()));
            internal::SetGroupAnimationStyle(*this, frameID, animationStyle);
            rs->Update();
            rs->Close();
        }

        for (int32_t type : {0, 2}) {
            auto rs = dbsScene_->OpenRecordset(
                "SELECT * FROM FrameAnimationKey WHERE (SequenceName IS NULL AND FrameID = ? AND "
                "Time = ? AND Type = ?)",
                {dao::Value(frameID), dao::Value(time), dao::Value(type)}, dao::dbOpenDynaset);
            if (rs->Eof()) {
                rs->AddNew();
                WriteFrameKeyFields(*rs, type, time, group, subPath);
                rs->Update();
            } else {
                for (; !rs->Eof(); rs->MoveNext()) {
                    rs->Edit();
                    WriteFrameKeyFields(*rs, type, time, group, subPath);
                    rs->Update();
                }
            }
            rs->Close();
        }
        ReloadGroupKeysAtTime(*this, group, time, keysCurrent);
        transaction.Commit();
    });
}

void clsSceneDataBase::RestoreAllGroupPositions() {
    util::Trapped(kSceneSource, [&] {
        for (const auto& [key, frame] : *colFrames_) RestoreGroupPosition(frame->rmfFrame);
    });
}

}  // namespace scene
