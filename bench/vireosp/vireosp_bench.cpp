// The whole program against the outside encoder: a 720 x 576, 25 frames a
// second, 10 second clip coded at 6 Mbit/s CBR with N 15 and M 3, two threads
// each, both reading the same file in the same run. Prints seconds and the
// ratio; the program's figure includes its start-up and shutdown.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

double timed(const std::string& command) {
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = std::system(command.c_str());
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (rc != 0) {
        std::fprintf(stderr, "failed (%d): %s\n", rc, command.c_str());
        std::exit(1);
    }
    return s;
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
    timed(
        "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=720x576:rate=25:duration=10 -c:v "
        "mjpeg -q:v 2 " +
        d + "/clip.avi");
    const int runs = 3;
    double ours = 0, theirs = 0;
    for (int i = 0; i < runs; ++i) {
        ours += timed("cd " + d + " && ZINTRA_CONFIG_DIR=" + d + "/config " + ZINTRA_BIN_DIR +
                      "/vireosp clip.avi -batch >/dev/null 2>&1");
        theirs += timed(
            "ffmpeg -nostdin -v error -y -threads 2 -i " + d +
            "/clip.avi -an -c:v mpeg2video -threads 2 -b:v 6000k -minrate 6000k -maxrate 6000k "
            "-bufsize 1835k -g 15 -bf 2 " +
            d + "/peer.m2v");
    }
    std::printf("vireosp -batch       %7.3f s per run\n", ours / runs);
    std::printf("ffmpeg mpeg2video    %7.3f s per run\n", theirs / runs);
    std::printf("ratio (peer / ours)  %7.3f\n", theirs / ours);
    std::printf("output sizes: vireosp %ju bytes, ffmpeg %ju bytes\n",
                std::uintmax_t(std::filesystem::file_size(dir / "clip.mpv")),
                std::uintmax_t(std::filesystem::file_size(dir / "peer.m2v")));
    std::filesystem::remove_all(dir);
    return 0;
}
