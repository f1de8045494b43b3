// Exports 300 frames of 720x576 at 25 frames a second, 6 Mbit/s CBR, through
// the test host, prints the plug-in's Performance figures, and times the
// outside encoder on the same pictures.
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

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

    premiere::TestHost host(&xCompileEntry);
    zp_compiler_info info{};
    host.call(zp_sel_startup, reinterpret_cast<intptr_t>(&info));
    host.src.width = 720, host.src.height = 576;
    host.src.rate_num = 25, host.src.rate_div = 1;
    host.src.end = 300;
    host.src.audio = false;
    const auto t0 = std::chrono::steady_clock::now();
    host.run_export(dir + "/bench.m2v");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const vireo_premiere::performance_texts t = vireo_premiere::performance_report(3);
    std::printf("plug-in export, 300 frames 720x576 25 fps 6 Mbit/s: %.3f s (%.1f frames/s)\n",
                seconds, 300 / seconds);
    std::printf("  Elapsed:%s sec.  Frames:%s\n", t.elapsed.c_str(), t.frames.c_str());
    std::printf("  Frame reading:%s sec. %s %%  (host painting %.3f s)\n", t.reading.c_str(),
                t.reading_pct.c_str(), double(host.paint_ns) * 1e-9);
    std::printf("  RGB to YUV:   %s sec. %s %%%s\n", t.conversion.c_str(), t.conversion_pct.c_str(),
                std::stod(t.conversion_pct) < 10 ? "" : "  (over 10 %)");
    std::printf("  Encoding:     %s sec. %s %%\n", t.encoding.c_str(), t.encoding_pct.c_str());
    host.call(zp_sel_shutdown);

    // The outside encoder on the same pictures, from a raw file.
    if (std::system("command -v ffmpeg >/dev/null 2>&1") == 0) {
        const std::string raw = dir + "/bench.bgr0";
        {
            std::ofstream out(raw, std::ios::binary);
            std::vector<uint8_t> pixels;
            for (int n = 0; n < 300; ++n) {
                premiere::TestHost::paint_frame(n, 720, 576, pixels);
                out.write(reinterpret_cast<const char*>(pixels.data()),
                          std::streamsize(pixels.size()));
            }
        }
        const std::string command =
            "ffmpeg -v error -f rawvideo -pix_fmt bgr0 -s 720x576 -r 25 -i " + raw +
            " -vf vflip -pix_fmt yuv420p -c:v mpeg2video -b:v 6M -minrate 6M -maxrate 6M "
            "-bufsize 1835k -f mpeg2video -y " +
            dir + "/peer.m2v";
        const auto p0 = std::chrono::steady_clock::now();
        const int rc = std::system(command.c_str());
        const double peer =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - p0).count();
        std::printf("ffmpeg mpeg2video, same pictures from a raw file: %.3f s (%.1f frames/s)%s\n",
                    peer, 300 / peer, rc == 0 ? "" : " (failed)");
    }
    std::filesystem::remove_all(dir);
    return 0;
}
