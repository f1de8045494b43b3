// Exports 300 frames of 720x576 at 25 frames a second, 6 Mbit/s CBR, through
// the test host, prints the plug-in's Performance figures (of the last run),
// and times the outside encoder on the same pictures: five runs of each,
// taking turns, as median [min .. max] seconds with the CPU seconds beside
// (the children's for the outside encoder), the ratio ours / peer of the
// medians, and the machine's load. The outside encoder's figure includes its
// start-up; the plug-in's is the export alone.
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/RunStats.h"

#include "premiere/TestHost.h"
#include "vireo/premiere/Plugin.h"
#include "win/Settings.h"

extern "C" intptr_t xCompileEntry(int32_t selector, zp_std_params* std, intptr_t param1,
                                  intptr_t param2);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    char pattern[] = "/tmp/premiere-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return 1;
    const std::string dir = pattern;
    win::SetSettingsRoot(dir + "/config");

    // The outside encoder reads the same pictures from a raw file.
    const bool peer = std::system("command -v ffmpeg >/dev/null 2>&1") == 0;
    const std::string raw = dir + "/bench.bgr0";
    if (peer) {
        std::ofstream out(raw, std::ios::binary);
        std::vector<uint8_t> pixels;
        for (int n = 0; n < 300; ++n) {
            premiere::TestHost::paint_frame(n, 720, 576, pixels);
            out.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size()));
        }
    }
    const std::string command =
        "ffmpeg -v error -f rawvideo -pix_fmt bgr0 -s 720x576 -r 25 -i " + raw +
        " -vf vflip -pix_fmt yuv420p -c:v mpeg2video -b:v 6M -minrate 6M -maxrate 6M "
        "-bufsize 1835k -f mpeg2video -y " +
        dir + "/peer.m2v";

    double paint = 0;
    int failed = 0;
    vireo_premiere::performance_texts t;
    auto ours = [&] {
        premiere::TestHost host(&xCompileEntry);
        zp_compiler_info info{};
        host.call(zp_sel_startup, reinterpret_cast<intptr_t>(&info));
        host.src.width = 720, host.src.height = 576;
        host.src.rate_num = 25, host.src.rate_div = 1;
        host.src.end = 300;
        host.src.audio = false;
        const benchstats::Sample s =
            benchstats::Measure([&] { host.run_export(dir + "/bench.m2v"); });
        paint = double(host.paint_ns) * 1e-9;
        t = vireo_premiere::performance_report(3);
        host.call(zp_sel_shutdown);
        return s;
    };
    auto theirs = [&] {
        return benchstats::Measure([&] {
            if (std::system(command.c_str()) != 0) ++failed;
        });
    };
    std::vector<std::function<benchstats::Sample()>> cases = {ours};
    if (peer) cases.push_back(theirs);
    const std::vector<benchstats::Runs> runs = benchstats::Alternate(5, cases);

    benchstats::PrintLoad();
    std::printf("plug-in export, 300 frames 720x576 25 fps 6 Mbit/s: %s s (%.1f frames/s)\n",
                benchstats::WallCpu(runs[0], 3).c_str(), 300 / runs[0].Wall().median);
    std::printf("  Elapsed:%s sec.  Frames:%s\n", t.elapsed.c_str(), t.frames.c_str());
    std::printf("  Frame reading:%s sec. %s %%  (host painting %.3f s)\n", t.reading.c_str(),
                t.reading_pct.c_str(), paint);
    std::printf("  RGB to YUV:   %s sec. %s %%%s\n", t.conversion.c_str(), t.conversion_pct.c_str(),
                std::stod(t.conversion_pct) < 10 ? "" : "  (over 10 %)");
    std::printf("  Encoding:     %s sec. %s %%\n", t.encoding.c_str(), t.encoding_pct.c_str());
    if (peer) {
        std::printf("ffmpeg mpeg2video, same pictures from a raw file: %s s (%.1f frames/s)%s\n",
                    benchstats::WallCpu(runs[1], 3).c_str(), 300 / runs[1].Wall().median,
                    failed == 0 ? "" : " (failed)");
        std::printf("ratio (ours / peer): wall %.3f  cpu %.3f\n",
                    runs[0].Wall().median / runs[1].Wall().median,
                    runs[0].Cpu().median / runs[1].Cpu().median);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
