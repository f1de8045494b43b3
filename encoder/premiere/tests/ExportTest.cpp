/*
 * Runs whole exports through the test host and judges them by the files left on disk, the prompts
 * shown and the captions the host was given. A test usually stores a settings record, shapes the
 * host's source through host->src, calls run_export, and then looks at the results. The order
 * matters, because the record and the source have to be in place before the export starts. Streams
 * are read back by ffprobe, ffmpeg and sox instead of the project's own code, so a mistake shared
 * by writer and reader would still show. Failed fetches, refusals and low disk space are checked
 * for what they leave behind.
 */
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include <com/testing/RequireTool.h>
#include <com/testing/RunProgram.h>
#include "Support.h"
#include "vireo/premiere/Runtime.h"
#include "win/Registry.h"

namespace {

namespace fs = std::filesystem;
using plugin_test::PluginFixture;
using vireo_premiere::settings_record;

struct output {
    int code = -1;
    std::string text;  // standard output and standard error
};

// An outside program, its fixed words with each {} in them one of `paths`.
output run(const std::string& command, const std::vector<std::string>& paths = {}) {
    // Standard error is folded into standard output so that a tool's complaints land in the same
    // text the tests compare or print on failure.
    const auto r =
        com::testing::RunProgram(com::testing::Words(command, paths), {.errIntoOut = true});
    return {r.status, r.out};
}

bool have(const char* program) {
    return com::testing::HaveTool(program);
}

// The whole file as raw bytes. A file that cannot be opened gives an empty string, so comparing
// with known content also proves that the file exists.
std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ExportRun : public PluginFixture {
protected:
    std::string out(const std::string& name) { return dir.file(name); }
    // Streams and frame count as the outside decoder sees them.
    std::string probe(const std::string& path, const char* what) {
        // -count_frames makes ffprobe decode the stream and count, so nb_read_frames does not rest
        // on a number in the header. With csv=p=0 the section name is left off, and a stream comes
        // out as a bare line such as "mpeg2video,100".
        return run("ffprobe -v error -count_frames -show_entries stream=" + std::string(what) +
                       " -of csv=p=0 {}",
                   {path})
            .text;
    }
    // Decodes the file from start to end and throws the pictures away. With -v error the tool
    // prints nothing but errors, and +explode makes it give up on them, so a good file means exit
    // code 0 and no text at all.
    void strict_decode(const std::string& path) {
        const output o = run("ffmpeg -v error -err_detect +explode -i {} -f null -", {path});
        EXPECT_EQ(o.code, 0) << o.text;
        EXPECT_EQ(o.text, "") << path;
    }
};

TEST_F(ExportRun, ProgramStreamDecodesCleanly) {
    REQUIRE_TOOL("ffmpeg");
    REQUIRE_TOOL("ffprobe");
    store([](settings_record& s) { s.mode = 32; });
    host->caption = "My project";
    host->run_export(out("clip"));
    // The streamed shown().front() is evaluated only when the expectation fails, which is when the
    // list has an entry; the same form further down relies on this.
    EXPECT_TRUE(shown().empty()) << shown().front();
    const std::string file = out("clip.mpg");  // the mode's extension
    ASSERT_TRUE(fs::exists(file));
    strict_decode(file);
    const std::string streams = probe(file, "codec_name,nb_read_frames");
    // The test does not set a length, so the 100 frames are the host's own default range.
    EXPECT_NE(streams.find("mpeg2video,100"), std::string::npos) << streams;
    EXPECT_NE(streams.find("mp2"), std::string::npos) << streams;
    EXPECT_EQ(host->caption, "My project");
    // The core's progress notices were kept: the last one counted the stream.
    const vireosp::progress_values& progress = vireo_premiere::the_runtime().progress;
    EXPECT_EQ(progress.frames.load(), 100);
    EXPECT_GT(progress.bytes.load(), 0u);
    // Nothing left beside the outputs.
    std::set<std::string> names;
    // The folder is private to the test, so an exact match of its names also catches forgotten
    // temporary files. "config" is the settings root made by the fixture. A set is used because
    // directory order is not defined.
    for (const auto& e : fs::directory_iterator(dir.path())) names.insert(e.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"clip.mpg", "clip.vaf", "config"}));
}

TEST_F(ExportRun, TwoPassVbrWritesAudioWithTheFirstPassOnly) {
    REQUIRE_TOOL("ffprobe");
    const std::string first = out("a.m2v"), second = out("b.m2v"), audio = out("a.mpa");
    // The three output names come from the record here, one video file for each pass and one for
    // the audio. The path later given to run_export is not among the files checked.
    store([&](settings_record& s) {
        s.mode = 16;
        s.passes = 2;
        std::strcpy(s.video_name, first.c_str());
        std::strcpy(s.video_name2, second.c_str());
        std::strcpy(s.audio_name, audio.c_str());
    });
    host->src.width = 352, host->src.height = 240, host->src.end = 30;
    host->caption = "Project";
    host->run_export(out("ignored"));
    EXPECT_TRUE(shown().empty()) << shown().front();
    // The information file takes its name from the first pass's video file: a.m2v leads to a.vaf.
    for (const std::string& f : {first, second, audio, out("a.vaf")})
        EXPECT_TRUE(fs::exists(f) && fs::file_size(f) > 0) << f;
    EXPECT_NE(probe(first, "nb_read_frames").find("30"), std::string::npos);
    EXPECT_NE(probe(second, "nb_read_frames").find("30"), std::string::npos);
    // The exact sequence matters: analysis, the two passes, and finally the host's own caption put
    // back. A missing restore or an extra caption fails the comparison.
    const std::vector<std::string> captions = {"Creating video information file...", "VBR 1 / 2",
                                               "VBR 2 / 2", "Project"};
    EXPECT_EQ(host->captions, captions);
    EXPECT_EQ(host->last_record.want_audio, 0);  // the second pass had none
}

TEST_F(ExportRun, PcmFilesPassTheOutsideReader) {
    REQUIRE_TOOL("soxi");
    // Sample counts follow from the length of the range. Five frames last 5 * 1001 / 30000 s,
    // which is 8008 samples at 48000 Hz and 7357.35 at 44100 Hz, where the fraction is dropped to
    // give 7357. They are counts per channel, so stereo does not double them.
    const struct {
        int32_t kind;
        bool stereo;
        int32_t rate;
        const char* name;
        const char* samples;
    } cases[] = {
        {2, true, 48000, "w.wav", "8008"},   // 5 frames of 1001/30000 s at 48 kHz
        {3, false, 44100, "m.aif", "7357"},  // an odd count, mono
    };
    for (const auto& c : cases) {
        store([&](settings_record& s) {
            s.audio_kind = c.kind;
            std::strcpy(s.audio_name, out(c.name).c_str());
        });
        // The same host serves both cases, so each field of the source that differs between them
        // is set again before the export.
        host->src.video = false, host->src.end = 5;
        host->src.stereo = c.stereo, host->src.audio_rate = c.rate;
        host->run_export(out("x"));
        const std::string file = out(c.name);
        EXPECT_EQ(run("soxi -s {}", {file}).text, std::string(c.samples) + "\n") << c.name;
        EXPECT_EQ(run("soxi -r {}", {file}).text, std::to_string(c.rate) + "\n");
        EXPECT_EQ(run("soxi -c {}", {file}).text, c.stereo ? "2\n" : "1\n");
        // soxi reads the header, while this run reads the samples through to the end, so a header
        // that promises more than the file can deliver has a chance to show.
        EXPECT_EQ(run("sox {} -n stat", {file}).code, 0);
        if (c.kind == 3) {
            // Every sample big-endian, in the host's order.
            std::string expected;
            // The cast to uint16_t keeps the shift free of sign bits: a sample of -2 is 0xfffe and
            // gives the bytes ff fe, high byte first.
            for (int32_t n = 0; n < 5; ++n)
                for (int16_t v : host->frame_audio(n))
                    expected += char(uint16_t(v) >> 8), expected += char(v & 0xff);
            // Everything after the first 54 bytes must equal the samples, so stray bytes at the
            // end fail as well as wrong ones.
            EXPECT_EQ(bytes_of(file).substr(54), expected);
        }
        // A leftover under the temporary name would mean that the finished file was not moved into
        // place or not tidied up.
        EXPECT_FALSE(fs::exists(file + ".part"));
    }
}

// An audio file named through a link is written to the file the link leads to; the link stays.
TEST_F(ExportRun, PcmFilesAreWrittenThroughLinks) {
    fs::create_directory(out("real"));
    // The old content makes the later check for "RIFF" meaningful: the target has to be rewritten,
    // not merely be there.
    std::ofstream(out("real/w.wav")) << "old";
    // The link text is relative and is resolved from the folder holding the link, so it leads to
    // real/w.wav whatever the working directory is.
    fs::create_symlink("real/w.wav", out("w.wav"));
    store([&](settings_record& s) {
        s.audio_kind = 2;
        std::strcpy(s.audio_name, out("w.wav").c_str());
    });
    host->src.video = false, host->src.end = 5;
    host->run_export(out("x"));
    EXPECT_TRUE(fs::is_symlink(out("w.wav")));
    EXPECT_EQ(bytes_of(out("real/w.wav")).substr(0, 4), "RIFF");
    std::vector<std::string> names;
    // The target's folder must hold nothing but the target, so a temporary file made beside it has
    // to be gone too.
    for (const auto& e : fs::directory_iterator(out("real")))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"w.wav"});
}

TEST_F(ExportRun, RefusalsWriteNothing) {
    // Where a row breaks two rules, the text shows which is tested first: 640x480 in VCD mode has
    // a wrong width and a wrong height, and the width is the one reported.
    const struct {
        const char* what;
        uint32_t mode;
        int32_t width, height, audio_rate;
        bool stereo;
        const char* text;
        // Stands last with a default, so that the rows with an ordinary range can leave it out;
        // the empty range alone gives 0.
        int32_t end = 100;
    } cases[] = {
        {"empty range", 1, 720, 480, 48000, true, "The export range has no frames to encode.", 0},
        {"large frame", 1, 800, 600, 48000, true,
         "Frame size 800x600 is not supported. Supported frame size is up to 720x576."},
        {"SVCD width", 256, 720, 480, 44100, true,
         "Cannot encode in SVCD mode : width must be 480."},
        {"SVCD audio", 256, 480, 480, 48000, true,
         "Cannot encode in SVCD mode : audio sampling frequency must be 44100 Hz."},
        {"VCD width", 512, 640, 480, 44100, true, "Cannot encode in VCD mode :width must be 352."},
        {"VCD mono", 512, 352, 240, 44100, false,
         "Cannot encode in VCD mode :monaural is not acceptable."},
        {"VCD height", 512, 352, 288, 44100, true,
         "Cannot encode in VCD mode :height must be 240."},
    };
    for (const auto& c : cases) {
        store([&](settings_record& s) { s.mode = c.mode; });
        host->src.width = c.width, host->src.height = c.height;
        host->src.audio_rate = c.audio_rate, host->src.stereo = c.stereo;
        host->src.end = c.end;
        // One answer is queued for the one message expected. The fixture turns an unexpected
        // prompt into a test failure.
        prompts->AnswerMsgBox(win::vbOK);
        host->run_export(out("refused"));
        ASSERT_FALSE(shown().empty()) << c.what;
        // Messages pile up over the loop because the prompt service is shared, so the newest one
        // belongs to this case.
        EXPECT_EQ(shown().back(), c.text) << c.what;
        for (const auto& e : fs::directory_iterator(dir.path()))
            EXPECT_EQ(e.path().filename(), "config") << c.what << ": " << e.path();
    }
}

TEST_F(ExportRun, TooLittleSpaceGivesTheNeededBytes) {
    // Replaces the disk query with a fixed 1000 bytes. The state outlives the test's host, which
    // is why the fixture's TearDown clears this hook.
    vireo_premiere::state().free_space = [](const std::string&) { return int64_t(1000); };
    prompts->AnswerMsgBox(win::vbOK);
    host->run_export(out("clip"));
    // (6000 + 256) kbit/s over 100 frames at 30000/1001, plus 16 %.
    EXPECT_EQ(shown(), std::vector<std::string>{"There is not enough space on the disk. At least "
                                                "3026756 bytes of free space is required."});
    EXPECT_FALSE(fs::exists(out("clip.mpv")));
}

TEST_F(ExportRun, HighRatesEncode) {
    REQUIRE_TOOL("ffprobe");
    const struct {
        int32_t num, div;
        const char* rate;
    } cases[] = {{50, 1, "50/1"}, {60000, 1001, "60000/1001"}};
    for (const auto& c : cases) {
        // An edit that changes nothing still stores a block, so each case starts from plain
        // defaults.
        store([](settings_record&) {});
        host->src.rate_num = c.num, host->src.rate_div = c.div;
        host->src.width = 352, host->src.height = 288, host->src.end = 20;
        host->src.audio = false;
        const std::string name = out(std::string("r") + std::to_string(c.num) + ".m2v");
        host->run_export(name);
        EXPECT_TRUE(shown().empty()) << c.rate << ": " << shown().front();
        const std::string streams = probe(name, "r_frame_rate,nb_read_frames");
        // rfind with position 0 can match only at the start, so this asks whether the line begins
        // with, for example, "50/1,20": the exact rate and then the frame count.
        EXPECT_EQ(streams.rfind(std::string(c.rate) + ",20", 0), 0u) << streams;
    }
}

// An export that breaks off must not cost the user an earlier file of the same name. The old
// content has to survive byte for byte, and the failure ends without a prompt.
TEST_F(ExportRun, FailingHostFetchKeepsTheFileThatWasThere) {
    std::ofstream(out("cut.m2v")) << "good";
    host->src.fail_from = 10;
    host->src.audio = false;
    host->run_export(out("cut.m2v"));
    EXPECT_EQ(bytes_of(out("cut.m2v")), "good");
    EXPECT_TRUE(shown().empty());
}

}  // namespace

namespace {

TEST_F(ExportRun, CancelledAnalysisRemovesItsVideoInformationFile) {
    store([](settings_record& s) {
        s.mode = 16;
        s.passes = 2;
    });
    // With two passes the analysis comes first, so a fetch failing at frame 10 stops it while the
    // information file is still being made. The first caption, checked below, confirms that this
    // stage was reached.
    host->src.fail_from = 10;
    host->src.audio = false;
    host->src.width = 352, host->src.height = 240;
    host->run_export(out("v.m2v"));
    EXPECT_FALSE(fs::exists(out("v.vaf")));
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(host->captions.front(), "Creating video information file...");
    // The test sets no caption of its own, so this is the host's initial one, put back even though
    // the export was cut short.
    EXPECT_EQ(host->caption, "Untitled project");
}

}  // namespace

namespace {

TEST_F(ExportRun, LogFileOnlyWhenSwitchedOnAndNamed) {
    const struct {
        const char* what;
        uint32_t logout;
        bool named;
        bool written;
    } cases[] = {{"on", 1, true, true}, {"off", 0, true, false}, {"no name", 1, false, false}};
    for (const auto& c : cases) {
        // The fixture has already started the plug-in. It is shut down here so that the startup
        // below runs with the new log settings in place; both values are written for each case, so
        // none carries over.
        host->call(zp_sel_shutdown);
        const std::string log = out(std::string("log-") + c.what + ".txt");
        win::RegKey key;
        win::RegKey::Create(win::Hive::CurrentUser, vireo_premiere::kProductKey, key);
        key.SetDWord("logout", c.logout);
        key.SetString("logname", c.named ? log : "");
        zp_compiler_info info{};
        host->call(zp_sel_startup, reinterpret_cast<intptr_t>(&info));
        host->src.end = 3, host->src.audio = false;
        host->run_export(out("logged.m2v"));
        // The shutdown has to come before the log is read, because the closing line is among those
        // expected.
        host->call(zp_sel_shutdown);
        EXPECT_EQ(fs::exists(log), c.written) << c.what;
        if (c.written) {
            const std::string text = bytes_of(log);
            for (const char* line :
                 {"***** Vireo Studio started at ",
                  "SDK version 2.67 Vireo Core (built at Nov 13 2002 18:45:37)\n", "enc_pass = 0\n",
                  "vireo created.\n", "fdev0 closed.\n", "***** Vireo Studio shutting down at "})
                EXPECT_NE(text.find(line), std::string::npos) << line;
        }
        // Started again so that the shutdown at the top of the next round, or the one in TearDown,
        // has a startup to match.
        host->call(zp_sel_startup, reinterpret_cast<intptr_t>(&info));
    }
}

}  // namespace

namespace {

// Unlike a failed picture fetch, a failed audio fetch does not stop the export: the video must
// reach its full 40 frames, the file must still carry an audio stream, and no prompt may appear.
TEST_F(ExportRun, FailingAudioFetchGivesSilenceAndTheExportEnds) {
    REQUIRE_TOOL("ffprobe");
    store([](settings_record& s) { s.mode = 32; });
    host->src.fail_audio = true;
    host->src.width = 352, host->src.height = 240, host->src.end = 40;
    host->run_export(out("quiet.mpg"));
    EXPECT_TRUE(shown().empty());
    const std::string streams = probe(out("quiet.mpg"), "codec_name,nb_read_frames");
    EXPECT_NE(streams.find("mpeg2video,40"), std::string::npos) << streams;
    EXPECT_NE(streams.find("mp2"), std::string::npos) << streams;
}

}  // namespace
