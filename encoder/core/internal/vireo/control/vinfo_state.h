// State of the process's one video information file, shared by the file operations and the
// planning.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <outfile/Output.h>

#include "vireo/os/os.h"
#include "vireo/vinfo.h"

namespace vireo {

// The file's words are little-endian and are read in place.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(vinfo_header) == VINFO_HEADER_BYTES);
static_assert(sizeof(vinfo_frame_record) == VINFO_RECORD_BYTES);
static_assert(sizeof(vinfo_plan) == 64);
static_assert(offsetof(vinfo_header, range_start_tc) == 820);
static_assert(offsetof(vinfo_header, record_count) == 856);
static_assert(offsetof(vinfo_header, fields) == 888);
static_assert(offsetof(vinfo_header, plan_x2) == 928);
static_assert(offsetof(vinfo_header, intra_matrix) == 940);
static_assert(offsetof(vinfo_header, marks_a) == 1280);
static_assert(offsetof(vinfo_header, marks_b) == 19712);
static_assert(offsetof(vinfo_frame_record, field_count) == 28);
static_assert(offsetof(vinfo_frame_record, seq_start) == 32);
static_assert(offsetof(vinfo_frame_record, stream_pos) == 40);
static_assert(offsetof(vinfo_frame_record, weight_level) == 61);
static_assert(offsetof(vinfo_frame_record, committed) == 80);
static_assert(offsetof(vinfo_frame_record, working) == 144);
static_assert(offsetof(vinfo_frame_record, measurements) == 208);

struct vinfo_summary {
    int64_t total = 0;
    double x = 0.0;
    double min160 = 0.0, max160 = 0.0, min164 = 0.0, max164 = 0.0;
    int32_t min160_index = 0, max160_index = 0, min164_index = 0, max164_index = 0;
};

struct vinfo_state {
    int fd = -1;  // the file being created
    bool created = false;
    bool open = false;
    bool scanned = false;  // every record passed the record check
    os::MappedFile map;
    vinfo_header* header = nullptr;
    vinfo_frame_record* records = nullptr;
    int32_t count = 0;
    std::string path;
    std::unique_ptr<outfile::Output> out;  // the file being created, until it is put in place
    vinfo_frame_record scratch[2];
    vinfo_summary working, committed;
};

vinfo_state& vinfo();

// Puts the file state back to closed, closing what is open (the parameter block changed).
void vinfo_reset();
// Closes without keeping what a failed pass created: the file at the path stays as it was.
void vinfo_abandon();

// Highest weight level a record may carry: the set-up's weight table has ten rows.
inline constexpr int kWeightLevels = 10;

}  // namespace vireo
