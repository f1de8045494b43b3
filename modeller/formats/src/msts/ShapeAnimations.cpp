// The shape's animation: one anim_node per node, with a rotation and a
// position controller for a group with more than one distinct live key of
// that kind within the animation length. The start group is node 0 and
// carries no keys.
#include "ShapeExport.h"

#include <ZintraSG/ResultArrays.h>
#include <dao/Dao.h>
#include <scene/SceneObjects.h>
#include <scene/clsSceneDataBase.h>

#include <algorithm>
#include <cmath>

namespace formats::modExportMSTS {

int32_t KeyFrame(float time, int32_t slotsPerSecond) {
    if (slotsPerSecond <= 0) slotsPerSecond = 30;
    return int32_t(std::nearbyint(double(time) * 30.0 / double(slotsPerSecond)));
}

namespace internal {

namespace {

constexpr int32_t kPositionKey = 0, kRotationKey = 2;
constexpr float kKeyTolerance = 0.0001f;

struct Key {
    int32_t frame;
    float x, y, z, angle;
};

// What a group's keys of one kind give: the keys that count, and the frame
// of its last key (-1 without keys).
struct KeyRun {
    std::vector<Key> keys;
    int32_t lastFrame = -1;
};

bool Differs(float a, float b) {
    return std::fabs(a - b) > kKeyTolerance;
}

// A key counts when it differs from the last key that counted, so a slow
// drift is written once it has gone far enough.
KeyRun DistinctKeys(const Walk& walk, int32_t frameID, int32_t type, int32_t length) {
    KeyRun run;
    auto rows = walk.Scene().dbsScene()->OpenRecordset(
        "SELECT * FROM FrameAnimationKey WHERE SequenceName IS NULL AND FrameID = ? AND Type = ? "
        "AND Time <= ? ORDER BY Time ASC, ID ASC",
        {dao::Value(frameID), dao::Value(type), dao::Value(length)}, dao::dbOpenSnapshot);
    for (; !rows->Eof(); rows->MoveNext()) {
        Key key{KeyFrame(rows->Collect("Time").AsSingle(), walk.source.keySlotsPerSecond),
                rows->Collect("VectorX").AsSingle(), rows->Collect("VectorY").AsSingle(),
                rows->Collect("VectorZ").AsSingle(),
                type == kRotationKey ? rows->Collect("RotationTheta").AsSingle() : 0.0f};
        run.lastFrame = key.frame;
        const Key* last = run.keys.empty() ? nullptr : &run.keys.back();
        if (!last || Differs(key.x, last->x) || Differs(key.y, last->y) ||
            Differs(key.z, last->z) || (type == kRotationKey && Differs(key.angle, last->angle)))
            run.keys.push_back(key);
    }
    rows->Close();
    return run;
}

struct GroupKeys {
    KeyRun rotation, position;
};

// Both walks' order: the start group, then each selected child's subtree.
void CountAnimationKeys(const Walk& walk, Group& start, Group& group, int32_t length,
                        std::vector<GroupKeys>& groups, int32_t& lastFrame) {
    auto& scene = walk.Scene();
    scene.colFrames().ItemOrRaise(std::to_string(group.GetAppData()))->LoadKeyFrames(scene);
    GroupKeys& keys = groups.emplace_back();
    if (&group == &start) {
        // One of each: the start group's own keys are not written.
        keys.rotation.keys.push_back({});
        keys.position.keys.push_back({});
    } else {
        const int32_t id = group.GetAppData() / 100;
        keys.position = DistinctKeys(walk, id, kPositionKey, length);
        keys.rotation = DistinctKeys(walk, id, kRotationKey, length);
        lastFrame = std::max({lastFrame, keys.position.lastFrame, keys.rotation.lastFrame});
    }
    const auto children = group.GetChildren();
    for (int32_t i = 0; i < children->GetSize(); ++i) {
        const auto child = children->GetElement(i);
        if (walk.Selected(*child))
            CountAnimationKeys(walk, start, *child, length, groups, lastFrame);
    }
}

void WriteControllers(ExportText& out, ShapeNumbers& number, const GroupKeys& keys) {
    const int32_t r = int32_t(keys.rotation.keys.size()), p = int32_t(keys.position.keys.size());
    out << Indent(5) << "controllers ( " << (r > 1 ? 1 : 0) + (p > 1 ? 1 : 0);
    out.EndLine();
    if (r > 1) {
        out << Indent(6) << "tcb_rot ( " << r;
        out.EndLine();
        for (const Key& k : keys.rotation.keys) {
            out << Indent(7) << "slerp_rot ( " << k.frame << " " << number.F(k.x) << " "
                << number.F(k.y) << " " << number.F(k.z) << " " << number.F(k.angle) << " )";
            out.EndLine();
        }
        TabLine(out, 6, ")");
    }
    if (p > 1) {
        out << Indent(6) << "linear_pos ( " << p;
        out.EndLine();
        for (const Key& k : keys.position.keys) {
            out << Indent(7) << "linear_key ( " << k.frame << " " << number.M(k.x) << " "
                << number.M(k.y) << " " << number.M(k.z) << " )";
            out.EndLine();
        }
        TabLine(out, 6, ")");
    }
    TabLine(out, 5, ")");
}

}  // namespace

void WriteAnimations(ExportText& out, ShapeNumbers& number, const Walk& walk, Group& start,
                     const ShapeModel& model) {
    std::vector<GroupKeys> groups;
    int32_t lastFrame = 0;
    CountAnimationKeys(walk, start, start, walk.Scene().AnimationKeyFrames(), groups, lastFrame);
    // Some group must have a second distinct key of a kind. (A count of all
    // keys against two a group misses it when other groups have no keys.)
    const bool animated = std::any_of(groups.begin(), groups.end(), [](const GroupKeys& g) {
        return g.position.keys.size() > 1 || g.rotation.keys.size() > 1;
    });
    if (!animated) return;
    TabLine(out, 1, "animations ( 1");
    out << Indent(2) << "animation ( " << lastFrame << " 30";
    out.EndLine();
    out << Indent(3) << "anim_nodes ( " << model.NodeCount();
    out.EndLine();
    // Both walks select the same groups as the collection: group i is node i.
    for (size_t i = 0; i < groups.size(); ++i) {
        out << Indent(4) << "anim_node " << UpperName(model.MatrixNames.at(i)) << " (";
        out.EndLine();
        WriteControllers(out, number, groups[i]);
        TabLine(out, 4, ")");
    }
    TabLine(out, 3, ")");
    TabLine(out, 2, ")");
    TabLine(out, 1, ")");
}

}  // namespace internal
}  // namespace formats::modExportMSTS
