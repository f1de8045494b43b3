// Coarse motion vector fields on decimated planes (quarter width and height,
// 256 bytes per line). A packed position is line x 256 + column; the block of
// a macroblock at position p is the 4 bytes at p, p + 256, p + 512, p + 768.
// Macroblock index idx = 64 x row + column + 132; arrays by idx are zero
// outside the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vireo::kernels {

// Bytes a decimated plane must have: any 16-bit position plus a 4-line block
// stays inside, so no candidate reads outside it.
constexpr size_t decimated_plane_bytes = 65536 + 4 * 256;
// Packed position of the first macroblock's block (32 lines and columns of border).
constexpr uint16_t decimated_origin = 32 * 256 + 32;

inline int mb_index(int row, int column) {
    return 64 * row + column + 132;
}

struct coarse_vector {
    uint16_t match;  // best block found in the reference plane
    uint16_t cost;   // SAD against it
    uint16_t own;    // the macroblock's block in the current plane
    uint16_t mark;   // match at the last local search; 0 after any other change
};

// Per macroblock (row order): frame cost, field cost sum, top x, top y,
// bottom x, bottom y, frame x, frame y (half-sample units).
struct vector_summary {
    int16_t frame_cost, field_cost, top_x, top_y, bottom_x, bottom_y, frame_x, frame_y;
};

// Per macroblock (row order): search window in half-sample units.
struct vector_window {
    int16_t x_min, x_max, y_min, y_max, top_y_min, top_y_max, bottom_y_min, bottom_y_max;
};

// The vector set of one picture towards one reference picture.
struct mv_set {
    int32_t skip;         // non-zero: refinements leave the set unchanged
    int32_t* serpentine;  // lists: first index, ended by -1 (and preceded by -1)
    int32_t* odd;
    int32_t* even;
    int32_t count;
    int32_t reserved;
    int32_t f_code_h;
    int32_t f_code_v;
    vector_summary* summary;
    coarse_vector* top;
    coarse_vector* bottom;
    coarse_vector* frame;
};

// Macroblock geometry of a picture size (the core's tables).
struct mv_geometry {
    int columns, rows;
    const int32_t* row_order;   // all macroblocks in row order, -1 ended
    const int32_t* serpentine;  // even rows left to right, odd rows right to left, -1 ended
    const uint8_t* parity;      // by idx: (row + column) mod 2
    // By idx: lowest and highest allowed match, line byte and column byte separately.
    const uint16_t* frame_lo;
    const uint16_t* frame_hi;
    const uint16_t* field_lo;
    const uint16_t* field_hi;
    const uint16_t* position_map;  // 65536 packed positions -> idx of the owning macroblock
};

// The analysis record fields the refinements read.
struct mv_picture {
    const uint8_t* decimated;  // decimated_plane_bytes readable
    int32_t number;            // display order
    int32_t first_field;
    int32_t second_field;
};

// Builds the geometry tables of a picture of columns x rows macroblocks whose
// coarse vectors may reach `range_x` columns and `range_y` lines of the
// decimated plane and must keep their block inside the picture.
class mv_geometry_tables {
public:
    mv_geometry_tables(int columns, int rows, int range_x, int range_y);
    const mv_geometry& geometry() const { return g_; }
    size_t index_capacity() const { return parity_.size(); }

private:
    std::vector<int32_t> row_order_, serpentine_;
    std::vector<uint8_t> parity_;
    std::vector<uint16_t> frame_lo_, frame_hi_, field_lo_, field_hi_, map_;
    mv_geometry g_;
};

// Storage of one mv_set: zeroed arrays by idx with the top records' own preset. Either its own,
// or carved from a zeroed block of bytes(g) that the caller keeps, so that many sets can share
// one large block.
class mv_set_storage {
public:
    static size_t bytes(const mv_geometry& g);
    explicit mv_set_storage(const mv_geometry& g);
    mv_set_storage(const mv_geometry& g, void* zeroed_block);
    mv_set* set() { return &set_; }

private:
    void carve(const mv_geometry& g, uint8_t* block);
    std::unique_ptr<uint64_t[]> own_;
    mv_set set_{};
};

void mv_set_init_zero(const int32_t* list, coarse_vector* top, coarse_vector* bottom,
                      coarse_vector* frame, const uint8_t* ref, const uint8_t* cur);
// Zero-motion start of the set and its lists; returns the sum of frame costs.
int32_t mb_lists_build(const mv_geometry& g, const mv_picture& cur, const mv_picture& ref,
                       mv_set* set);
void mv_set_copy(const mv_geometry& g, mv_set* dst, const mv_set* src);

void mv_frame_local_search(const int32_t* list, coarse_vector* v, const uint8_t* ref,
                           const uint8_t* cur);
void mv_frame_propagate(const int32_t* list, coarse_vector* v, const uint8_t* ref,
                        const uint8_t* cur);
void mv_frame_chain(const mv_geometry& g, const int32_t* list, coarse_vector* v, const uint8_t* ref,
                    const uint8_t* cur, const coarse_vector* a, const coarse_vector* b);
void mv_frame_median(const mv_geometry& g, const int32_t* list, coarse_vector* v,
                     const uint8_t* ref, const uint8_t* cur);
void mv_frame_clamp(const mv_geometry& g, const int32_t* list, coarse_vector* v, const uint8_t* ref,
                    const uint8_t* cur);
void mv_top_from_frame(const int32_t* list, coarse_vector* top, const uint8_t* ref,
                       const uint8_t* cur, const coarse_vector* frame);
void mv_bottom_from_frame(const int32_t* list, coarse_vector* bottom, const uint8_t* ref,
                          const uint8_t* cur, const coarse_vector* frame);
void mv_field_propagate(const int32_t* list, coarse_vector* v, const uint8_t* ref,
                        const uint8_t* cur);
void mv_field_local_search(const int32_t* list, coarse_vector* v, const uint8_t* ref,
                           const uint8_t* cur);
void mv_field_clamp(const mv_geometry& g, const int32_t* list, coarse_vector* v, const uint8_t* ref,
                    const uint8_t* cur);

// The refinement rounds, over the lists given (odd and even halves of the
// serpentine order, and the serpentine order itself).
struct mv_lists {
    const int32_t* odd;
    const int32_t* even;
    const int32_t* serpentine;
};
void mv_frame_refine(const mv_picture& cur, const mv_picture& ref, mv_set* set, mv_lists l);
void mv_frame_refine_chained(const mv_geometry& g, const mv_picture& cur, const mv_picture& ref,
                             mv_set* set, const mv_set* a, const mv_set* b, mv_lists l);
// Runs two steps that touch separate data, in either order or at the same time.
using mv_side_by_side =
    std::function<void(const std::function<void()>&, const std::function<void()>&)>;
// The top and the bottom field rounds go through `together` when it is given.
void mv_field_refine(const mv_geometry& g, const mv_picture& cur, const mv_picture& ref,
                     mv_set* set, mv_lists l, bool frame_only,
                     const mv_side_by_side& together = {});

// Block sums: frame (4 lines) and field (lines 0 and 2) SAD of the blocks at
// own position o in cur and candidate c in ref.
uint32_t coarse_frame_cost(const uint8_t* cur, uint16_t o, const uint8_t* ref, uint16_t c);
uint32_t coarse_field_cost(const uint8_t* cur, uint16_t o, const uint8_t* ref, uint16_t c);

}  // namespace vireo::kernels
