// Fixture of the video information file tests: a set-up core, a private folder, raw file access.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <com/testing/TempDir.h>

#include "vireo/control/testing/vinfo_synth.h"

namespace vireo::test {

// Gives each test a core set up from default parameters and a folder of its own. A test has
// synthetic records written to a file there, then opens it with the record check on. To try
// damaged input it reads the bytes, changes the header or a record in place and writes them back
// before opening. Teardown closes whatever is still open.
class VinfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        vireo_params_default(&params_);
        // Files made later take their header's rate from the core, so an override must act before
        // the parameters are set.
        params_.ve_frame_rate_idx = frameRateIdx();
        ASSERT_EQ(vireo_set_params(err_, &params_), 0) << err_;
    }
    void TearDown() override { vinfo_close(err_); }
    virtual int frameRateIdx() const { return 4; }

    std::string path(const char* name = "movie.vinfo") const { return (dir_ / name).string(); }

    static std::vector<uint8_t> readAll(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    static void writeAll(const std::string& p, const std::vector<uint8_t>& bytes) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    static vinfo_header& headerOf(std::vector<uint8_t>& bytes) {
        return *reinterpret_cast<vinfo_header*>(bytes.data());
    }
    // Record n=2 starts two record lengths past the header; n is not checked against the buffer.
    static vinfo_frame_record& recordOf(std::vector<uint8_t>& bytes, int n) {
        return *reinterpret_cast<vinfo_frame_record*>(bytes.data() + VINFO_HEADER_BYTES +
                                                      n * VINFO_RECORD_BYTES);
    }

    // A file of synthetic records; returns its path.
    std::string makeFile(const SynthOptions& o = {}, const char* name = "movie.vinfo") {
        const std::string p = path(name);
        EXPECT_EQ(writeVinfo(err_, p, synthRecords(o)), 0) << err_;
        return p;
    }
    // A successful scan writes totals, complexity and activity into the file itself, so its bytes
    // may differ afterwards.
    int openScan(const std::string& p, vireo_params* out = nullptr) {
        int created = -1;
        return vinfo_open(err_, out, p.c_str(), 0, &created, 1);
    }

    com::testing::TempDir tmp_{"vinfo_test"};
    // Must stay declared after tmp_, which initialises it.
    std::filesystem::path dir_ = tmp_.path();
    vireo_params params_{};
    char err_[VIREO_ERRTEXT_MAX] = {};
};

}  // namespace vireo::test
