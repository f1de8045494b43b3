#include "outside_settings.h"

#include <string>

namespace {

constexpr int kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                             12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                             35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                             58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The outside tool takes a matrix in raster order; the stream carries it in zigzag order.
std::string rasterList(const std::array<uint8_t, 64>& zigzag) {
    int raster[64];
    for (int k = 0; k < 64; ++k) raster[kZigzag[k]] = zigzag[size_t(k)];
    std::string out;
    for (int v : raster) {
        if (!out.empty()) out += ',';
        out += std::to_string(v);
    }
    return out;
}

}  // namespace

std::vector<std::string> outside_options_like(const vireo::test::EsStream& s) {
    std::vector<std::string> o;
    if (s.sequences.empty()) return o;
    const vireo::test::EsSequence& q = s.sequences.front();
    if (q.intra_matrix_loaded) o.insert(o.end(), {"-intra_matrix", rasterList(q.intra_matrix)});
    if (q.non_intra_matrix_loaded)
        o.insert(o.end(), {"-inter_matrix", rasterList(q.non_intra_matrix)});
    if (!s.mpeg2 || s.pictures.empty() || s.pictures.front().intra_dc_precision < 0) return o;
    const vireo::test::EsPicture& p = s.pictures.front();
    o.insert(o.end(),
             {"-dc", std::to_string(p.intra_dc_precision), "-non_linear_quant",
              std::to_string(p.q_scale_type), "-intra_vlc", std::to_string(p.intra_vlc_format)});
    // Its alternate scan also marks the pictures interlaced, with a motion and a DCT type in
    // every macroblock: on progressive frame pictures that costs it more than the scan is
    // worth (0.15 dB on mandelbrot), so there it keeps zigzag.
    if (p.alternate_scan == 1 && p.frame_pred_frame_dct == 0)
        o.insert(o.end(), {"-alternate_scan", "1"});
    // Its non-linear scale refuses a quantiser ceiling above 28.
    if (p.q_scale_type == 1) o.insert(o.end(), {"-qmax", "28"});
    if (p.frame_pred_frame_dct == 0)
        o.insert(o.end(), {"-flags", "+ilme+ildct", "-top", std::to_string(p.top_field_first)});
    return o;
}
