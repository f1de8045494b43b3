#include "vireo/picture/band.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "vireo/os/helper_pool.h"
#include "vireo/setup.h"

namespace vireo {
namespace {

// Bit buffers and work areas of the segments after a band's first, per worker slot.
struct segment_storage {
    std::vector<std::vector<uint32_t>> bits;
    std::vector<std::unique_ptr<coder_work>> work;
};

segment_storage& storage(int slot) {
    static segment_storage s[2];
    return s[slot & 1];
}

}  // namespace

uint32_t code_band(coder_job& job, picture_coder coder, int slot) {
    const int cols = job.setup->mb_cols;
    std::vector<int> starts;  // first macroblock of each segment
    for (int mb = job.first_mb; mb < job.end_mb;) {
        starts.push_back(mb);
        mb = (mb / cols / kSegmentRows + 1) * kSegmentRows * cols;
    }
    const int n = static_cast<int>(starts.size());
    if (n <= 1 || helpers_threads() <= 1) return coder(job);

    // Each macroblock stays within its bit limit but at the coarsest quantiser: room as the
    // band's own buffer has.
    const size_t words = size_t(kSegmentRows) * size_t(cols) * kMbBitLimit / 32 + 8192;
    segment_storage& S = storage(slot);
    while (S.work.size() + 1 < size_t(n)) {
        S.work.push_back(std::make_unique<coder_work>());
        S.bits.emplace_back();
    }
    std::vector<coder_job> parts(size_t(n), job);
    for (int k = 0; k < n; ++k) {
        coder_job& part = parts[size_t(k)];
        part.first_mb = starts[size_t(k)];
        part.end_mb = k + 1 < n ? starts[size_t(k) + 1] : job.end_mb;
        if (k == 0) continue;
        std::vector<uint32_t>& b = S.bits[size_t(k) - 1];
        if (b.size() < words) b.assign(words, 0);
        part.bits = b.data();
        part.bit_pos = 0;
        part.work = S.work[size_t(k) - 1].get();
    }
    std::vector<uint32_t> ends(static_cast<size_t>(n));
    helpers_run(n, [&](int k) { ends[size_t(k)] = coder(parts[size_t(k)]); });

    // Every segment starts its slice on a word, as it would after the one before: whole words
    // follow one another.
    uint32_t pos = ends[0];
    job.qscale_sum = job.intra_count = job.uncoded_count = 0;
    job.max_fwd_x = job.max_fwd_y = job.max_bwd_x = job.max_bwd_y = 0;
    for (int k = 0; k < n; ++k) {
        const coder_job& part = parts[size_t(k)];
        if (k > 0) {
            std::memcpy(job.bits + pos / 32, part.bits, ends[size_t(k)] / 32 * 4);
            pos += ends[size_t(k)];
        }
        job.qscale_sum += part.qscale_sum;
        job.intra_count += part.intra_count;
        job.uncoded_count += part.uncoded_count;
        job.max_fwd_x = std::max(job.max_fwd_x, part.max_fwd_x);
        job.max_fwd_y = std::max(job.max_fwd_y, part.max_fwd_y);
        job.max_bwd_x = std::max(job.max_bwd_x, part.max_bwd_x);
        job.max_bwd_y = std::max(job.max_bwd_y, part.max_bwd_y);
    }
    job.bits[pos / 32] = 0;
    return pos;
}

}  // namespace vireo
