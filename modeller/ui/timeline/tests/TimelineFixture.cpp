#include "TimelineFixture.h"

#include <ZintraSG/ZintraWrap2.h>
#include <dao/Dao.h>

namespace timeline::testing {

void TimelineTest::SetUp() {
    LayerTest::SetUp();
    AddFrame(kG, 1);
    AddFrame(kH, 1);
    Group(kG);
    Group(kH);
}

void TimelineTest::GroupKey(int32_t frameID, float time, float marker, bool subPath,
                            const char* sequence) {
    for (int32_t type : {0, 2})
        db->Execute(
            "INSERT INTO FrameAnimationKey (FrameID, Type, SequenceName, Time, VectorX, VectorY, "
            "VectorZ, RotationTheta, SubPath) VALUES (?, ?, ?, ?, ?, 0, 1, 0.5, ?)",
            {dao::Value(frameID), dao::Value(type),
             sequence ? dao::Value(std::string(sequence)) : dao::Value(), dao::Value(time),
             dao::Value(marker), dao::Value(subPath)});
}

void TimelineTest::GroupKeys(int32_t frameID, const std::vector<float>& times) {
    for (float t : times) GroupKey(frameID, t, t);
}

namespace {
std::map<float, float> Rows(dao::Database& db, const std::string& where,
                            std::vector<dao::Value> values, int32_t type) {
    auto rs = db.OpenRecordset(
        "SELECT Time, VectorX FROM FrameAnimationKey WHERE FrameID = ? AND Type = ? AND " + where,
        [&] {
            values.insert(values.begin() + 1, dao::Value(type));
            return values;
        }(),
        dao::dbOpenSnapshot);
    std::map<float, float> keys;
    for (; !rs->Eof(); rs->MoveNext()) {
        const float t = rs->Collect("Time").AsSingle();
        EXPECT_FALSE(keys.count(t)) << "two rows of one kind at " << t;
        keys[t] = rs->Collect("VectorX").AsSingle();
    }
    rs->Close();
    return keys;
}
}  // namespace

std::map<float, float> TimelineTest::Live(int32_t frameID) {
    auto positions = Rows(*db, "SequenceName IS NULL", {dao::Value(frameID)}, 0);
    std::vector<float> times, rotations;
    for (const auto& [t, x] : positions) times.push_back(t);
    for (const auto& [t, x] : Rows(*db, "SequenceName IS NULL", {dao::Value(frameID)}, 2))
        rotations.push_back(t);
    EXPECT_EQ(rotations, times);
    return positions;
}

std::map<float, float> TimelineTest::Stored(int32_t frameID, const std::string& name) {
    return Rows(*db, "SequenceName = ? COLLATE BINARY", {dao::Value(frameID), dao::Value(name)}, 0);
}

int32_t TimelineTest::AnimatingLayer(int32_t meshID, const std::vector<float>& times) {
    auto mesh = AddMesh(meshID, kG);
    Add(*mesh, "9", ZintraSG::ZGXSource);
    const int32_t id = Add(*mesh, "Move", ZintraSG::ZGXOperationDeform, {1.0f}, 1, times.front());
    for (size_t i = 1; i < times.size(); ++i)
        db->Execute(
            "INSERT INTO StateTemporal (StateID, Time, DataSingles, DataLongs, SubPath) SELECT "
            "StateID, ?, DataSingles, DataLongs, SubPath FROM StateTemporal WHERE StateID = ? AND "
            "Time = ?",
            {dao::Value(times[i]), dao::Value(id), dao::Value(times.front())});
    return id;
}

std::vector<float> TimelineTest::LayerTimes(int32_t stateID) {
    auto rs = db->OpenRecordset(
        "SELECT Time FROM StateTemporal WHERE SequenceName IS NULL AND StateID = ? ORDER BY Time",
        {dao::Value(stateID)}, dao::dbOpenSnapshot);
    std::vector<float> times;
    for (; !rs->Eof(); rs->MoveNext()) times.push_back(rs->Collect("Time").AsSingle());
    rs->Close();
    return times;
}

}  // namespace timeline::testing
