// The whole program against the outside encoder: a 720 x 576, 25 frames a
// second, 10 second clip coded at 6 Mbit/s CBR with N 15 and M 3, two threads
// each, both reading the same file in the same run, taking turns. Prints the
// machine's load, the median [min .. max] seconds of five runs of each with
// their CPU seconds (the children's), and the ratio ours / peer of the
// medians; the program's figure includes its start-up and shutdown.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <com/testing/RunProgram.h>

#include "bench/RunStats.h"

namespace {

// Runs a program with its words; a failure ends the benchmark.
void Run(const std::vector<std::string>& words, const com::testing::RunOptions& options = {}) {
    const auto r = com::testing::RunProgram(words, options);
    if (!r.ok()) {
        std::fprintf(stderr, "failed (%d): %s\n%s", r.status,
                     com::testing::ShellLine(words).c_str(), r.err.c_str());
        std::exit(1);
    }
}

}  // namespace

int main() {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vireosp_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "config/registry");
    const std::string d = dir.string();
    // A key store with one template: CBR 6,000 kbit/s, no audio, no video information file.
    std::ofstream(dir / "config/registry/HKEY_CURRENT_USER.ini")
        << "[Software]\n"
           "Ternwood\\Vireo%20Studio\\template\\%40default=0\n"
           "Ternwood\\Vireo%20Studio\\template\\check=@ByteArray(dword:0)\n"
           "Ternwood\\Vireo%20Studio\\template\\0\\%40default=Bench\n"
           "Ternwood\\Vireo%20Studio\\template\\0\\Audio%20out=@ByteArray(dword:0)\n"
           "Ternwood\\Vireo%20Studio\\template\\0\\Vaf%20out=@ByteArray(dword:0)\n"
           "Ternwood\\Vireo%20Studio\\template\\0\\CBR%20bitrate=@ByteArray(dword:6000)\n";
    using com::testing::Words;
    Run(
        Words("ffmpeg -nostdin -v error -y -f lavfi -i "
              "testsrc2=size=720x576:rate=25:duration=10 -c:v mjpeg -q:v 2 {}",
              {d + "/clip.avi"}));
    const auto ours = [&] {
        Run({std::string(ZINTRA_BIN_DIR) + "/vireosp", "clip.avi", "-batch"},
            {.folder = d, .env = {{"ZINTRA_CONFIG_DIR", d + "/config"}}});
    };
    const auto theirs = [&] {
        Run(
            Words("ffmpeg -nostdin -v error -y -threads 2 -i {} -an -c:v mpeg2video -threads 2 "
                  "-b:v 6000k -minrate 6000k -maxrate 6000k -bufsize 1835k -g 15 -bf 2 {}",
                  {d + "/clip.avi", d + "/peer.m2v"}));
    };
    const std::vector<benchstats::Runs> r = benchstats::Alternate(
        5,
        {[&] { return benchstats::Measure(ours); }, [&] { return benchstats::Measure(theirs); }});
    benchstats::PrintLoad();
    std::printf("vireosp -batch       %s s\n", benchstats::WallCpu(r[0], 3).c_str());
    std::printf("ffmpeg mpeg2video    %s s\n", benchstats::WallCpu(r[1], 3).c_str());
    std::printf("ratio (ours / peer)  wall %7.3f  cpu %7.3f\n",
                r[0].Wall().median / r[1].Wall().median, r[0].Cpu().median / r[1].Cpu().median);
    std::printf("output sizes: vireosp %ju bytes, ffmpeg %ju bytes\n",
                std::uintmax_t(std::filesystem::file_size(dir / "clip.mpv")),
                std::uintmax_t(std::filesystem::file_size(dir / "peer.m2v")));
    std::filesystem::remove_all(dir);
    return 0;
}
