// A loaded scene with two groups under the root, whose live keys the tests
// write and read back by time, each key marked by its VectorX.
#pragma once

#include "scene/testing/LayerFixture.h"

#include <map>
#include <string>
#include <vector>

namespace timeline::testing {

class TimelineTest : public scene::testing::LayerTest {
protected:
    static constexpr int32_t kG = 20, kH = 21;
    void SetUp() override;
    // A group key at `time`: its position and rotation rows, VectorX = marker.
    void GroupKey(int32_t frameID, float time, float marker, bool subPath = false,
                  const char* sequence = nullptr);
    void GroupKeys(int32_t frameID, const std::vector<float>& times);
    // Live position keys, time -> marker; rotation rows must sit at the same
    // times (checked).
    std::map<float, float> Live(int32_t frameID);
    std::map<float, float> Stored(int32_t frameID, const std::string& name);
    // An animating layer of a new mesh in group kG with live keys at times.
    int32_t AnimatingLayer(int32_t meshID, const std::vector<float>& times);
    std::vector<float> LayerTimes(int32_t stateID);
};

}  // namespace timeline::testing
