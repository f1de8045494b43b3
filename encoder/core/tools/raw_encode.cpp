// A small host of the encoder core, written from its public headers alone: encodes a raw planar
// 4:2:0 or 4:2:2 file into an MPEG-1 or MPEG-2 elementary stream, so that the core can be timed
// as a whole process beside an outside encoder reading the same file.
//
// usage: vireo_raw_encode -i in.yuv -s WxH -o out.m2v [-pix_fmt yuv420p|yuv422p]
//                         [-r 25|29.97|30] [-b bits/s] [-g gop] [-bf b] [-mpeg1] [-threads n]
//                         [-plain] [-interlaced]
//
// -plain codes as the outside encoder does by default where the core's defaults differ: flat
// non-intra matrix, 8-bit intra DC, zigzag scan, no activity masking. -interlaced codes the
// pictures as interlaced frames (the core's default) instead of progressive ones. -threads n
// gives the core n processors: one or two run its loop, the rest help. -r 29.97 is 30000/1001.
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <unistd.h>

#include <outfile/BrokenPipe.h>
#include <outfile/Output.h>

#include "vireo/vireo.h"

namespace {

struct Source {
    int fd = -1;
    int width = 0, height = 0, rate = 25;
    bool chroma420 = true;
    int frames = 0;
    std::mutex lock;
    std::vector<uint8_t*> free_buffers;  // released frames, reused by the next get
    std::vector<std::pair<void*, size_t>> slabs;
    // The whole file mapped: frames pack straight from the page cache, with no copy in
    // between. Reading stays the fallback where the file cannot be mapped.
    const uint8_t* mapped = nullptr;
    size_t mapped_size = 0;
    std::vector<uint8_t> planar;

    // Frames are carved eight at a time from a block advised onto large pages: the core holds
    // dozens at once, and each one's first touch would otherwise fault some 200 small pages.
    bool addSlab() {
        constexpr size_t kPerSlab = 8;
        // One blank line above the picture (ve_offset_line 1).
        const size_t bytes = (size_t(width) * 2 * size_t(height + 1) + 63) & ~size_t{63};
        const size_t size = bytes * kPerSlab;
        void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return false;
        ::madvise(p, size, MADV_HUGEPAGE);
        slabs.emplace_back(p, size);
        for (size_t k = 0; k < kPerSlab; ++k) {
            uint8_t* b = static_cast<uint8_t*>(p) + k * bytes;
            std::memset(b, 128, size_t(width) * 2);
            free_buffers.push_back(b);
        }
        return true;
    }

    size_t frameBytes() const {
        const size_t ys = size_t(width) * size_t(height);
        return ys + 2 * (chroma420 ? ys / 4 : ys / 2);
    }
};

struct Writer {
    FILE* file = nullptr;
    const char* name = "";
    std::vector<uint8_t> room;
    int granted = 0;
    bool failed = false;
};

Source g_source;
Writer g_writer;
std::mutex g_end_lock;
std::condition_variable g_end;
bool g_ended = false;

// Planar 4:2:0 or 4:2:2 into the core's packed lines (Y0 Cb Y1 Cr) below one blank line.
void pack(const uint8_t* planar, uint8_t* out, int w, int h, bool chroma420) {
    const uint8_t* y = planar;
    const uint8_t* cb = y + size_t(w) * size_t(h);
    const size_t cw = size_t(w) / 2, ch = chroma420 ? size_t(h) / 2 : size_t(h);
    const uint8_t* cr = cb + cw * ch;
    uint8_t* line = out + size_t(w) * 2;
    for (int r = 0; r < h; ++r, line += size_t(w) * 2) {
        const size_t cr_row = chroma420 ? size_t(r) / 2 : size_t(r);
        const uint8_t* yl = y + size_t(r) * size_t(w);
        const uint8_t* bl = cb + cr_row * cw;
        const uint8_t* rl = cr + cr_row * cw;
        size_t x = 0;
#if defined(__SSE2__)
        // Sixteen luminance samples and eight of each chrominance a step.
        for (; x + 8 <= cw; x += 8) {
            const __m128i y16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(yl + 2 * x));
            const __m128i c =
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bl + x)),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rl + x)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(line + 4 * x), _mm_unpacklo_epi8(y16, c));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(line + 4 * x + 16),
                             _mm_unpackhi_epi8(y16, c));
        }
#endif
        for (; x < cw; ++x) {
            line[4 * x] = yl[2 * x];
            line[4 * x + 1] = bl[x];
            line[4 * x + 2] = yl[2 * x + 1];
            line[4 * x + 3] = rl[x];
        }
    }
}

bool parseSize(const char* s, int& w, int& h) {
    return std::sscanf(s, "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w % 2 == 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: vireo_raw_encode -i in.yuv -s WxH -o out.m2v [-pix_fmt yuv420p|yuv422p] "
                 "[-r 25|29.97|30] [-b bits/s] [-g gop] [-bf b] [-mpeg1] [-threads n] [-plain] "
                 "[-interlaced]\n");
    return 2;
}

// A whole number in lo..hi written in decimal digits, the text read to its end; `exponent`
// also takes a form such as 4.5e6 when its value is whole.
bool readWhole(const char* text, long lo, long hi, long& value, bool exponent = false) {
    const char* end = text + std::strlen(text);
    long n = 0;
    auto r = std::from_chars(text, end, n);
    if (r.ec != std::errc() || r.ptr != end) {
        double d = 0;
        if (!exponent) return false;
        r = std::from_chars(text, end, d, std::chars_format::general);
        if (r.ec != std::errc() || r.ptr != end || !std::isfinite(d) || d != std::floor(d) ||
            d < double(lo) || d > double(hi))
            return false;
        n = long(d);
    }
    if (n < lo || n > hi) return false;
    value = n;
    return true;
}

int refuse(const char* option, const char* text, const char* what) {
    std::fprintf(stderr, "vireo_raw_encode: %s \"%s\": %s\n", option, text, what);
    return 2;
}

}  // namespace

extern "C" {

void app_notify_encoding_stop(void) {
    std::lock_guard<std::mutex> g(g_end_lock);
    g_ended = true;
    g_end.notify_all();
}

int app_video_frame_get(char* text, void*, int n, uint8_t** frame, uint32_t* key, int* flag) {
    Source& s = g_source;
    if (n < 0 || n >= s.frames) return 1;
    std::lock_guard<std::mutex> g(s.lock);
    const size_t bytes = s.frameBytes();
    const uint8_t* planar = nullptr;
    if (s.mapped != nullptr) {
        planar = s.mapped + bytes * size_t(n);
    } else {
        s.planar.resize(bytes);
        if (::pread(s.fd, s.planar.data(), bytes, off_t(bytes) * n) != ssize_t(bytes)) {
            std::snprintf(text, VIREO_ERRTEXT_MAX, "cannot read frame %d of the source", n);
            return 2;
        }
        planar = s.planar.data();
    }
    if (s.free_buffers.empty() && !s.addSlab()) {
        std::snprintf(text, VIREO_ERRTEXT_MAX, "no memory for frame %d", n);
        return 2;
    }
    uint8_t* buffer = s.free_buffers.back();
    s.free_buffers.pop_back();
    pack(planar, buffer, s.width, s.height, s.chroma420);
    *frame = buffer;
    // The key is the picture's time code.
    const int f = n % s.rate, sec = n / s.rate;
    *key = VIREO_KEY(sec / 3600, sec / 60 % 60, sec % 60, f);
    *flag = 0;
    return 0;
}

int app_video_frame_release(void*, int, uint8_t* frame) {
    std::lock_guard<std::mutex> g(g_source.lock);
    g_source.free_buffers.push_back(frame);
    return 0;
}

void* fexp_get_buffer(vireo_writer w, char* error_text, int count) {
    auto* wr = static_cast<Writer*>(w);
    if (wr == nullptr || count <= 0) {
        std::snprintf(error_text, VIREO_ERRTEXT_MAX, "no writer");
        return nullptr;
    }
    wr->room.resize(size_t(count));
    wr->granted = count;
    return wr->room.data();
}

int fexp_commit(vireo_writer w, char* error_text, int count) {
    auto* wr = static_cast<Writer*>(w);
    if (count < 0 || count > wr->granted) {
        std::snprintf(error_text, VIREO_ERRTEXT_MAX, "File commit length is overflow");
        return -1;
    }
    if (std::fwrite(wr->room.data(), 1, size_t(count), wr->file) != size_t(count)) {
        std::snprintf(error_text, VIREO_ERRTEXT_MAX, "cannot write %s: %s", wr->name,
                      std::strerror(errno));
        wr->failed = true;
        return -1;
    }
    wr->granted = 0;
    return 0;
}
}

int main(int argc, char** argv) {
    // An output pipe whose reader has gone is the output's failure, not the end.
    outfile::FailWritesToClosedPipes();
    const char *in = nullptr, *out = nullptr;
    std::string pixfmt = "yuv420p";
    int width = 0, height = 0, rate_idx = 3, gop = 15, bframes = 2, threads = 1;
    long bitrate = 6000000;
    bool mpeg1 = false, plain = false, interlaced = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "-mpeg1")
            mpeg1 = true;
        else if (a == "-plain")
            plain = true;
        else if (a == "-interlaced")
            interlaced = true;
        else if (!more)
            return usage();
        else if (a == "-i")
            in = argv[++i];
        else if (a == "-o")
            out = argv[++i];
        else if (a == "-s") {
            if (!parseSize(argv[++i], width, height)) return usage();
        } else if (a == "-pix_fmt")
            pixfmt = argv[++i];
        else if (a == "-r") {
            const std::string r = argv[++i];
            if (r != "25" && r != "29.97" && r != "30")
                return refuse("-r", argv[i], "the frame rate is 25, 29.97 or 30");
            rate_idx = r == "25" ? 3 : r == "30" ? 5 : 4;
        } else if (a == "-b") {
            // What the core's bit-rate field holds: 400 bit/s steps up to 30 bits of them.
            if (!readWhole(argv[++i], 400, 400L * 0x3FFFFFFF, bitrate, true))
                return refuse("-b", argv[i],
                              "the bit rate is a whole number of bits a second, 400 or more");
        } else if (a == "-g" || a == "-bf" || a == "-threads") {
            long n = 0;
            // The core takes as many processors as there are beyond what is asked.
            if (!readWhole(argv[++i], a == "-bf" ? 0 : 1, INT_MAX, n))
                return refuse(
                    a.c_str(), argv[i],
                    a == "-bf" ? "not a whole number, 0 or more" : "not a whole number, 1 or more");
            (a == "-g" ? gop : a == "-bf" ? bframes : threads) = int(n);
        } else
            return usage();
    }
    if (in == nullptr || out == nullptr || width == 0 ||
        (pixfmt != "yuv420p" && pixfmt != "yuv422p"))
        return usage();
    // Pictures a second as the time codes count them: 29.97 counts 30 without dropping.
    const int rate = rate_idx == 3 ? 25 : 30;

    Source& s = g_source;
    s.width = width, s.height = height, s.rate = rate, s.chroma420 = pixfmt == "yuv420p";
    s.fd = ::open(in, O_RDONLY);
    if (s.fd < 0) {
        std::fprintf(stderr, "cannot open %s\n", in);
        return 1;
    }
    const off_t size = ::lseek(s.fd, 0, SEEK_END);
    s.frames = int(size / off_t(s.frameBytes()));
    // A file cut inside a frame: the whole frames are coded, and the rest is said.
    if (const off_t rest = size % off_t(s.frameBytes()); rest > 0)
        std::fprintf(stderr,
                     "vireo_raw_encode: note: %s ends %lld bytes into frame %d (a %dx%d %s frame "
                     "is %zu bytes): the %d whole frames are coded, those %lld bytes are not\n",
                     in, static_cast<long long>(rest), s.frames + 1, width, height, pixfmt.c_str(),
                     s.frameBytes(), s.frames, static_cast<long long>(rest));
    if (s.frames > 0) {
        s.mapped_size = size_t(s.frames) * s.frameBytes();
        void* m = ::mmap(nullptr, s.mapped_size, PROT_READ, MAP_PRIVATE, s.fd, 0);
        if (m != MAP_FAILED) {
            ::madvise(m, s.mapped_size, MADV_SEQUENTIAL);
            s.mapped = static_cast<const uint8_t*>(m);
        }
    }
    // A new file beside the target, renamed over it once the stream is whole, where that
    // loses nothing; a pipe or a device gets the stream in place.
    outfile::Output output;
    if (!output.Open(out)) {
        std::fprintf(stderr, "cannot create %s: %s\n", out, output.Reason().c_str());
        return 1;
    }
    const int part_fd = ::dup(output.Fd());
    g_writer.name = out;
    g_writer.file = part_fd >= 0 ? ::fdopen(part_fd, "wb") : nullptr;
    if (g_writer.file == nullptr) {
        std::fprintf(stderr, "cannot write %s: %s\n", out, std::strerror(errno));
        if (part_fd >= 0) ::close(part_fd);
        return 1;
    }

    vireo_params p;
    vireo_params_default(&p);
    p.ve_w = width, p.ve_h = height;
    p.ve_frame_rate_idx = rate_idx;
    p.ve_display_h_size = width, p.ve_display_v_size = height;
    p.ve_zone.progressive_frame = interlaced ? 0 : 1;
    p.ve_mpeg1 = mpeg1 ? 1 : 0;
    p.ve_exec_mode = VE_EXEC_MODE_CBR;
    p.ve_CBR_brate_avg_idx = int32_t(bitrate / 400);
    p.ve_gop_b_count = bframes;
    p.ve_gop_p_count = gop / (bframes + 1) - 1;
    p.ve_gop_length = gop;
    p.ve_seq_end_code = 1;
    if (plain) {
        p.ve_nonintra_matrix_custom = 1;
        std::memset(p.ve_nonintra_matrix, 16, sizeof p.ve_nonintra_matrix);
        p.ve_zone.intra_dc_prec2_below = p.ve_zone.intra_dc_prec1_below = 0;
        p.ve_zone.alternate_scan = 0;
        p.ve_zone.q_char_f = 0;
    }

    char text[VIREO_ERRTEXT_MAX] = "";
    int status = 0;
    if (vireo_create(text, threads, 0, 0) != 0 ||
        vireo_encoding_init(text, &p, 0, &g_writer, &g_writer) != 0 ||
        vireo_encoding_start(text) != 0) {
        status = 1;
    } else {
        std::unique_lock<std::mutex> g(g_end_lock);
        g_end.wait(g, [] { return g_ended; });
        g.unlock();
        vireo_encoding_stop_sync(text);
        if (vireo_get_error(text) > 0) status = 1;
    }
    if (status != 0) std::fprintf(stderr, "vireo: %s\n", text);
    vireo_terminate(text);
    const bool closed = std::fclose(g_writer.file) == 0;
    ::close(s.fd);
    if (status == 0 && (!closed || g_writer.failed)) {
        std::fprintf(stderr, "cannot write %s\n", out);
        status = 1;
    }
    if (status == 0 && !output.Commit()) {
        std::fprintf(stderr, "cannot write %s: %s\n", out, output.Reason().c_str());
        status = 1;
    }
    if (status != 0) output.Abandon();
    for (const auto& [block, size] : s.slabs) ::munmap(block, size);
    if (s.mapped != nullptr) ::munmap(const_cast<uint8_t*>(s.mapped), s.mapped_size);
    return status;
}
