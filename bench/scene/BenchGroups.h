// Groups of the scene benchmarks' documents.
#pragma once

#include <dao/Dao.h>

#include <vector>

namespace bench {

// `count` groups from ID `first` under the root, each at x = its ID and facing
// +z, with a position key and a rotation key at each of `keyTimes`, in one
// transaction.
inline void AddGroups(dao::Database& db, int first, int count, const std::vector<float>& keyTimes) {
    db.BeginTrans();
    for (int id = first; id < first + count; ++id) {
        db.Execute(
            "INSERT INTO Frame (ID, Name, ParentFrameID, PositionX, PositionY, PositionZ, "
            "OrientationDirX, OrientationDirY, OrientationDirZ, OrientationUpX, OrientationUpY, "
            "OrientationUpZ, RotationOrientationX, RotationOrientationY, RotationOrientationZ, "
            "RotationTheta, AnimationStyle) VALUES (?, 'G', 1, ?, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, "
            "0, 1)",
            {dao::Value(id), dao::Value(float(id))});
        for (float time : keyTimes)
            for (int type : {0, 2})
                db.Execute(
                    "INSERT INTO FrameAnimationKey (FrameID, Type, Time, VectorX, VectorY, "
                    "VectorZ, RotationTheta, SubPath) VALUES (?, ?, ?, 1, 2, 3, 1, 0)",
                    {dao::Value(id), dao::Value(type), dao::Value(time)});
    }
    db.CommitTrans();
}

}  // namespace bench
