// Our picture coders against the outside MPEG-2 encoder on the same raw 4:2:2 source held in
// memory: speed on one processor, bit rate and quality of the decoded streams.
//
// usage: picture_bench [frames]   (needs ffmpeg on the path)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vireo/picture/testing/stream_harness.h"

using namespace vireo::harness;

namespace {

constexpr int kWidth = 720, kHeight = 480;
constexpr double kFrameRate = 30000.0 / 1001.0;
constexpr double kTargetBitRate = 6e6;

struct Quality {
    double psnr_mean = 0, psnr_min = 1e9, ssim = 0;
};

std::string tempDir() {
    char dir[] = "/tmp/vireo-picture-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return dir;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Quality measure(const std::string& stream, const std::string& dir,
                const std::vector<planes_420>& source) {
    const std::string out = dir + "/decoded.yuv";
    std::string messages;
    if (run_command("ffmpeg -nostdin -v error -i {} -fps_mode passthrough -f rawvideo -pix_fmt "
                    "yuv420p -y {}",
                    {stream, out}, &messages) != 0) {
        std::fprintf(stderr, "decode failed: %s\n", messages.c_str());
        std::exit(1);
    }
    const auto decoded = readFile(out);
    const size_t ySize = size_t(kWidth) * kHeight, frameSize = ySize * 3 / 2;
    Quality q;
    size_t n = std::min(source.size(), decoded.size() / frameSize);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* y = decoded.data() + i * frameSize;
        const double p = psnr(y, source[i].y.data(), ySize);
        q.psnr_mean += p;
        q.psnr_min = std::min(q.psnr_min, p);
        q.ssim += ssim(y, source[i].y.data(), kWidth, kHeight);
    }
    q.psnr_mean /= double(n);
    q.ssim /= double(n);
    return q;
}

void report(const char* name, double seconds, size_t bytes, size_t frames, const Quality& q) {
    const double rate = double(bytes) * 8 * kFrameRate / double(frames);
    std::printf("%-34s %8.1f %9.3f %9.2f %9.2f %8.4f\n", name, double(frames) / seconds, rate / 1e6,
                q.psnr_mean, q.psnr_min, q.ssim);
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 61;
    if (!tool_available("ffmpeg")) {
        std::fprintf(stderr, "ffmpeg is needed\n");
        return 1;
    }
    const std::string dir = tempDir();
    std::printf("%d frames %dx%d 4:2:2, MP@ML, GOP 15, 2 B pictures, target 6 Mbit/s, one thread\n",
                frames, kWidth, kHeight);
    std::printf("%-34s %8s %9s %9s %9s %8s\n", "run", "fps", "Mbit/s", "PSNR-Y", "min", "SSIM");

    for (source_kind kind : {source_kind::pattern_noise, source_kind::pan}) {
        const char* sourceName = kind == source_kind::pan ? "pan" : "pattern+noise";
        std::printf("-- source: %s\n", sourceName);
        const auto source = generate_source(kind, kWidth, kHeight, frames, false);
        std::vector<planes_420> reference;
        for (const auto& f : source) reference.push_back(source_planes(f, kWidth, kHeight));

        // Ours at a fixed quantiser whose stream size matches the target rate.
        stream_config c;
        c.anchor_distance = 3;
        c.gop_length = 15;
        c.bit_rate_400 = 15000;
        c.vbv_size_16k = 112;
        double lo = 1, hi = 60;
        encoded_stream best;
        for (int i = 0; i < 8; ++i) {
            c.quantiser = std::sqrt(lo * hi);
            best = encode(c, source);
            const double rate =
                double(best.bytes.size()) * 8 * kFrameRate / double(best.types.size());
            (rate > kTargetBitRate ? lo : hi) = c.quantiser;
        }
        c.quantiser = hi;
        best = encode(c, source);
        // Time a second run on warm caches.
        best = encode(c, source);
        const std::string ours = dir + "/ours.m2v";
        std::ofstream(ours, std::ios::binary)
            .write(reinterpret_cast<const char*>(best.bytes.data()),
                   std::streamsize(best.bytes.size()));
        char name[64];
        std::snprintf(name, sizeof name, "vireo (fixed q %.2f)", c.quantiser);
        report(name, best.seconds, best.bytes.size(), best.types.size(),
               measure(ours, dir, reference));

        // The outside encoder, fed the same frames from memory through a pipe.
        const size_t coded = best.types.size();
        for (const char* extra : {"", "-mbd rd -trellis 1 -cmp 2 -subcmp 2"}) {
            const std::string out = dir + "/ffmpeg.m2v";
            const std::vector<frame_422> fed(source.begin(), source.begin() + ptrdiff_t(coded));
            const double seconds = outside_encode(fed, kWidth, kHeight, extra, out);
            if (seconds < 0) {
                std::fprintf(stderr, "ffmpeg failed\n");
                return 1;
            }
            const auto bytes = readFile(out);
            report(*extra ? "ffmpeg mpeg2video rd/trellis" : "ffmpeg mpeg2video default", seconds,
                   bytes.size(), coded, measure(out, dir, reference));
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
