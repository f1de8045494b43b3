// Whole-process comparison: the core's small host (vireo_raw_encode) and the outside encoder,
// each run as a program over the same raw file made by the outside tool's test sources, with the
// same settings; quality from the outside tool's PSNR filter against that file.
#include "process_bench.h"

#include "bench/RunStats.h"
#include "outside_settings.h"
#include "process_tools.h"
#include "vireo/testing/encode_run.h"
#include "vireo/testing/es_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// One row of the benchmark. The bit rate is in bit/s, and mpeg1 picks the codec, the file
// extension and the core's -mpeg1 switch together, so those cannot disagree within a row.
struct Format {
    const char* source;  // the test source's name
    int width, height;
    bool mpeg1;
    long bitrate;
};

using benchstats::Runs;
using benchstats::Sample;

// A file that cannot be opened gives an empty vector, not an error, so callers must be ready for a
// stream with no bytes and no sequences.
std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The reference is pasted into a shell command as it stands, so it must hold the input options,
// the -i and a quoted path.
double psnrY(const fs::path& stream, const std::string& reference) {
    return psnr_y(stream.string(), reference);
}

// A raw file has no header, so pixel format, size and rate have to come before its -i or the
// samples could not be split into pictures. The single quotes keep a path with spaces in one
// piece.
double psnrY(const fs::path& stream, const fs::path& raw, int w, int h, int rate) {
    return psnrY(stream, "-f rawvideo -pix_fmt yuv420p -s " + std::to_string(w) + "x" +
                             std::to_string(h) + " -r " + std::to_string(rate) + " -i '" +
                             raw.string() + "'");
}

// Sampling rate (Hz) and bit rate (kbit/s) of a Layer II stream's first frame header.
std::pair<int, int> layer2Format(const std::vector<uint8_t>& s) {
    static const int kRates[] = {44100, 48000, 32000};
    static const int kKbits[] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
    // Adding 2 to i, rather than taking 2 from the size, keeps the unsigned arithmetic from
    // wrapping when the file has fewer than three bytes. The 0xFE mask ignores the lowest bit, so
    // headers with and without a checksum both match.
    for (size_t i = 0; i + 2 < s.size(); ++i) {
        if (s[i] != 0xFF || (s[i + 1] & 0xFE) != 0xFC) continue;  // MPEG-1 Layer II sync
        // The high four bits index the bit rate and the next two the sampling rate: a byte of 0xC4
        // gives 12 and 1, hence 256 kbit/s and 48000 Hz.
        const int bits = s[i + 2] >> 4, rate = (s[i + 2] >> 2) & 3;
        // Index 0 names no fixed rate, and 15 and rate 3 would run past the tables. Such a match
        // is taken for chance data and the scan goes on to the next byte.
        if (bits != 0 && bits != 15 && rate != 3) return {kRates[rate], kKbits[bits]};
    }
    // No header found. This pair equals no real format, so program_bench reports the sound as
    // different from what it expects.
    return {0, 0};
}

// Decodes the whole stream and throws the pictures away; an empty result means that nothing was
// complained of. The messages go to standard error, and 2>&1 is needed because command_output
// reads standard output only.
std::string decodeErrors(const fs::path& stream) {
    return command_output("ffmpeg -nostdin -v error -err_detect +explode -i '" + stream.string() +
                          "' -f null - 2>&1");
}

}  // namespace

// For each format this makes the raw source, runs the core once untimed in both modes to get
// streams to copy settings from, then times all cases in turns and measures the files they leave.
// A failed case is counted and the table goes on, but a source that cannot be made ends the
// benchmark at once.
int process_bench(const std::string& self, int frames, int runs,
                  const std::vector<std::string>& others) {
    // The process id in the name keeps two benchmarks running at the same time out of each other's
    // files.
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
        "%d frames 4:2:0 at %d fps, CBR, GOP 15, 2 B pictures, one thread each; whole "
        "processes taking turns, median [min .. max] of %d runs\n",
        frames, rate, runs);
    // Numbers start at 2 because the build beside this benchmark is the first; the same k + 2
    // names the stream files and the rows below.
    for (size_t k = 0; k < others.size(); ++k)
        std::printf("vireo core #%zu: %s\n", k + 2, others[k].c_str());
    std::printf("%-22s %-18s %-26s %-26s %7s %7s %8s\n", "source", "run", "wall s", "cpu s",
                "Mbit/s", "PSNR-Y", "stuffing");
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
                       theirs = dir / ("ffmpeg" + ext),
                       theirsLikeOurs = dir / ("ffmpeg_ours" + ext),
                       theirsLikePlain = dir / ("ffmpeg_plain" + ext);
        const std::string br = std::to_string(f.bitrate);

        // Positions matter here: element 0 is the program and element 6 the output path, and both
        // are replaced by index in the copies made below. New options belong at the end, as with
        // -mpeg1, so that these two stay put.
        std::vector<std::string> oursArgs = {
            host, "-i", raw.string(), "-s", size,  "-o", ours.string(), "-r", std::to_string(rate),
            "-b", br,   "-g",         "15", "-bf", "2",  "-threads",    "1"};
        if (f.mpeg1) oursArgs.push_back("-mpeg1");
        // The core with its own defaults, then coding as the outside encoder does by default
        // where the two differ (-plain), then the outside encoder.
        std::vector<std::string> plainArgs = oursArgs;
        // Element 6 is the value after -o, so the -plain run leaves the other stream alone.
        plainArgs[6] = plain.string();
        plainArgs.push_back("-plain");
        // The outside encoder takes the core's buffer size from its first stream, and in two
        // more rows the coding settings of each of the core's streams.
        const bool first = run_program(oursArgs).ok && run_program(plainArgs).ok;
        // This has to follow the first run, which writes the file. If that run failed, the cases
        // below are not run at all.
        const vireo::test::EsStream oursEs = vireo::test::parseElementaryStream(readFile(ours));
        // The header field counts units of 16384 bits: a value of 112 gives 112 * 16384 = 1835008
        // bits, the same as the fallback used when the field yields nothing above zero.
        const long vbv = first && !oursEs.sequences.empty()
                             ? long(oursEs.sequences.front().vbv_buffer_size) * 16384
                             : 0;
        // The same rate, buffer and GOP for the outside encoder, CBR as its rate control does it.
        std::vector<std::string> theirArgs = {"ffmpeg",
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
        // Copies the default command, adds the settings read from the given stream and redirects
        // the output. The stream must already exist, so this is called only after the core's
        // untimed runs.
        auto theirsLike = [&](const fs::path& stream, const fs::path& out) {
            std::vector<std::string> a = theirArgs;
            const std::vector<std::string> like =
                outside_options_like(vireo::test::parseElementaryStream(readFile(stream)));
            // The last three elements are -f, the format and the output path. Inserting before
            // them puts the settings among the output options, after "-bf 2", and leaves the path
            // last for the next line to replace.
            a.insert(a.end() - 3, like.begin(), like.end());
            a.back() = out.string();
            return a;
        };
        const std::vector<std::string> likeOursArgs = theirsLike(ours, theirsLikeOurs),
                                       likePlainArgs = theirsLike(plain, theirsLikePlain);
        // The other builds with the core's own settings, each into a stream of its own.
        std::vector<std::vector<std::string>> otherArgs;
        std::vector<fs::path> otherStreams;
        for (size_t k = 0; k < others.size(); ++k) {
            otherStreams.push_back(dir / ("other" + std::to_string(k + 2) + ext));
            // The copy is taken from the core's own arguments, not the -plain ones, and includes
            // -mpeg1 where the format asks for it. Only the program and the output path then
            // differ.
            otherArgs.push_back(oursArgs);
            otherArgs.back()[0] = others[k];
            otherArgs.back()[6] = otherStreams.back().string();
        }
        // The order is fixed: times[0] to times[4] are read by position when the rows are built.
        // The lambdas hold references, so the argument lists must stay unchanged until the runs
        // are over.
        std::vector<std::function<Sample()>> cases = {
            [&] { return run_program(oursArgs); }, [&] { return run_program(plainArgs); },
            [&] { return run_program(theirArgs); }, [&] { return run_program(likeOursArgs); },
            [&] { return run_program(likePlainArgs); }};
        // Taken before the loop adds to the list, so it is 5 and other build k is found at times[5
        // + k].
        const size_t kOthers = cases.size();  // the other builds' runs follow
        // Each lambda refers to the element of otherArgs itself, so that vector must not grow once
        // the cases exist.
        for (const auto& a : otherArgs) cases.push_back([&] { return run_program(a); });
        const double loadBefore = benchstats::LoadAverage();
        // When the untimed runs failed, the list still gets one entry for each case, so the
        // indexing below stays within bounds.
        const std::vector<Runs> times =
            first ? benchstats::Alternate(runs, cases) : std::vector<Runs>(cases.size());
        const double loadAfter = benchstats::LoadAverage();

        // The times and the path are references, not copies; the vectors and paths they point to
        // have to outlive the rows.
        struct Row {
            const Runs& t;
            const fs::path& stream;
            std::string label;
        };
        std::vector<Row> rows = {{times[0], ours, "vireo core"},
                                 {times[1], plain, "vireo core -plain"},
                                 {times[2], theirs, "ffmpeg default"},
                                 {times[3], theirsLikeOurs, "ffmpeg as core"},
                                 {times[4], theirsLikePlain, "ffmpeg as -plain"}};
        for (size_t k = 0; k < others.size(); ++k)
            rows.push_back(
                {times[kOthers + k], otherStreams[k], "vireo core #" + std::to_string(k + 2)});
        for (const auto& row : rows) {
            if (!row.t.Ok()) {
                std::printf("%-22s %-18s failed\n", name.c_str(), row.label.c_str());
                ++failures;
                continue;
            }
            // Every run of a case has the same output path, so size, errors and PSNR describe the
            // file left by the last one.
            const std::vector<uint8_t> s = readFile(row.stream);
            const std::string errors = decodeErrors(row.stream);
            // Average rate from the file size and the playing time: 3000000 bytes for 100 frames
            // at 25 fps is 3000000 * 8 * 25 / 100 / 1e6 = 6.000 Mbit/s.
            const double mbps = double(s.size()) * 8 * rate / frames / 1e6;
            std::printf("%-22s %-18s %-26s %-26s %7.3f %7.2f %7.2f%%%s\n", name.c_str(),
                        row.label.c_str(), benchstats::Text(row.t.Wall()).c_str(),
                        benchstats::Text(row.t.Cpu()).c_str(), mbps,
                        psnrY(row.stream, raw, f.width, f.height, rate),
                        100.0 * double(vireo::test::stuffing_bytes(s)) / double(s.size()),
                        errors.empty() ? "" : "  DECODE ERRORS");
        }
        // Core time divided by outside time, so below 1 means the core is faster: 1.2 s against
        // 1.5 s prints 0.80x. Both must have succeeded for the medians to mean anything.
        if (times[0].Ok() && times[2].Ok())
            std::printf("%-22s core / ffmpeg: wall %.2fx, cpu %.2fx (medians); load %.2f .. %.2f\n",
                        name.c_str(), times[0].Wall().median / times[2].Wall().median,
                        times[0].Cpu().median / times[2].Cpu().median, loadBefore, loadAfter);
        for (size_t k = 0; k < others.size(); ++k)
            if (times[kOthers + k].Ok() && times[2].Ok())
                std::printf("%-22s core #%zu / ffmpeg: wall %.2fx, cpu %.2fx (medians)\n",
                            name.c_str(), k + 2,
                            times[kOthers + k].Wall().median / times[2].Wall().median,
                            times[kOthers + k].Cpu().median / times[2].Cpu().median);
        std::fflush(stdout);
        // Removed before the next source is made, because raw video is large: a 720x576 picture
        // takes 622080 bytes, so 300 frames take about 187 MB.
        fs::remove(raw);
    }
    fs::remove_all(dir);
    return failures == 0 ? 0 : 1;
}

// For each clip this runs all the programs and the outside encoder in turns. The programs are
// given no output path and write beside the clip under its name, so they overwrite each other's
// files and have to be measured between runs.
int program_bench(const std::vector<std::string>& programs, int seconds, int runs) {
    const fs::path dir =
        fs::temp_directory_path() / ("vireosp_program_bench_" + std::to_string(::getpid()));
    // This creates the parent directory as well. The variables set below are inherited by every
    // child started later, the outside encoder included.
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
    // What the default template writes: 4:2:0 video at 6 Mbit/s CBR, GOP 15 with 2 B pictures,
    // Layer II at 256 kbit/s at the source's sampling rate (its "Sampling frequency" is the
    // source's), on the program's two workers.
    std::printf(
        "%d s 720x576 at 25 fps with stereo 48 kHz sound; vireosp -batch with its default "
        "template beside ffmpeg mpeg2video 4:2:0 6 Mbit/s CBR, GOP 15, 2 B pictures, mp2 "
        "256 kbit/s 48 kHz, 2 threads each; whole processes taking turns, median [min .. max] "
        "of %d runs\n",
        seconds, runs);
    for (size_t k = 1; k < programs.size(); ++k)
        std::printf("vireosp #%zu: %s\n", k + 1, programs[k].c_str());
    std::printf("%-22s %-10s %-26s %-26s %7s\n", "clip", "run", "wall s", "cpu s", "PSNR-Y");
    int failures = 0;
    for (const auto& c : clips) {
        const fs::path clip = dir / c.file;
        // Picture and sound come from two separate generated inputs; -ac 2 turns the tone into
        // stereo and -t cuts both to the same length.
        const std::string make =
            "ffmpeg -nostdin -v error -y -f lavfi -i " + std::string(c.source) +
            "=size=720x576:rate=25 -f lavfi -i sine=f=440:sample_rate=48000 "
            "-ac 2 -t " +
            std::to_string(seconds) + " " + c.video + " '" + clip.string() + "'";
        if (std::system(make.c_str()) != 0) {
            std::fprintf(stderr, "cannot make the %s clip\n", c.name);
            return 1;
        }
        // replace_extension changes the path it is called on, so it works on a copy: t.avi stays
        // the input while t.mpv is the stream to measure.
        const fs::path ours = fs::path(clip).replace_extension("mpv"), theirs = dir / "out.mpg";
        // The program's sound: the source's rate at the default template's bit rate.
        const int audioRate = 48000, audioKbits = 256;
        const std::string kbits = std::to_string(audioKbits) + "k", hz = std::to_string(audioRate);
        const std::vector<std::string> theirArgs = {
            "ffmpeg",   "-nostdin", "-v",         "error",        "-y",
            "-threads", "2",        "-i",         clip.string(),  "-threads",
            "2",        "-c:v",     "mpeg2video", "-pix_fmt",     "yuv420p",
            "-b:v",     "6M",       "-minrate",   "6M",           "-maxrate",
            "6M",       "-bufsize", "1835008",    "-g",           "15",
            "-bf",      "2",        "-c:a",       "mp2",          "-b:a",
            kbits,      "-ar",      hz,           theirs.string()};
        const std::string reference = "-i '" + clip.string() + "'";
        // Each program's first stream is measured before the next run writes over it.
        std::vector<double> psnr(programs.size() + 1);  // the outside encoder last
        std::vector<std::pair<int, int>> sound(programs.size());
        std::vector<std::function<Sample()>> cases;
        // k is captured by value because the loop variable is gone when the cases run, and
        // measured is each case's own flag, kept from one call to the next. The rest is shared by
        // reference.
        for (size_t k = 0; k < programs.size(); ++k)
            cases.push_back([&, k, measured = false]() mutable {
                const Sample s = run_program({programs[k], clip.string(), "-batch"});
                // The child has ended and its time is already taken, so measuring here adds
                // nothing to the result. If the first run fails, the next good one is measured
                // instead.
                if (s.ok && !measured) {
                    psnr[k] = psnrY(ours, reference);
                    sound[k] = layer2Format(readFile(fs::path(clip).replace_extension("mpa")));
                    measured = true;
                }
                return s;
            });
        cases.push_back([&] { return run_program(theirArgs); });
        const double loadBefore = benchstats::LoadAverage();
        const std::vector<Runs> times = benchstats::Alternate(runs, cases);
        const double loadAfter = benchstats::LoadAverage();
        // The outside encoder has an output file of its own that no other case overwrites, so it
        // can be measured once after all the turns.
        if (times.back().Ok()) psnr.back() = psnrY(theirs, reference);
        for (size_t k = 0; k < times.size(); ++k) {
            const std::string label = k == programs.size() ? "ffmpeg"
                                      : k == 0             ? "vireosp"
                                                           : "vireosp #" + std::to_string(k + 1);
            if (!times[k].Ok()) {
                std::printf("%-22s %-10s failed\n", c.name, label.c_str());
                ++failures;
                continue;
            }
            std::printf("%-22s %-10s %-26s %-26s %7.2f\n", c.name, label.c_str(),
                        benchstats::Text(times[k].Wall()).c_str(),
                        benchstats::Text(times[k].Cpu()).c_str(), psnr[k]);
            // The outside encoder is given the program's sound; say so when it was not.
            if (k < programs.size() && sound[k] != std::make_pair(audioRate, audioKbits))
                std::printf("%-22s %-10s wrote sound at %d Hz, %d kbit/s: not like with like\n",
                            c.name, label.c_str(), sound[k].first, sound[k].second);
        }
        if (times.front().Ok() && times.back().Ok())
            std::printf(
                "%-22s vireosp / ffmpeg: wall %.2fx, cpu %.2fx (medians); load %.2f .. "
                "%.2f\n",
                c.name, times.front().Wall().median / times.back().Wall().median,
                times.front().Cpu().median / times.back().Cpu().median, loadBefore, loadAfter);
        std::fflush(stdout);
        // Clips share stems: t.avi and t.mp4 both lead to t.mpv and t.mpa. Removing them keeps one
        // clip's results from being taken for the next one's; a file that does not exist is no
        // error here.
        for (const char* ext : {"mpv", "mpa", "vaf"})
            fs::remove(fs::path(clip).replace_extension(ext));
        fs::remove(theirs);
        fs::remove(clip);
    }
    fs::remove_all(dir);
    return failures == 0 ? 0 : 1;
}
