// Codes the same 60-second stereo file at 224 kbit/s with our Layer II coder and with the
// outside coders, and prints the wall-clock times. Usage: bench_layer2 [seconds]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "vireo/audio/audio.h"
#include "vireo/audio/l2.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Music-like test signal: a few partials with a slow tremolo plus a little noise.
std::vector<int16_t> makeSignal(int rate, int seconds) {
    std::vector<int16_t> pcm(static_cast<size_t>(rate) * seconds * 2);
    unsigned seed = 1;
    for (size_t i = 0; i < pcm.size() / 2; ++i) {
        const double t = static_cast<double>(i) / rate;
        for (int c = 0; c < 2; ++c) {
            double v = 0;
            for (int k = 1; k <= 6; ++k) v += std::sin(2 * M_PI * (220.0 * k + 3 * c) * t) / k;
            v *= 0.5 + 0.5 * std::sin(2 * M_PI * 0.5 * t);
            seed = seed * 1103515245u + 12345u;
            v = 6000 * v + static_cast<int>(seed >> 16 & 1023) - 512;
            pcm[2 * i + c] = static_cast<int16_t>(std::lround(v));
        }
    }
    return pcm;
}

void writeWav(const std::string& path, const std::vector<int16_t>& pcm, int rate) {
    uint8_t header[vireo::kWavHeaderBytes];
    vireo::audio_build_wav_header(header, 2, rate, static_cast<uint32_t>(pcm.size() * 2));
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(header, 1, sizeof header, f);
    std::fwrite(pcm.data(), 2, pcm.size(), f);
    std::fclose(f);
}

double ours(const std::vector<int16_t>& pcm, int rate, const std::string& out) {
    const auto start = Clock::now();
    vireo::l2_encoder e;
    vireo::l2_init(e, {vireo::L2_JOINT_STEREO, 1, vireo::l2_bitrate_index(224),
                       vireo::l2_sampling_index(rate)});
    FILE* f = std::fopen(out.c_str(), "wb");
    uint32_t words[vireo::kL2BufferWords];
    const size_t frames = pcm.size() / 2 / vireo::kL2FrameSamples;
    for (size_t n = 0; n < frames; ++n) {
        const int bytes = vireo::l2_next_frame_stereo(e);
        const int16_t* in = &pcm[n * vireo::kL2FrameSamples * 2];
        for (int i = 0; i < vireo::kL2FrameSamples; ++i) {
            e.input[0][i] = in[2 * i];
            e.input[1][i] = in[2 * i + 1];
        }
        vireo::l2_encode_frame_stereo(e, words);
        vireo::swap_words(words, words, (bytes + 3) / 4);
        std::fwrite(words, 1, static_cast<size_t>(bytes), f);
    }
    std::fclose(f);
    return since(start);
}

double run(const std::string& command) {
    const auto start = Clock::now();
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) return -1;
    return since(start);
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int rate = 44100;
    const auto dir = std::filesystem::temp_directory_path() / "vireo_bench_layer2";
    std::filesystem::create_directories(dir);
    const std::string wav = (dir / "in.wav").string();
    const auto pcm = makeSignal(rate, seconds);
    writeWav(wav, pcm, rate);
    std::printf("Layer II, %d s stereo at %d Hz, 224 kbit/s (wall clock, best of 3)\n", seconds,
                rate);
    auto best = [](auto f) {
        double b = 1e9;
        for (int i = 0; i < 3; ++i) {
            const double t = f();
            if (t >= 0 && t < b) b = t;
        }
        return b < 1e9 ? b : -1.0;
    };
    const double a = best([&] { return ours(pcm, rate, (dir / "ours.mp2").string()); });
    const double b = best([&] {
        return run("ffmpeg -nostdin -y -i " + wav + " -c:a mp2 -b:a 224k " +
                   (dir / "ffmpeg.mp2").string());
    });
    const double c =
        best([&] { return run("twolame -b 224 " + wav + " " + (dir / "twolame.mp2").string()); });
    auto line = [seconds](const char* name, double t) {
        if (t < 0)
            std::printf("  %-22s not available\n", name);
        else
            std::printf("  %-22s %7.3f s  %7.1fx real time\n", name, t, seconds / t);
    };
    line("vireo (in memory)", a);
    line("ffmpeg -c:a mp2", b);
    line("twolame", c);
    return 0;
}
