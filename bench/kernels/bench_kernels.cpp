// Times every kernel family per variant (reference, sse2, avx2).
#include <benchmark/benchmark.h>

#include "bench/GoogleBenchMain.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "vireo/kernels/chroma_pred.h"
#include "vireo/kernels/mb_load.h"
#include "vireo/kernels/motion.h"
#include "vireo/kernels/mv_field.h"
#include "vireo/kernels/plane.h"
#include "vireo/kernels/preanalysis.h"
#include "vireo/kernels/quant_matrix.h"
#include "vireo/kernels/transform.h"
#include "vireo/kernels/vlc.h"

namespace {

using namespace vireo::kernels;

std::mt19937 rng(1);

void fill(uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(rng());
}

struct inputs {
    inputs() : ref(720, 576), cb(360, 288), cr(360, 288) {
        fill(&src.row[0][0], sizeof src);
        fill(&pred.row[0][0], sizeof pred);
        fill(ref.at(-32, -32), static_cast<size_t>(ref.stride()) * 640);
        fill(cb.at(-32, -32), static_cast<size_t>(cb.stride()) * 352);
        fill(cr.at(-32, -32), static_cast<size_t>(cr.stride()) * 352);
        for (int l = 0; l < 16; ++l) std::memcpy(src.row[l], ref.at(101, 77 + l), 16);
        quant_table_build_intra(&intra, default_intra_matrix, 8, 0);
        quant_table_build_inter(&inter, default_non_intra_matrix, 8);
        recon_weights_build(&weights, default_intra_matrix, 8);
        std::mt19937 r(2);
        for (auto& b : levels.block)
            for (int i = 0; i < 64; ++i)
                b[i] = static_cast<int16_t>(r() % 6 == 0 ? static_cast<int>(r() % 21) - 10 : 0);
        for (auto& b : levels.block) b[0] = 1024;
        packed.resize(1440 * 40);
        fill(packed.data(), packed.size());
    }
    mb_work_buffer src;
    mb_pred pred;
    padded_plane ref, cb, cr;
    quant_table intra, inter;
    dither_set dither{};
    recon_weights weights;
    mb_coeffs levels;
    std::vector<uint8_t> packed;
    alignas(16) uint8_t work[refine_work_bytes_fields];
    alignas(16) uint8_t out[256];
};

inputs& in() {
    static inputs i;
    return i;
}

// A search record with a wide window and a poor start.
mb_search_record open_record() {
    mb_search_record rec{};
    rec.mv_x_min = rec.mv_y_min = -64;
    rec.mv_x_max = rec.mv_y_max = 64;
    rec.best_sad = 40000;
    return rec;
}

// A row of 45 packed macroblocks (a 720-sample picture).
const std::vector<mb_layout_record>& row_layout() {
    static const std::vector<mb_layout_record> v = [] {
        std::vector<mb_layout_record> l;
        for (int i = 0; i < 45; ++i) l.push_back({32 * i, {}, 4 * i, 16 * i, i, 0});
        return l;
    }();
    return v;
}

template <typename F>
void reg(const std::string& name, cpu_level level, F body) {
    benchmark::RegisterBenchmark((name + "/" + cpu_level_name(level)).c_str(),
                                 [body](benchmark::State& s) {
                                     for (auto _ : s) body();
                                 });
}

void register_level(cpu_level level) {
    fdct_dsp f;
    recon_dsp r;
    motion_dsp m;
    chroma_pred_dsp c;
    load_dsp l;
    preanalysis_dsp p;
    fdct_dsp_init(&f, level);
    recon_dsp_init(&r, level);
    motion_dsp_init(&m, level);
    chroma_pred_dsp_init(&c, level);
    load_dsp_init(&l, level);
    preanalysis_dsp_init(&p, level);
    inputs& d = in();
    reg("fdct_quant_intra", level, [f, &d] {
        mb_coeffs o;
        f.mb_fdct_quant_intra(&o, &d.src, &d.intra, &d.dither);
        benchmark::DoNotOptimize(o);
    });
    reg("fdct_quant_inter", level, [f, &d] {
        mb_coeffs o;
        benchmark::DoNotOptimize(f.mb_fdct_quant(&o, &d.src, &d.pred, &d.inter, &d.dither));
        benchmark::DoNotOptimize(o);
    });
    reg("reconstruct_intra", level, [r, &d] {
        r.mb_reconstruct_intra(&d.levels, d.ref.at(0, 0), d.ref.stride(), d.cb.at(0, 0),
                               d.cr.at(0, 0), d.cb.stride());
        benchmark::ClobberMemory();
    });
    reg("reconstruct_inter", level, [r, &d] {
        r.mb_reconstruct_inter(&d.levels, 63, &d.pred, d.ref.at(0, 0), d.ref.stride(),
                               d.cb.at(0, 0), d.cr.at(0, 0), d.cb.stride());
        benchmark::ClobberMemory();
    });
    reg("sad_16x16", level, [m, &d] {
        benchmark::DoNotOptimize(m.mb_sad(d.ref.at(99, 75), d.ref.stride(), d.src.row[0]));
    });
    reg("search_iteration_fine", level, [m, &d] {
        mb_search_record rec = open_record();
        benchmark::DoNotOptimize(
            m.mb_sad_neighbours_2(d.ref.at(100, 76), d.ref.stride(), d.src.row[0], &rec));
    });
    reg("search_iteration_field", level, [m, &d] {
        mb_search_record rec = open_record();
        benchmark::DoNotOptimize(
            m.mb_sad_field_neighbours_1(d.ref.at(100, 76), d.ref.stride(), d.src.row[0], &rec));
    });
    reg("halfpel_refine", level, [m, &d] {
        mb_search_record rec = open_record();
        m.mb_halfpel_refine(d.ref.at(101, 77), d.ref.stride(), d.src.row[0], d.work, &rec);
        benchmark::DoNotOptimize(rec);
    });
    reg("sad_bidir", level, [m, &d] {
        benchmark::DoNotOptimize(m.mb_sad_bidir(d.src.row[0], d.pred.row[0], d.src.row[0], d.out));
    });
    reg("chroma_pred_frame_xy", level, [c, &d] {
        c.frame[3](d.pred.row[16], d.cb.stride(), d.cb.at(41, 17), d.cr.at(41, 17));
        benchmark::ClobberMemory();
    });
    reg("mb_load_packed_field", level, [l, &d] {
        mb_work_buffer wb;
        // Away from the picture's edges, so that the chroma filter reads the lines around it.
        const uint8_t* a = d.packed.data() + 2 * 2880;
        benchmark::DoNotOptimize(l.mb_load_packed_field(a, a + 1440, 2880, &wb, 30000, 0));
        benchmark::DoNotOptimize(wb);
    });
    reg("mb_field_frame_measure", level,
        [l, &d] { benchmark::DoNotOptimize(l.mb_field_frame_measure(&d.src)); });
    reg("residual_field_frame_measure", level,
        [f, &d] { benchmark::DoNotOptimize(f.mb_residual_field_frame_measure(&d.src, &d.pred)); });
    reg("mb_stats_packed_field_row45", level, [p, &d] {
        const auto& layout = row_layout();
        static std::vector<uint8_t> frame(1440 * 20);
        static std::vector<uint8_t> dec(decimated_plane_bytes);
        mb_luma_stats st[45];
        p.mb_stats_packed_field(st, layout.data(), 45, frame.data() + 2880, frame.data() + 4320,
                                1440 * 2, dec.data(), 0, 0);
        benchmark::DoNotOptimize(st);
    });
    reg("mb_smooth_stats_field_row45", level, [p, &d] {
        const auto& layout = row_layout();
        static std::vector<uint8_t> frame = [] {
            std::vector<uint8_t> f(1440 * 22);
            fill(f.data(), f.size());
            return f;
        }();
        static std::vector<uint8_t> dec(decimated_plane_bytes);
        mb_luma_stats st[45];
        p.mb_smooth_stats_field(st, layout.data(), 45, frame.data() + 2880, frame.data() + 4320,
                                1440 * 2, dec.data(), 12, 12);
        benchmark::DoNotOptimize(st);
    });
    reg("line_luma_diff_720", level, [p, &d] {
        int32_t sd;
        benchmark::DoNotOptimize(p.line_luma_diff(d.packed.data(), d.packed.data() + 1440,
                                                  d.packed.data() + 1312, 2880, &sd));
    });
    reg("luma_prefilter_line720", level, [p, &d] {
        static int16_t table[80];
        static const int16_t h[15] = {-20, 30,  -60, 100, 200, 400, 700, 1396,
                                      700, 400, 200, 100, -60, 30,  -20};
        static bool built = (prefilter_table_build(table, h), true);
        (void)built;
        p.luma_prefilter(d.packed.data(), 1440, table);
        benchmark::ClobberMemory();
    });
}

void vlc_benchmarks() {
    inputs& d = in();
    const uint32_t dc[6] = {vlc_pack(4, 3), vlc_pack(4, 3), vlc_pack(4, 3),
                            vlc_pack(4, 3), vlc_pack(0, 2), vlc_pack(0, 2)};
    benchmark::RegisterBenchmark("vlc_intra_mpeg2/reference", [&d, dc](benchmark::State& s) {
        static uint32_t words[4096];
        for (auto _ : s) {
            mb_coeffs c = d.levels;
            words[0] = 0;
            benchmark::DoNotOptimize(mb_vlc_intra_mpeg2(words, 0, dc, &c));
        }
    });
    benchmark::RegisterBenchmark("mv_frame_refine_45x36/reference", [](benchmark::State& s) {
        mv_geometry_tables g(45, 36, 16, 16);
        std::vector<uint8_t> cur(decimated_plane_bytes), ref(decimated_plane_bytes);
        fill(cur.data(), cur.size());
        std::memcpy(ref.data() + 257, cur.data(), cur.size() - 257);
        for (auto _ : s) {
            mv_set_storage set(g.geometry());
            mb_lists_build(g.geometry(), {cur.data(), 1, 1, 1}, {ref.data(), 0, 0, 0}, set.set());
            mv_frame_refine({cur.data(), 1, 1, 1}, {ref.data(), 0, 0, 0}, set.set(),
                            {set.set()->odd, set.set()->even, set.set()->serpentine});
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    for (cpu_level l : {cpu_level::reference, cpu_level::sse2, cpu_level::avx2, cpu_level::avx512})
        if (cpu_clamp(l) == l) register_level(l);
    vlc_benchmarks();
    return benchstats::RunGoogleBenchmarks(argc, argv);
}
