// A core set up for one pass without threads, with a synthetic source in memory.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "vireo/control/decide.h"
#include "vireo/control/fetch.h"
#include "vireo/control/rate.h"
#include "vireo/core.h"
#include "vireo/setup.h"

namespace vireo::test {

struct SyntheticSource {
    int width = 720, height = 480, frames = 12;
    // Luminance and chrominance value of line y (frame row) of frame n.
    std::function<uint8_t(int n, int y)> value = [](int, int) { return uint8_t(128); };
    std::function<uint32_t(int n)> key = [](int n) { return VIREO_KEY(1, 0, n / 30, n % 30 + 0); };
    std::vector<std::vector<uint8_t>> buffers;
    int got = 0, released = 0;

    uint8_t* frame(int n) {
        if (int(buffers.size()) <= n) buffers.resize(n + 1);
        std::vector<uint8_t>& b = buffers[n];
        const int row = 2 * width;
        b.assign(size_t(row) * (height + 2), 0);
        for (int y = 0; y < height + 2; ++y)
            std::memset(b.data() + size_t(y) * row, value(n, std::min(y, height - 1)), row);
        return b.data();
    }
};

SyntheticSource*& currentSource();

class ControlTest : public ::testing::Test {
protected:
    std::unique_ptr<vireo_params> params = std::make_unique<vireo_params>();
    SyntheticSource source;

    void SetUp() override {
        vireo_params_default(params.get());
        params->ve_w = 720;
        params->ve_h = 480;
        params->ve_closed_gop = 0;
        params->ve_offset_line = 0;  // frame row 0 is the first top-field line
        currentSource() = &source;
        vireo_frame_source.get = [](char*, void*, int n, uint8_t** frame, uint32_t* key,
                                    int* flag) {
            SyntheticSource& s = *currentSource();
            if (n >= s.frames) return 1;
            ++s.got;
            *frame = s.frame(n);
            *key = s.key(n);
            *flag = 0;
            return 0;
        };
        vireo_frame_source.release = [](void*, int, uint8_t*) {
            ++currentSource()->released;
            return 0;
        };
    }
    void TearDown() override { vireo_frame_source = vireo_host_frame_source(); }

    // The core's tables for `params`, and a pass's loop state as the loop's start leaves it.
    void setUp() {
        encoding_setup(*params);
        fetch_reset();
        vireo_pass_state_reset(core());
        vireo_decision_reset();
    }

    // Picture records 0 .. n - 1 as the pre-analysis leaves them for a plain source.
    void readyPictures(int n) {
        for (int f = 0; f < n; ++f) {
            vireo_picture& p = picture(f);
            p.frame_number = f;
            p.field_position = 2 * f;
            p.break_flag = p.repeat_first_field = 0;
            p.top_unchanged = p.bottom_unchanged = 0;
            p.prev_field.position_count = -1;
            p.complexity = 10.0f;
            p.activity_sum = 1000;
            p.refined_cost_sum = 1000;
            p.luma_sum = 1e6f;
            p.preanalysed.store(f + 1);
        }
    }

    std::vector<int> decide(int n) {
        char text[VIREO_ERRTEXT_MAX] = {};
        for (int i = 0; i < n; ++i) EXPECT_EQ(vireo_type_decide(text), 1) << text;
        std::vector<int> out;
        for (int i = 0; i < decision().created; ++i) out.push_back(core().loop.plan[i].frame);
        return out;
    }
};

}  // namespace vireo::test
