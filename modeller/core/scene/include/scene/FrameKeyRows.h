// A group's live key rows as values, for writers that add many rows and
// rebuild the group's animations from what they wrote instead of reading it
// back.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <com/Ref.h>
#include <dao/Dao.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace scene {

class clsSceneDataBase;

// One FrameAnimationKey row: type 0 a position, 2 a rotation about
// (x, y, z) by theta.
struct KeyRow {
    int32_t type;
    float time, x, y, z, theta;
    bool subPath;
};
using KeyRowList = std::vector<KeyRow>;

// The group's live key rows (no sequence name), of both types, in ascending ID.
KeyRowList LiveKeyRows(clsSceneDataBase& scene, int32_t frameID);
// Adds the key row of type 0 or 2 for the group's place and turn at `time`
// to the inserter's batch, as InsertFrameKey does, and gives it; other types
// add nothing and give nothing.
std::optional<KeyRow> InsertFrameKeyRow(clsSceneDataBase& scene, dao::Inserter& keys,
                                        int32_t keyType, int32_t time,
                                        const com::Ref<ZintraSG::ZintraGroup2>& group,
                                        bool subPath);
// ReloadGroupAnimation with the group's live rows given: they must be all of
// them, in ascending ID.
void ReloadGroupAnimation(clsSceneDataBase& scene, int32_t frameID, const KeyRowList& rows);

}  // namespace scene
