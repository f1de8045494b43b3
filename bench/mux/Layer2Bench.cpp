// Codes the same 60-second stereo file at 224 kbit/s with our Layer II coder and with the
// outside coders, taking turns, and prints the median, fastest and slowest of the wall and CPU
// times. Like with like: our coder runs as a program too (this one, started with --encode, reads
// the file and writes its stream as the others do), and the ratios ours / peer are of those
// processes; the in-memory figure stands beside them for reference.
// Usage: bench_layer2 [seconds [runs]]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <com/testing/RunProgram.h>

#include "bench/RunStats.h"
#include "vireo/audio/audio.h"
#include "vireo/audio/l2.h"

namespace {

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

void ours(const std::vector<int16_t>& pcm, int rate, const std::string& out) {
    vireo::l2_encoder e;
    vireo::l2_init(e, {vireo::L2_JOINT_STEREO, 1, vireo::l2_bitrate_index(224),
                       vireo::l2_sampling_index(rate)});
    FILE* f = std::fopen(out.c_str(), "wb");
    uint32_t words[vireo::kL2BufferWords];
    // The last frame, when the samples end inside it, is filled with silence, as the outside
    // coders do.
    const size_t samples = pcm.size() / 2;
    const size_t frames = (samples + vireo::kL2FrameSamples - 1) / vireo::kL2FrameSamples;
    for (size_t n = 0; n < frames; ++n) {
        const int bytes = vireo::l2_next_frame_stereo(e);
        const size_t first = n * vireo::kL2FrameSamples;
        for (size_t i = 0; i < size_t(vireo::kL2FrameSamples); ++i) {
            const bool in = first + i < samples;
            e.input[0][i] = in ? pcm[2 * (first + i)] : 0;
            e.input[1][i] = in ? pcm[2 * (first + i) + 1] : 0;
        }
        vireo::l2_encode_frame_stereo(e, words);
        vireo::swap_words(words, words, (bytes + 3) / 4);
        std::fwrite(words, 1, static_cast<size_t>(bytes), f);
    }
    std::fclose(f);
}

// The samples of a stereo WAV file this benchmark wrote.
std::vector<int16_t> readWav(const std::string& path) {
    std::vector<int16_t> pcm;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return pcm;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    if (size > long(vireo::kWavHeaderBytes)) {
        pcm.resize(size_t(size - long(vireo::kWavHeaderBytes)) / 2);
        std::fseek(f, long(vireo::kWavHeaderBytes), SEEK_SET);
        if (std::fread(pcm.data(), 2, pcm.size(), f) != pcm.size()) pcm.clear();
    }
    std::fclose(f);
    return pcm;
}

// A program with its words, what it writes unread.
benchstats::Sample run(const std::vector<std::string>& words) {
    return benchstats::Measure([&] { return com::testing::RunProgram(words).ok(); });
}

}  // namespace

int main(int argc, char** argv) {
    // The coder as a program: --encode in.wav out.mp2
    // Any other count of words is refused: taken for the benchmark, each run
    // would start the benchmark again.
    if (argc > 1 && std::strcmp(argv[1], "--encode") == 0) {
        if (argc != 4) return 2;
        const std::vector<int16_t> pcm = readWav(argv[2]);
        if (pcm.empty()) return 1;
        ours(pcm, 44100, argv[3]);
        return 0;
    }
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int rate = 44100;
    const auto dir = std::filesystem::temp_directory_path() / "vireo_bench_layer2";
    std::filesystem::create_directories(dir);
    const std::string wav = (dir / "in.wav").string();
    const auto pcm = makeSignal(rate, seconds);
    writeWav(wav, pcm, rate);
    const int runs = std::max(5, argc > 2 ? std::atoi(argv[2]) : 5);
    std::printf(
        "Layer II, %d s stereo at %d Hz, 224 kbit/s; median [min .. max] of %d runs "
        "taking turns; load %.2f\n",
        seconds, rate, runs, benchstats::LoadAverage());
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::vector<benchstats::Runs> r = benchstats::Alternate(
        runs,
        {[&] {
             return run({self, "--encode", wav, (dir / "ours.mp2").string()});
         },
         [&] {
             return run({"ffmpeg", "-nostdin", "-y", "-i", wav, "-c:a", "mp2", "-b:a", "224k",
                         (dir / "ffmpeg.mp2").string()});
         },
         [&] {
             return run({"twolame", "-b", "224", wav, (dir / "twolame.mp2").string()});
         },
         [&] {
             return benchstats::Measure([&] { ours(pcm, rate, (dir / "in-memory.mp2").string()); });
         }});
    auto line = [&](const char* name, const benchstats::Runs& t, bool peer) {
        if (!t.Ok()) {
            std::printf("  %-22s not available\n", name);
            return;
        }
        std::printf("  %-22s %s s  %7.1fx real time", name, benchstats::WallCpu(t, 3).c_str(),
                    seconds / t.Wall().median);
        if (peer && r[0].Ok())
            std::printf("  ours / peer: wall %.2f, cpu %.2f", r[0].Wall().median / t.Wall().median,
                        r[0].Cpu().median / t.Cpu().median);
        std::printf("\n");
    };
    line("vireo (a process)", r[0], false);
    line("ffmpeg -c:a mp2", r[1], true);
    line("twolame", r[2], true);
    line("vireo (in memory)", r[3], false);
    std::printf("load after: %.2f\n", benchstats::LoadAverage());
    return 0;
}
