// Multipass VBR of the encoder program at low averages beside the outside encoder's two-pass
// mode: how near each lands to the average asked, at what quality and cost. vireosp -batch runs
// the analysis and then one, two or three passes over a new information file; the outside
// encoder runs its first and second pass at the same average, maximum and buffer (its second
// pass gives up on a minimum rate: "bitrate too low for this video").
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/RunStats.h"
#include "process_tools.h"
#include "win/Registry.h"
#include "win/Settings.h"

namespace {

namespace fs = std::filesystem;

struct Clip {
    const char* name;
    std::string source;             // the outside tool's input options
    int average, minimum, maximum;  // kbit/s
};

constexpr int kPassCounts[] = {1, 2, 3};

// Templates 1 to 3 of the program's store: multipass VBR at the clip's rates over a new
// information file, 1, 2 and 3 passes, no sound.
bool writeTemplates(const Clip& c) {
    win::RegKey root;
    if (win::RegKey::Create(win::Hive::CurrentUser, "Software/Ternwood/Vireo Studio/template",
                            root) != win::RegResult::Success)
        return false;
    for (int passes : kPassCounts) {
        win::RegKey key;
        if (root.CreateSubKey(std::to_string(passes), key) != win::RegResult::Success) return false;
        key.SetString("", "MP" + std::to_string(passes));
        const std::pair<const char*, uint32_t> values[] = {
            {"Video type", 16},
            {"VBR bitrate (avg)", uint32_t(c.average)},
            {"VBR bitrate (min)", uint32_t(c.minimum)},
            {"VBR bitrate (max)", uint32_t(c.maximum)},
            {"VBR pass #", uint32_t(passes)},
            {"Create new vaf", 1},
            {"Audio out", 0}};
        for (const auto& [name, value] : values) key.SetDWord(name, value);
    }
    return true;
}

double kbits(const fs::path& stream, double seconds) {
    std::error_code ec;
    const auto size = fs::file_size(stream, ec);
    return ec ? 0.0 : double(size) * 8 / seconds / 1000;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("usage: multipass_bench [seconds [runs]]\n");
        return 0;
    }
    const int seconds = benchstats::Smoke() ? 1 : argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
    const int runs = std::max(5, argc > 2 ? std::atoi(argv[2]) : 5);
    if (command_output("command -v ffmpeg").empty()) {
        std::fprintf(stderr, "ffmpeg is needed\n");
        return 1;
    }
    const fs::path dir =
        fs::temp_directory_path() / ("vireo_multipass_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir / "config");
    ::setenv("ZINTRA_CONFIG_DIR", (dir / "config").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    win::SetSettingsRoot((dir / "config").string());

    const std::string size = "size=720x576:rate=25";
    std::vector<Clip> clips = {
        {"noise", "-f lavfi -i color=c=gray:" + size + ",noise=alls=50:allf=t", 3000, 1000, 6000},
        {"testsrc2", "-f lavfi -i testsrc2=" + size, 1500, 500, 6000},
        {"mandelbrot", "-f lavfi -i mandelbrot=" + size, 1500, 500, 6000},
    };
    // A real film clip: the city scene of the Kivy examples (Debian's python-kivy-examples).
    const char* city = "/usr/share/kivy-examples/widgets/cityCC0.mpg";
    if (fs::exists(city))
        clips.push_back({"city (film)", std::string("-i ") + city, 1500, 500, 6000});
    if (benchstats::Smoke()) clips.resize(1);

    std::printf(
        "%d s 720x576 at 25 fps; vireosp -batch multipass VBR over a new information file "
        "(analysis, then 1 to 3 passes) beside ffmpeg mpeg2video two-pass 4:2:0 at the same "
        "average and maximum (its second pass refuses a minimum rate) and a 1835008-bit "
        "buffer, GOP 15 with 2 B pictures; whole processes taking turns, median [min .. max] "
        "of %d runs\n",
        seconds, runs);
    std::printf("%-12s %-22s %-26s %-26s %8s %7s %7s\n", "clip", "run", "wall s", "cpu s", "kbit/s",
                "vs avg", "PSNR-Y");
    int failures = 0;
    for (const Clip& c : clips) {
        if (!writeTemplates(c)) {
            std::fprintf(stderr, "cannot write the templates\n");
            return 1;
        }
        const fs::path clip = dir / "c.avi";
        const std::string make = "ffmpeg -nostdin -v error -y " + c.source +
                                 " -vf scale=720:576,setsar=1 -r 25 -an -t " +
                                 std::to_string(seconds) + " -c:v rawvideo -pix_fmt yuyv422 '" +
                                 clip.string() + "'";
        if (std::system(make.c_str()) != 0) {
            std::fprintf(stderr, "cannot make the %s clip\n", c.name);
            return 1;
        }
        const fs::path ours = dir / "c.mpv", theirs = dir / "ffmpeg.m2v";
        const std::string reference = "-i '" + clip.string() + "'";
        const std::string rate = std::to_string(c.average) + "k";
        auto ffmpegPass = [&](int pass) {
            return std::vector<std::string>{"ffmpeg",
                                            "-nostdin",
                                            "-v",
                                            "error",
                                            "-y",
                                            "-i",
                                            clip.string(),
                                            "-pix_fmt",
                                            "yuv420p",
                                            "-c:v",
                                            "mpeg2video",
                                            "-b:v",
                                            rate,
                                            "-maxrate",
                                            std::to_string(c.maximum) + "k",
                                            "-bufsize",
                                            "1835008",
                                            "-g",
                                            "15",
                                            "-bf",
                                            "2",
                                            "-pass",
                                            std::to_string(pass),
                                            "-passlogfile",
                                            (dir / "ffpass").string(),
                                            "-f",
                                            "mpeg2video",
                                            theirs.string()};
        };
        // Each case's first stream is measured before the next run writes over it.
        const size_t n = std::size(kPassCounts) + 1;  // the outside encoder last
        std::vector<double> rates(n), psnr(n);
        std::vector<std::function<benchstats::Sample()>> cases;
        for (size_t k = 0; k < std::size(kPassCounts); ++k)
            cases.push_back([&, k, measured = false]() mutable {
                const std::string t = "-tMP" + std::to_string(kPassCounts[k]);
                fs::remove(ours);
                const benchstats::Sample s =
                    run_program({VIREOSP_PATH, t, clip.string(), "-batch"});
                if (s.ok && !measured) {
                    rates[k] = kbits(ours, seconds);
                    psnr[k] = psnr_y(ours.string(), reference);
                    measured = true;
                }
                return s;
            });
        cases.push_back([&, measured = false]() mutable {
            fs::remove(theirs);
            benchstats::Sample s = run_program(ffmpegPass(1));
            if (s.ok) {
                const benchstats::Sample second = run_program(ffmpegPass(2));
                s.ok = second.ok && fs::exists(theirs) && fs::file_size(theirs) > 0;
                s.wall += second.wall;
                s.cpu += second.cpu;
            }
            if (s.ok && !measured) {
                rates[n - 1] = kbits(theirs, seconds);
                psnr[n - 1] = psnr_y(theirs.string(), reference);
                measured = true;
            }
            return s;
        });
        const double loadBefore = benchstats::LoadAverage();
        const std::vector<benchstats::Runs> times = benchstats::Alternate(runs, cases);
        const double loadAfter = benchstats::LoadAverage();
        for (size_t k = 0; k < n; ++k) {
            const std::string label = k + 1 == n ? "ffmpeg two-pass"
                                                 : "vireosp " + std::to_string(kPassCounts[k]) +
                                                       " pass" + (kPassCounts[k] > 1 ? "es" : "");
            if (!times[k].Ok()) {
                std::printf("%-12s %-22s failed (%d of its runs)\n", c.name, label.c_str(),
                            times[k].failed);
                // The outside encoder gives up where its quantisers cannot reach the average.
                if (k + 1 != n) ++failures;
                continue;
            }
            std::printf("%-12s %-22s %-26s %-26s %8.0f %+6.1f%% %7.2f\n", c.name, label.c_str(),
                        benchstats::Text(times[k].Wall()).c_str(),
                        benchstats::Text(times[k].Cpu()).c_str(), rates[k],
                        100.0 * (rates[k] / c.average - 1.0), psnr[k]);
        }
        std::printf("%-12s average %d kbit/s (min %d, max %d); load %.2f .. %.2f\n", c.name,
                    c.average, c.minimum, c.maximum, loadBefore, loadAfter);
        std::fflush(stdout);
        fs::remove(clip);
    }
    fs::remove_all(dir);
    return failures == 0 ? 0 : 1;
}
