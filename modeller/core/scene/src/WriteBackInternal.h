// Helpers the write-back sources share.
#pragma once

#include "scene/clsSceneDataBase.h"

#include <dao/Dao.h>
#include <document/modDataBase.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

namespace scene::internal {

// The attribute record of the Mesh row, from the mesh's own properties.
inline document::ZGXAttributes MeshAttributes(ZintraSG::ZintraObject2& mesh) {
    document::ZGXAttributes attributes;
    attributes.ObjectType = mesh.ObjectType();
    attributes.CurveType = mesh.CurveType();
    attributes.CurvePoints = mesh.CurvePoints();
    attributes.CurveQuality = mesh.CurveQuality();
    attributes.CreasingFactor = mesh.CreasingFactor();
    attributes.SmoothingLevel = mesh.SmoothingLevel();
    attributes.SmoothingTension = mesh.SmoothingTension();
    attributes.SmoothingCondition = mesh.SmoothingCondition();
    attributes.SmoothingAngle = mesh.SmoothingAngle();
    attributes.MirrorAxis = mesh.MirrorAxis();
    return attributes;
}

// One transaction around a write-back call: a call that fails leaves no
// half-written rows, and a call that succeeds commits once.
class WriteTransaction {
public:
    explicit WriteTransaction(dao::Database& db) : db_(db) { db_.BeginTrans(); }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    ~WriteTransaction() {
        if (open_) {
            try {
                db_.Rollback();
            } catch (const com::Error&) {
                // The failure that brought us here is the one to report.
            }
        }
    }
    void Commit() {
        db_.CommitTrans();
        open_ = false;
    }

private:
    dao::Database& db_;
    bool open_ = true;
};

// A table recordset on the row with this ID, or Nothing when there is none.
inline com::Ref<dao::Recordset> SeekRow(dao::Database& db, const std::string& table,
                                        const std::string& index, int32_t id) {
    auto rs = db.OpenRecordset(table, dao::dbOpenTable);
    rs->SetIndex(index);
    rs->Seek("=", {dao::Value(id)});
    if (rs->NoMatch()) {
        rs->Close();
        return nullptr;
    }
    return rs;
}

// A whole number from a key time: nearest, halves to even.
inline int32_t WholeSlot(float time) {
    return static_cast<int32_t>(std::nearbyint(time));
}

// The group's animation of key type 0 (position) or 2 (rotation); Nothing
// when it has none.
inline com::Ref<ZintraSG::ZintraAnimation> GroupAnimation(clsSceneDataBase& scene, int32_t frameID,
                                                          int32_t type) {
    auto item = scene.colAnimations().Item(KeyOf(frameID * 100 + type));
    return item ? item->rmaAnimation : nullptr;
}

// The group's running animations take the style a save gives them.
inline void SetGroupAnimationStyle(clsSceneDataBase& scene, int32_t frameID, int32_t style) {
    // A group whose animations were never made has no options to set.
    if (auto position = GroupAnimation(scene, frameID, 0)) position->SetOptions(style | 8 | 32);
    if (auto rotation = GroupAnimation(scene, frameID, 2)) rotation->SetOptions(style | 8 | 16);
}

inline dao::Value TextOrNull(const std::string& text) {
    return text.empty() ? dao::Value() : dao::Value(text);
}

// Deletes the group's live key rows whose time `take` chooses, with their
// keys in the group's running animations.
void DeleteLiveKeys(clsSceneDataBase& scene, int32_t groupID,
                    const std::function<bool(float)>& take);

}  // namespace scene::internal
