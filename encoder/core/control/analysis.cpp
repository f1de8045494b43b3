#include "vireo/control/analysis.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <vector>

#include "vireo/kernels/f_code.h"
#include "vireo/os/helper_pool.h"
#include "vireo/os/os.h"

namespace vireo {
namespace {

// Reach of the coarse search in decimated columns and lines (4 samples each).
constexpr int kRangeX = 24;
constexpr int kRangeY = 12;

struct analysis_store {
    int cols = 0, rows = 0;
    std::unique_ptr<kernels::mv_geometry_tables> geometry;
    // The decimated planes, then 4 vector sets per record, in one block on large pages.
    uint8_t* block = nullptr;
    size_t block_bytes = 0;
    uint8_t* planes = nullptr;
    std::vector<kernels::mv_set_storage> sets;
    bool summaries[kPictureRecords][4] = {};
    ~analysis_store() { os::largeFree(block, block_bytes); }
};

analysis_store& store() {
    static analysis_store s;
    return s;
}

const kernels::mv_geometry& geometry() {
    return store().geometry->geometry();
}

kernels::mv_picture pictureOf(int frame) {
    const vireo_picture& p = picture(frame);
    return {decimated_plane(frame), frame, p.top_unchanged, p.bottom_unchanged};
}

kernels::mv_lists listsOf(const kernels::mv_set* s) {
    return {s->odd, s->even, s->serpentine};
}

void skip(kernels::mv_set* s, bool on) {
    s->skip = on ? 1 : 0;
}

bool skipped(int frame, int which) {
    return vector_field(frame, which)->skip != 0;
}

// Refinement with candidates from g and h.
void refineFrom(int p, int r, kernels::mv_set* f, const kernels::mv_set* g,
                const kernels::mv_set* h) {
    kernels::mv_frame_refine_chained(geometry(), pictureOf(p), pictureOf(r), f, g, h, listsOf(g));
}

// The two field refinements of a set on the helper threads (an encoding of small pictures has
// none: they run one after the other).
void sideBySide(const std::function<void()>& a, const std::function<void()>& b) {
    helpers_run(2, [&](int i) { i == 0 ? a() : b(); });
}

void polish(int p, int r, kernels::mv_set* f, const kernels::mv_set* lists, int owner) {
    kernels::mv_field_refine(geometry(), pictureOf(p), pictureOf(r), f, listsOf(lists),
                             picture(owner).frame_pred_frame_dct != 0, sideBySide);
}

void build(int p, int r, kernels::mv_set* f) {
    kernels::mb_lists_build(geometry(), pictureOf(p), pictureOf(r), f);
}

kernels::f_code_setup fcodeSetup() {
    const vireo_core& c = core();
    static_assert(sizeof(kernels::vector_window) == sizeof(mv_window));
    return {geometry().row_order,
            c.setup.mb_count,
            reinterpret_cast<const kernels::vector_window*>(c.setup.mv_windows),
            c.params.ve_mpeg1 != 0,
            nullptr,
            nullptr};
}

void selectP(int a1) {
    vireo_picture& p = picture(a1);
    p.refined_cost_sum = kernels::select_f_code_p(
        fcodeSetup(), reinterpret_cast<kernels::mb_luma_stats*>(p.activity), &p.complexity,
        vector_field(a1, kFwdField));
    store().summaries[a1 & (kPictureRecords - 1)][kFwdField] = true;
}

void selectB(int b) {
    vireo_picture& p = picture(b);
    p.refined_cost_sum = kernels::select_f_code_b(
        fcodeSetup(), reinterpret_cast<kernels::mb_luma_stats*>(p.activity), &p.complexity,
        vector_field(b, kFwdField), vector_field(b, kBwdField));
    store().summaries[b & (kPictureRecords - 1)][kFwdField] = true;
    store().summaries[b & (kPictureRecords - 1)][kBwdField] = true;
}

}  // namespace

static_assert(sizeof(mb_activity) == sizeof(kernels::mb_luma_stats));

void analysis_reset() {
    analysis_store& s = store();
    const vireo_setup& st = core().setup;
    if (s.geometry && s.cols == st.mb_cols && s.rows == st.mb_rows) return;
    s.cols = st.mb_cols, s.rows = st.mb_rows;
    s.geometry = std::make_unique<kernels::mv_geometry_tables>(s.cols, s.rows, kRangeX, kRangeY);
    s.sets.clear();
    os::largeFree(s.block, s.block_bytes);
    const kernels::mv_geometry& g = s.geometry->geometry();
    const size_t planes = size_t(kPictureRecords) * kernels::decimated_plane_bytes;
    const size_t set = kernels::mv_set_storage::bytes(g);
    s.block_bytes = planes + 4 * kPictureRecords * set;
    s.block = static_cast<uint8_t*>(os::largeAlloc(s.block_bytes));
    if (s.block == nullptr) throw std::bad_alloc();
    s.planes = s.block;
    s.sets.reserve(4 * kPictureRecords);
    for (int i = 0; i < 4 * kPictureRecords; ++i)
        s.sets.emplace_back(g, s.block + planes + i * set);
    for (auto& r : s.summaries) r[0] = r[1] = r[2] = r[3] = false;
}

uint8_t* decimated_plane(int frame) {
    analysis_store& s = store();
    if (s.planes == nullptr) return nullptr;
    return s.planes + size_t(frame & (kPictureRecords - 1)) * kernels::decimated_plane_bytes;
}

kernels::mv_set* vector_field(int frame, int which) {
    return store().sets[size_t(4 * (frame & (kPictureRecords - 1)) + which)].set();
}

const kernels::vector_summary* vector_candidates(int frame, int which) {
    analysis_store& s = store();
    if (s.sets.empty() || !s.summaries[frame & (kPictureRecords - 1)][which]) return nullptr;
    return vector_field(frame, which)->summary;
}

void vector_fields_forget(int frame) {
    analysis_store& s = store();
    if (s.sets.empty()) return;
    for (bool& b : s.summaries[frame & (kPictureRecords - 1)]) b = false;
}

int vireo_analyse(int, int n, char*) {
    if (store().sets.empty() || n < 1) return 0;
    vireo_picture& c = picture(n);
    kernels::mv_set* prev = vector_field(n, kPrevField);
    c.presearch_cost_sum =
        kernels::mb_lists_build(geometry(), pictureOf(n), pictureOf(n - 1), prev);
    kernels::mv_set_copy(geometry(), vector_field(n - 1, kBwdField), prev);
    skip(prev, c.top_unchanged && c.bottom_unchanged);
    kernels::mv_frame_refine(pictureOf(n), pictureOf(n - 1), prev, listsOf(prev));
    kernels::mv_field_refine(geometry(), pictureOf(n), pictureOf(n - 1), prev, listsOf(prev),
                             c.progressive_frame != 0, sideBySide);
    int64_t cost = 0;
    for (const int32_t* i = geometry().row_order; *i >= 0; ++i) cost += prev->frame[*i].cost;
    c.vector_cost_sum = static_cast<int32_t>(cost);
    c.prev_field.position_count = prev->count;
    return 0;
}

// Runs steps that touch separate vector sets side by side on the helper threads.
void together(std::initializer_list<std::function<void()>> steps) {
    const std::vector<std::function<void()>> list(steps);
    helpers_run(static_cast<int>(list.size()), [&](int i) { list[size_t(i)](); });
}

int vireo_refine_job(int, const vireo_job& job, char*) {
    if (store().sets.empty()) return 0;
    const kernels::mv_geometry& g = geometry();
    const int a0 = job.pictures[0];
    // Each set is refined from sets the job has finished or does not change; the polish of a
    // set reads only its own lists and the analysis' lists.
    switch (job.kind) {
        case 2: {
            const int a1 = job.pictures[1];
            kernels::mv_set* f = vector_field(a1, kFwdField);
            kernels::mv_set_copy(g, f, vector_field(a1, kPrevField));
            polish(a1, a0, f, vector_field(a1, kPrevField), a1);
            selectP(a1);
            break;
        }
        case 3: {
            const int b1 = job.pictures[1], a1 = job.pictures[2];
            kernels::mv_set* b1f = vector_field(b1, kFwdField);
            kernels::mv_set* a1f = vector_field(a1, kFwdField);
            kernels::mv_set* b1b = vector_field(b1, kBwdField);
            together({[&] {
                          kernels::mv_set_copy(g, b1f, vector_field(b1, kPrevField));
                          build(a1, a0, a1f);
                          skip(a1f, skipped(a1, kPrevField) && skipped(b1, kPrevField));
                          refineFrom(a1, a0, a1f, vector_field(a1, kPrevField), b1f);
                      },
                      [&] {
                          skip(b1b, skipped(a1, kPrevField));
                          refineFrom(b1, a1, b1b, vector_field(a1, kPrevField),
                                     vector_field(a1, kPrevField));
                      }});
            together({[&] { polish(b1, a0, b1f, vector_field(b1, kPrevField), b1); },
                      [&] { polish(b1, a1, b1b, vector_field(a1, kPrevField), a1); },
                      [&] { polish(a1, a0, a1f, a1f, a1); }});
            selectB(b1);
            selectP(a1);
            break;
        }
        case 4: {
            const int b1 = job.pictures[1], b2 = job.pictures[2], a1 = job.pictures[3];
            kernels::mv_set* b1f = vector_field(b1, kFwdField);
            kernels::mv_set* b2f = vector_field(b2, kFwdField);
            kernels::mv_set* a1f = vector_field(a1, kFwdField);
            kernels::mv_set* b2b = vector_field(b2, kBwdField);
            kernels::mv_set* b1n = vector_field(b1, kNextField);
            kernels::mv_set* b1b = vector_field(b1, kBwdField);
            together({[&] {
                          kernels::mv_set_copy(g, b1f, vector_field(b1, kPrevField));
                          build(b2, a0, b2f);
                          skip(b2f, skipped(b2, kPrevField) && skipped(b1, kPrevField));
                          refineFrom(b2, a0, b2f, vector_field(b2, kPrevField), b1f);
                          build(a1, a0, a1f);
                          skip(a1f, skipped(a1, kPrevField) && skipped(b2, kPrevField) &&
                                        skipped(b1, kPrevField));
                          refineFrom(a1, a0, a1f, b2f, b1f);
                      },
                      [&] {
                          skip(b2b, skipped(a1, kPrevField));
                          refineFrom(b2, a1, b2b, vector_field(a1, kPrevField),
                                     vector_field(a1, kPrevField));
                      },
                      [&] {
                          // From b1's backward set as the analysis left it, before it is rebuilt.
                          kernels::mv_set_copy(g, b1n, b1b);
                          skip(b1n, skipped(b2, kPrevField));
                          refineFrom(b1, b2, b1n, vector_field(b2, kPrevField),
                                     vector_field(b2, kPrevField));
                      }});
            // b1's backward set is rebuilt from b2's backward set before that is polished; the
            // other three polishes need neither and run beside it.
            together(
                {[&] {
                     build(b1, a1, b1b);
                     skip(b1b, skipped(a1, kPrevField) && skipped(b2, kPrevField));
                     refineFrom(b1, a1, b1b, b1n, b2b);
                     together({[&] { polish(b1, a1, b1b, b1b, b1); },
                               [&] { polish(b2, a1, b2b, vector_field(a1, kPrevField), a1); }});
                 },
                 [&] { polish(b1, a0, b1f, vector_field(b1, kPrevField), b1); },
                 [&] { polish(b2, a0, b2f, b2f, b2); }, [&] { polish(a1, a0, a1f, a1f, a1); }});
            selectB(b1);
            selectB(b2);
            selectP(a1);
            break;
        }
        default:
            break;
    }
    return 0;
}

}  // namespace vireo
