// Whole-process comparison: the core's small host (vireo_raw_encode) and the outside encoder,
// each run as a program over the same raw file made by the outside tool's test sources, with the
// same settings; quality from the outside tool's PSNR filter against that file.
#include "process_bench.h"

#include "vireo/testing/encode_run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Format {
    const char* source;  // the test source's name
    int width, height;
    bool mpeg1;
    long bitrate;
};

struct Timing {
    bool ok = false;
    double wall = 0, cpu = 0;  // seconds
};

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Runs a program with its arguments (no shell), its output thrown away; wall and CPU time.
Timing run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Timing t;
    std::fflush(nullptr);  // or the child writes what this process still buffers
    const double t0 = now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0) return t;
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid) return t;
    t.wall = now() - t0;
    t.cpu = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
            double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
    t.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return t;
}

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string capture(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// vbv_buffer_size of the stream's first sequence header (with the MPEG-2 extension's high bits).
long vbvBits(const std::vector<uint8_t>& s) {
    for (size_t i = 0; i + 12 < s.size(); ++i) {
        if (s[i] != 0 || s[i + 1] != 0 || s[i + 2] != 1 || s[i + 3] != 0xB3) continue;
        long size = ((s[i + 10] & 0x1F) << 5) | (s[i + 11] >> 3);
        for (size_t j = i + 12; j + 10 < s.size(); ++j)
            if (s[j] == 0 && s[j + 1] == 0 && s[j + 2] == 1) {
                if (s[j + 3] == 0xB5 && (s[j + 4] >> 4) == 1) size |= long(s[j + 7] >> 3) << 10;
                break;
            }
        return size * 16384;
    }
    return 0;
}

// PSNR-Y of all pictures from the outside tool's psnr filter ("y:" of its summary) against the
// reference read with `reference` (input options and the input); both are paired picture by
// picture (the decoded stream starts late by its reordering delay).
double psnrY(const fs::path& stream, const std::string& reference) {
    const std::string out =
        capture("ffmpeg -nostdin -hide_banner -i '" + stream.string() + "' " + reference +
                " -lavfi '[0:v]settb=1/25,setpts=N[a];[1:v]settb=1/25,setpts=N[b];[a][b]psnr' "
                "-f null - 2>&1");
    const size_t at = out.rfind("PSNR y:");
    return at == std::string::npos ? 0.0 : std::atof(out.c_str() + at + 7);
}

double psnrY(const fs::path& stream, const fs::path& raw, int w, int h, int rate) {
    return psnrY(stream, "-f rawvideo -pix_fmt yuv420p -s " + std::to_string(w) + "x" +
                             std::to_string(h) + " -r " + std::to_string(rate) + " -i '" +
                             raw.string() + "'");
}

// Keeps the shortest wall and CPU times of the successful runs; false for a failed run.
bool keepBest(Timing& best, const Timing& t) {
    if (!t.ok) return false;
    if (!best.ok || t.wall < best.wall) best.wall = t.wall;
    if (!best.ok || t.cpu < best.cpu) best.cpu = t.cpu;
    best.ok = true;
    return true;
}

// The one-minute load average, so that figures from a shared machine can be read against it.
double loadAverage() {
    double one = -1.0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &one) != 1) one = -1.0;
        std::fclose(f);
    }
    return one;
}

std::string decodeErrors(const fs::path& stream) {
    return capture("ffmpeg -nostdin -v error -err_detect +explode -i '" + stream.string() +
                   "' -f null - 2>&1");
}

}  // namespace

int process_bench(const std::string& self, int frames, int runs) {
    const fs::path dir =
        fs::temp_directory_path() / ("vireo_process_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string host = (fs::path(self).parent_path() / "vireo_raw_encode").string();
    const int rate = 25;
    const Format formats[] = {{"testsrc2", 720, 576, false, 6000000},
                              {"mandelbrot", 720, 576, false, 6000000},
                              {"testsrc2", 352, 288, true, 1150000},
                              {"mandelbrot", 352, 288, true, 1150000}};
    std::printf(
        "%d frames 4:2:0 at %d fps, CBR, GOP 15, 2 B pictures, one worker/thread; whole "
        "processes, best of %d runs (wall clock; CPU fps beside it)\n",
        frames, rate, runs);
    std::printf("%-22s %-24s %8s %8s %8s %8s %9s\n", "source", "run", "fps", "cpu fps", "Mbit/s",
                "PSNR-Y", "stuffing");
    int failures = 0;
    for (const Format& f : formats) {
        const std::string size = std::to_string(f.width) + "x" + std::to_string(f.height);
        const fs::path raw = dir / (std::string(f.source) + "_" + size + ".yuv");
        const std::string make =
            "ffmpeg -nostdin -v error -y -f lavfi -i " + std::string(f.source) + "=size=" + size +
            ":rate=" + std::to_string(rate) + " -frames:v " + std::to_string(frames) +
            " -pix_fmt yuv420p -f rawvideo '" + raw.string() + "'";
        if (std::system(make.c_str()) != 0) {
            std::fprintf(stderr, "cannot make the %s source\n", f.source);
            return 1;
        }
        const std::string name = std::string(f.source) + " " + size + (f.mpeg1 ? " M1" : " M2");
        const std::string ext = f.mpeg1 ? ".m1v" : ".m2v";
        const fs::path ours = dir / ("ours" + ext), plain = dir / ("plain" + ext),
                       theirs = dir / ("ffmpeg" + ext);
        const std::string br = std::to_string(f.bitrate);

        std::vector<std::string> oursArgs = {
            host, "-i", raw.string(), "-s", size,  "-o", ours.string(), "-r", std::to_string(rate),
            "-b", br,   "-g",         "15", "-bf", "2",  "-threads",    "1"};
        if (f.mpeg1) oursArgs.push_back("-mpeg1");
        // The core with its own defaults, then coding as the outside encoder does by default
        // where the two differ (-plain), then the outside encoder.
        std::vector<std::string> plainArgs = oursArgs;
        plainArgs[6] = plain.string();
        plainArgs.push_back("-plain");
        Timing best, bestPlain, bestTheirs;
        keepBest(best, run(oursArgs));
        const long vbv = best.ok ? vbvBits(readFile(ours)) : 0;
        // The same rate, buffer and GOP for the outside encoder, CBR as its rate control does it.
        const std::vector<std::string> theirArgs = {"ffmpeg",
                                                    "-nostdin",
                                                    "-v",
                                                    "error",
                                                    "-y",
                                                    "-threads",
                                                    "1",
                                                    "-f",
                                                    "rawvideo",
                                                    "-pix_fmt",
                                                    "yuv420p",
                                                    "-s",
                                                    size,
                                                    "-r",
                                                    std::to_string(rate),
                                                    "-i",
                                                    raw.string(),
                                                    "-threads",
                                                    "1",
                                                    "-c:v",
                                                    f.mpeg1 ? "mpeg1video" : "mpeg2video",
                                                    "-b:v",
                                                    br,
                                                    "-minrate",
                                                    br,
                                                    "-maxrate",
                                                    br,
                                                    "-bufsize",
                                                    std::to_string(vbv > 0 ? vbv : 1835008),
                                                    "-g",
                                                    "15",
                                                    "-bf",
                                                    "2",
                                                    "-f",
                                                    f.mpeg1 ? "mpeg1video" : "mpeg2video",
                                                    theirs.string()};
        // The runs take turns, so that all meet the same load on a shared machine.
        for (int r = 0; r < runs && best.ok; ++r) {
            if (!keepBest(bestTheirs, run(theirArgs))) break;
            if (!keepBest(bestPlain, run(plainArgs))) break;
            if (r + 1 < runs && !keepBest(best, run(oursArgs))) best.ok = false;
        }

        const struct {
            const Timing& t;
            const fs::path& stream;
            const char* label;
        } rows[] = {{best, ours, "vireo core"},
                    {bestPlain, plain, "vireo core -plain"},
                    {bestTheirs, theirs, "ffmpeg default"}};
        for (const auto& row : rows) {
            if (!row.t.ok) {
                std::printf("%-22s %-24s failed\n", name.c_str(), row.label);
                ++failures;
                continue;
            }
            const std::vector<uint8_t> s = readFile(row.stream);
            const std::string errors = decodeErrors(row.stream);
            const double mbps = double(s.size()) * 8 * rate / frames / 1e6;
            std::printf("%-22s %-24s %8.1f %8.1f %8.3f %8.2f %8.2f%%%s\n", name.c_str(), row.label,
                        frames / row.t.wall, frames / row.t.cpu, mbps,
                        psnrY(row.stream, raw, f.width, f.height, rate),
                        100.0 * double(vireo::test::stuffing_bytes(s)) / double(s.size()),
                        errors.empty() ? "" : "  DECODE ERRORS");
            std::fflush(stdout);
        }
        fs::remove(raw);
    }
    fs::remove_all(dir);
    return failures == 0 ? 0 : 1;
}

int program_bench(const std::vector<std::string>& programs, int seconds, int runs) {
    const fs::path dir =
        fs::temp_directory_path() / ("vireosp_program_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir / "config");
    // The program with its default template and settings of its own, windowless.
    ::setenv("ZINTRA_CONFIG_DIR", (dir / "config").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const struct {
        const char* name;
        const char* source;
        const char* video;  // the outside tool's options for the clip's video
        const char* file;
    } clips[] = {
        {"testsrc2 YUY2 AVI", "testsrc2", "-c:v rawvideo -pix_fmt yuyv422 -c:a pcm_s16le", "t.avi"},
        {"testsrc2 H.264 MP4", "testsrc2", "-c:v libx264 -crf 12 -pix_fmt yuv420p -c:a aac",
         "t.mp4"},
        {"mandelbrot YUY2 AVI", "mandelbrot", "-c:v rawvideo -pix_fmt yuyv422 -c:a pcm_s16le",
         "m.avi"},
        {"mandelbrot H.264 MP4", "mandelbrot", "-c:v libx264 -crf 12 -pix_fmt yuv420p -c:a aac",
         "m.mp4"},
    };
    std::printf(
        "%d s 720x576 at 25 fps with stereo 48 kHz sound; vireosp -batch with its default "
        "template beside ffmpeg mpeg2video 6 Mbit/s CBR, GOP 15, 2 B pictures, mp2 224 kbit/s; "
        "whole processes, best of %d runs taking turns (wall clock)\n",
        seconds, runs);
    for (size_t k = 1; k < programs.size(); ++k)
        std::printf("vireosp #%zu: %s\n", k + 1, programs[k].c_str());
    std::printf("%-22s %-10s %8s %8s %8s %8s %8s  %s\n", "clip", "run", "wall s", "median", "cpu s",
                "fps", "PSNR-Y", "every run's wall s (load before and after the clip's runs)");
    int failures = 0;
    for (const auto& c : clips) {
        const fs::path clip = dir / c.file;
        const std::string make =
            "ffmpeg -nostdin -v error -y -f lavfi -i " + std::string(c.source) +
            "=size=720x576:rate=25 -f lavfi -i sine=f=440:sample_rate=48000 "
            "-ac 2 -t " +
            std::to_string(seconds) + " " + c.video + " '" + clip.string() + "'";
        if (std::system(make.c_str()) != 0) {
            std::fprintf(stderr, "cannot make the %s clip\n", c.name);
            return 1;
        }
        const fs::path ours = fs::path(clip).replace_extension("mpv"), theirs = dir / "out.mpg";
        const std::vector<std::string> theirArgs = {
            "ffmpeg", "-nostdin",   "-v",      "error", "-y",           "-i",  clip.string(),
            "-c:v",   "mpeg2video", "-b:v",    "6M",    "-minrate",     "6M",  "-maxrate",
            "6M",     "-bufsize",   "1835008", "-g",    "15",           "-bf", "2",
            "-c:a",   "mp2",        "-b:a",    "224k",  theirs.string()};
        // Each program's first stream is measured before the next run writes over it.
        std::vector<Timing> best(programs.size() + 1);  // the outside encoder last
        std::vector<std::string> walls(best.size());    // every run's wall time
        std::vector<std::vector<double>> times(best.size());
        std::vector<double> psnr(programs.size());
        const std::string reference = "-i '" + clip.string() + "'";
        auto take = [&](size_t k, const Timing& t) {
            char text[32];
            std::snprintf(text, sizeof text, " %.2f", t.wall);
            if (t.ok) walls[k] += text, times[k].push_back(t.wall);
            return keepBest(best[k], t);
        };
        const double loadBefore = loadAverage();
        for (int r = 0; r < runs; ++r) {
            for (size_t k = 0; k < programs.size(); ++k)
                if (take(k, run({programs[k], clip.string(), "-batch"})) && r == 0)
                    psnr[k] = psnrY(ours, reference);
            take(programs.size(), run(theirArgs));
        }
        const double loadAfter = loadAverage();
        auto print = [&](const std::string& label, size_t k, double y) {
            const Timing& t = best[k];
            if (!t.ok) {
                std::printf("%-22s %-10s failed\n", c.name, label.c_str());
                ++failures;
                return;
            }
            // On a shared machine the median shows the usual run, the shortest CPU time the
            // work done whatever the load.
            std::vector<double> w = times[k];
            std::sort(w.begin(), w.end());
            const double median =
                w.size() % 2 ? w[w.size() / 2] : (w[w.size() / 2 - 1] + w[w.size() / 2]) / 2;
            std::printf("%-22s %-10s %8.2f %8.2f %8.2f %8.1f %8.2f  %s\n", c.name, label.c_str(),
                        t.wall, median, t.cpu, seconds * 25 / t.wall, y, walls[k].c_str());
            std::fflush(stdout);
        };
        for (size_t k = 0; k < programs.size(); ++k)
            print(k == 0 ? "vireosp" : "vireosp #" + std::to_string(k + 1), k, psnr[k]);
        print("ffmpeg", programs.size(), best.back().ok ? psnrY(theirs, reference) : 0.0);
        std::printf("%-22s load %.2f .. %.2f\n", c.name, loadBefore, loadAfter);
        for (const char* ext : {"mpv", "mpa", "vaf"})
            fs::remove(fs::path(clip).replace_extension(ext));
        fs::remove(theirs);
        fs::remove(clip);
    }
    fs::remove_all(dir);
    return failures == 0 ? 0 : 1;
}
