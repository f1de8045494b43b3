// The program end to end: windowless runs of the built program checked with
// the outside decoder, failure runs, the uninstall and the hand-over; the main
// window and the encoding dialog driven offscreen.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include <com/testing/AsUser.h>
#include <com/testing/RequireTool.h>
#include <com/testing/RunProgram.h>
#include <com/testing/TempDir.h>
#include <fcntl.h>
#include <outfile/Output.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <win/testing/ScriptedPrompt.h>
#include "Deliver.h"
#include "OffscreenWindow.h"
#include "vireo/sources/FrameRing.h"
#include "vireo/vinfo.h"
#include "vireosp/dialogs/Japanese.h"
#include "vireosp/model/ClipList.h"
#include "vireosp/model/CommandLine.h"
#include "vireosp/model/JobList.h"
#include "vireosp/model/Planner.h"
#include "vireosp/model/Settings.h"
#include "vireosp/run/EncodeRun.h"
#include "vireosp/run/RunState.h"
#include "vireosp/testing/AppTest.h"
#include "vireosp/testing/OtherUser.h"
#include "vireosp/ui/EncodeDialog.h"
#include "vireosp/ui/ExtensionsPage.h"
#include "vireosp/ui/InstanceSocket.h"
#include "vireosp/ui/MainWindow.h"
#include "vireosp/ui/Program.h"
#include "win/Files.h"
#include "win/Mailbox.h"
#include "win/Prompt.h"
#include "win/Registry.h"

namespace vireosp {
namespace {

using test::read_all;
using test::run;

void set_template(int slot, const std::string& name,
                  const std::vector<std::pair<std::string, uint32_t>>& values) {
    win::RegKey root, key;
    win::RegKey::Create(win::Hive::CurrentUser, std::string(kProductKey) + "/template", root);
    root.CreateSubKey(std::string(1, "0123456789abcdef"[slot]), key);
    key.SetString("", name);
    for (const auto& [n, v] : values) key.SetDWord(n, v);
}

// The names of the files in a folder, sorted.
std::vector<std::string> files_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (auto& f : std::filesystem::directory_iterator(folder))
        if (f.is_regular_file()) names.push_back(f.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct Program : ::testing::Test {
    test::Sandbox box;
    // `env` with the sandbox's key store, windowless.
    std::vector<std::string> env() const {
        return {"env", "ZINTRA_CONFIG_DIR=" + box.file("config"), "QT_QPA_PLATFORM=offscreen"};
    }
    // Whether a started window listens for a second start within 30 seconds.
    static bool window_listens() {
        for (int i = 0; i < 600; ++i) {
            if (const int fd = connect_to_window(); fd >= 0) return ::close(fd) == 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Runs the program in the sandbox folder; stdout and stderr apart. `args`
    // and `prefix` are shell words of the test's own, the paths its words.
    int vireosp(const std::string& args, std::string* out = nullptr, std::string* err = nullptr,
                const std::string& prefix = {}) {
        const auto r = com::testing::RunProgram(
            com::testing::Joined({"sh", "-c", prefix + "\"$@\" " + args, "sh"},
                                 com::testing::Joined(env(), {test::program()})),
            {.folder = box.path().string()});
        if (out) out->append(r.out);
        if (err) *err = r.err;
        return r.signal != 0 ? 128 + r.signal : r.status;
    }
    // Starts a shell command in the background.
    static pid_t spawn(const std::string& cmd) {
        const pid_t pid = fork();
        if (pid == 0) {
            execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }
    // Waits until the file holds the text (at most 30 s).
    static void wait_for(const std::string& path, const std::string& text) {
        for (int i = 0; i < 600 && read_all(path).find(text) == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::vector<std::string> files() const { return files_in(box.path()); }
    // The largest staged file in the sandbox (a stream's: its writer extends it ahead of its
    // chunks), once one is there (at most 30 s); empty when none came.
    std::string staged_stream() const {
        for (int i = 0; i < 3000; ++i) {
            std::string largest;
            for (const std::string& f : files())
                if (f.rfind(outfile::kStagedPrefix, 0) == 0 &&
                    (largest.empty() || std::filesystem::file_size(box.file(f)) >
                                            std::filesystem::file_size(box.file(largest))))
                    largest = f;
            if (!largest.empty() && std::filesystem::file_size(box.file(largest)) > 0)
                return largest;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }
    // Runs the program in the sandbox with `words`, takes the staged file `pick` finds from
    // under its writer, and gives the exit status (-1 where none was found) with what the
    // program wrote on standard error.
    int batch_losing_staged_file(const std::string& words, const std::function<std::string()>& pick,
                                 std::string& err) {
        using com::testing::ShellQuote;
        const pid_t pid =
            spawn("cd " + ShellQuote(box.path().string()) + " && exec " +
                  com::testing::ShellLine(env()) + " " + ShellQuote(test::program()) + " " + words +
                  " >" + ShellQuote(box.file("out.txt")) + " 2>" + ShellQuote(box.file("err.txt")));
        if (pid <= 0) return -1;
        const std::string staged = pick();
        if (!staged.empty()) std::filesystem::remove(box.file(staged));
        int status = 0;
        waitpid(pid, &status, 0);
        err = read_all(box.file("err.txt"));
        return staged.empty() || !WIFEXITED(status) ? -1 : WEXITSTATUS(status);
    }
    std::string probe(const std::string& file, const std::string& entries) {
        std::string out;
        run(com::testing::Joined(
                com::testing::Words("ffprobe -v error -count_frames -show_entries " + entries +
                                    " -of csv=p=0"),
                {box.file(file)}),
            &out);
        return out;
    }
};

TEST_F(Program, BatchRunGivesAProgramStreamAndAVideoCd) {
    ASSERT_FALSE(test::make_avi(box, "a.avi", 720, 576, "25", 2, 48000).empty());
    set_template(1, "PS", {{"Video type", 32}});
    // The template names no sampling rate and the clip's sound is 48 kHz: a Video CD still
    // carries 44.1 kHz.
    ASSERT_FALSE(test::make_avi(box, "b.avi", 352, 288, "25", 2, 48000).empty());
    set_template(2, "VCD",
                 {{"Video type", 512},
                  {"DVD compliant", 0},
                  {"CBR bitrate", 1150},
                  {"Audio bitrate index", 6},
                  {"Stereo mode", 1},
                  {"CRC", 0}});
    std::string out, err;
    ASSERT_EQ(vireosp("-tPS a.avi -tVCD b.avi -batch", &out, &err), 0) << out << err;
    for (const char* line :
         {"***** Vireo Studio started at ",
          "SDK version 2.67 Vireo Core (built at Nov 13 2002 18:45:37)", "fexp thread created.",
          "vireo created.", "encoder initialized.", "encoding started at ", "sync stopped.",
          "fdev0 closed.", "fexp thread terminated.", "***** Vireo Studio shutting down at "})
        EXPECT_NE(out.find(line), std::string::npos) << line;
    for (const char* file : {"a.mpg", "b.mpg"}) {
        std::string decode;
        EXPECT_EQ(run({"ffmpeg", "-nostdin", "-v", "error", "-err_detect", "+explode", "-i",
                       box.file(file), "-f", "null", "-"},
                      &decode, true),
                  0);
        EXPECT_EQ(decode, "") << file;
    }
    EXPECT_EQ(probe("a.mpg", "stream=codec_name,nb_read_frames,width,height -select_streams v")
                  .rfind("mpeg2video,720,576,50", 0),
              0u);
    EXPECT_EQ(probe("b.mpg", "stream=codec_name,nb_read_frames,width,height -select_streams v")
                  .rfind("mpeg1video,352,288,50", 0),
              0u);
    EXPECT_EQ(probe("a.mpg", "stream=codec_name -select_streams a"), "mp2\n");
    EXPECT_EQ(probe("b.mpg", "stream=codec_name,sample_rate -select_streams a"), "mp2,44100\n");
    // The streams carry the audio: no separate audio files.
    EXPECT_FALSE(std::filesystem::exists(box.file("a.mpa")));
    EXPECT_FALSE(std::filesystem::exists(box.file("b.mpa")));
    // Nothing asks to save the list of a run without a window, and no list file appears.
    EXPECT_EQ(err.find("Save changes to"), std::string::npos) << err;
    for (const std::string& f : files()) EXPECT_NE(f[0], '.') << f;
}

// A Super Video CD picture is patched before it replaces the target; a picture size the format
// lacks is coded as the program stream the core falls back to, and kept as it is.
TEST_F(Program, SuperVideoCdJobsEndWithAValidStream) {
    set_template(1, "SVCD", {{"Video type", 256}, {"DVD compliant", 0}, {"CBR bitrate", 2400}});
    const struct {
        const char* name;
        int w, h;
        const char* rate;
        const char* probed;
    } cases[] = {{"s", 480, 576, "25", "mpeg2video,480,576,50"},
                 {"n", 720, 480, "30000/1001", "mpeg2video,720,480,60"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string clip = std::string(c.name) + ".avi", mpg = std::string(c.name) + ".mpg";
        ASSERT_FALSE(test::make_avi(box, clip, c.w, c.h, c.rate, 2, 44100).empty());
        sources::test::write_file(box.file(mpg), {'o', 'l', 'd'});
        std::string out, err;
        ASSERT_EQ(vireosp("-tSVCD " + clip + " -batch", &out, &err), 0) << out << err;
        std::string decode;
        EXPECT_EQ(run({"ffmpeg", "-nostdin", "-v", "error", "-err_detect", "+explode", "-i",
                       box.file(mpg), "-f", "null", "-"},
                      &decode, true),
                  0);
        EXPECT_EQ(decode, "");
        EXPECT_EQ(probe(mpg, "stream=codec_name,width,height,nb_read_frames -select_streams v")
                      .rfind(c.probed, 0),
                  0u)
            << probe(mpg, "stream=codec_name,width,height,nb_read_frames -select_streams v");
        EXPECT_EQ(probe(mpg, "stream=codec_name,sample_rate -select_streams a"), "mp2,44100\n");
    }
    for (const std::string& f : files()) EXPECT_NE(f[0], '.') << f;
}

TEST_F(Program, MultipassRunsTheAnalysisOnlyWithoutAVideoInformationFile) {
    ASSERT_FALSE(test::make_avi(box, "m.avi", 352, 288, "25", 2, 44100).empty());
    set_template(1, "MP", {{"Video type", 16}, {"VBR pass #", 2}});
    auto count = [](const std::string& text, const std::string& line) {
        size_t n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++n;
        return n;
    };
    std::string out, err;
    ASSERT_EQ(vireosp("-tMP m.avi -batch", &out, &err), 0) << out << err;
    EXPECT_EQ(count(out, "vireo created."), 3u);  // analysis, then two passes
    EXPECT_EQ(count(out, "fdev1 closed."), 1u);   // audio in the first pass only
    EXPECT_TRUE(std::filesystem::exists(box.file("m.vaf")));
    EXPECT_TRUE(std::filesystem::exists(box.file("m.mpa")));
    EXPECT_EQ(probe("m.mpv", "stream=codec_name,nb_read_frames").rfind("mpeg2video,50", 0), 0u);
    out.clear();
    ASSERT_EQ(vireosp("-tMP m.avi -batch", &out, &err), 0) << out << err;
    EXPECT_EQ(count(out, "vireo created."), 2u);  // the information file is there
}

// A multipass job whose clips changed after its analysis does not take that analysis up, as its
// later passes would code only the pictures the file holds: the job is refused and its files
// stay as they were, also where the file comes from a version whose header named no clips. The
// job as it was analysed still takes such a file up, and a new analysis gives every frame.
TEST_F(Program, AMultipassJobWhoseClipsChangedSinceItsAnalysisIsRefused) {
    ASSERT_FALSE(test::make_avi(box, "clipA.avi", 352, 288, "25", 3, 44100).empty());
    ASSERT_FALSE(test::make_avi(box, "mandel.avi", 352, 288, "25", 4, 44100).empty());
    JobList list;
    size_t at = 0;
    ASSERT_TRUE(list.add_file(box.file("clipA.avi"), at, false));
    sources::job& j = list.at(0);
    j.settings.video_type = sources::mode::kMultipassVbr;
    j.settings.vbr_pass = 1;
    // Saves the list with the job as it stands and runs it in batch.
    const auto encode = [&](bool create_new, std::string& err) {
        if (create_new)
            j.settings.flags |= sources::flag::kCreateNewVaf;
        else
            j.settings.flags &= ~sources::flag::kCreateNewVaf;
        EXPECT_TRUE(list.write_control_list(box.file("job.ecl")));
        std::string out;
        return vireosp("-batch -ecl job.ecl", &out, &err);
    };
    // What a version that named no clips in the header wrote: the same file, the name empty.
    const auto unnamed_header = [&] {
        std::string vaf = read_all(j.vaf_file);
        ASSERT_GT(vaf.size(), size_t(VINFO_HEADER_BYTES));
        std::fill_n(vaf.begin() + offsetof(vinfo_header, source_name), 256, '\0');
        sources::test::write_file(j.vaf_file, sources::test::Bytes(vaf.begin(), vaf.end()));
    };
    std::string err;
    ASSERT_EQ(encode(true, err), 0) << err;
    ASSERT_EQ(test::frames_of(j.output_file), 75);

    {
        ClipList clips(j);
        ASSERT_TRUE(clips.add_file(box.file("mandel.avi")));
        clips.commit(j);
    }
    ASSERT_EQ(j.total_frames, 175);
    const std::string stream = read_all(j.output_file);
    const size_t vaf_size = std::filesystem::file_size(j.vaf_file);
    EXPECT_EQ(encode(false, err), 1);
    EXPECT_NE(err.find("was made from 75 frames of clipA.avi (01:00:00:00 - 01:00:02:24), but the "
                       "job encodes 175 frames of clipA.avi, mandel.avi (01:00:00:00 - "
                       "01:00:06:24)"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("\"Create new file\""), std::string::npos) << err;
    EXPECT_TRUE(read_all(j.output_file) == stream);
    EXPECT_EQ(std::filesystem::file_size(j.vaf_file), vaf_size);

    unnamed_header();
    EXPECT_EQ(encode(false, err), 1);
    EXPECT_NE(err.find("was made from 75 pictures (01:00:00:00 - 01:00:02:24)"), std::string::npos)
        << err;
    EXPECT_TRUE(read_all(j.output_file) == stream);

    {
        JobList first;
        size_t row = 0;
        ASSERT_TRUE(first.add_file(box.file("clipA.avi"), row, false));
        first.at(0).settings.video_type = sources::mode::kMultipassVbr;
        first.at(0).settings.vbr_pass = 1;
        ASSERT_TRUE(first.write_control_list(box.file("first.ecl")));
        std::string out;
        EXPECT_EQ(vireosp("-batch -ecl first.ecl", &out, &err), 0) << err;
        EXPECT_EQ(test::frames_of(j.output_file), 75);
    }

    ASSERT_EQ(encode(true, err), 0) << err;
    EXPECT_EQ(test::frames_of(j.output_file), 175);
    std::filesystem::remove(j.output_file);
    ASSERT_EQ(encode(false, err), 0) << err;
    EXPECT_EQ(test::frames_of(j.output_file), 175);
}

TEST_F(Program, AudioOnlyJobsWriteWaveAndAiffFilesAtTheMappedRate) {
    // 22,050 Hz maps to 44,100 Hz: the sound goes through the rate converter.
    ASSERT_FALSE(test::make_avi(box, "b.avi", 352, 288, "25", 2, 22050).empty());
    set_template(1, "WAV",
                 {{"Audio mode", 2}, {"Video out", 0}, {"Vaf out", 0}, {"Stereo mode", 1}});
    set_template(2, "AIF",
                 {{"Audio mode", 3}, {"Video out", 0}, {"Vaf out", 0}, {"Stereo mode", 0}});
    std::string out, err;
    ASSERT_EQ(vireosp("-tWAV b.avi -tAIF b.avi -auto", &out, &err), 0) << out << err;
    for (const auto& [file, channels] :
         {std::pair<std::string, std::string>{"b.wav", "2"}, {"b.aif", "1"}}) {
        std::string soxi;
        const std::string path = box.file(file);
        ASSERT_EQ(
            run({"sh", "-c", "soxi -r \"$1\" && soxi -c \"$1\" && soxi -D \"$1\"", "sh", path},
                &soxi),
            0)
            << file;
        EXPECT_EQ(soxi.substr(0, 8), "44100\n" + channels + "\n") << file;
        EXPECT_NEAR(std::stod(soxi.substr(8)), 2.0, 0.05) << file;
    }
    EXPECT_EQ(files(), (std::vector<std::string>{"b.aif", "b.avi", "b.wav"}));
}

TEST_F(Program, SilentClipGetsSilenceAtTheDefaultRate) {
    ASSERT_FALSE(test::make_avi(box, "s.avi", 352, 288, "25", 1, 0).empty());
    std::string out, err;
    ASSERT_EQ(vireosp("s.avi -batch", &out, &err), 0) << out << err;
    EXPECT_EQ(probe("s.mpa", "stream=codec_name,sample_rate"), "mp2,48000\n");
    std::string volume;
    run({"ffmpeg", "-nostdin", "-hide_banner", "-i", box.file("s.mpa"), "-af", "volumedetect", "-f",
         "null", "-"},
        &volume, true);
    EXPECT_NE(volume.find("max_volume: -91"), std::string::npos) << volume;
    EXPECT_EQ(probe("s.mpv", "stream=nb_read_frames").rfind("25", 0), 0u);
}

TEST_F(Program, FailedRunsExitOneAndLeaveOldFilesWhole) {
    ASSERT_FALSE(test::make_avi(box, "a.avi", 720, 576, "25", 2, 48000).empty());
    ASSERT_FALSE(test::make_avi(box, "big.avi", 800, 600, "25", 0.2, 0).empty());
    sources::test::write_file(box.file("bad.avi"), sources::test::Bytes(5000, 'R'));
    const std::string old(1000, 'o');
    sources::test::write_file(box.file("a.mpv"), sources::test::Bytes(old.begin(), old.end()));
    sources::test::write_file(box.file("a.vaf"), sources::test::Bytes(old.begin(), old.end()));
    std::string out, err;
    // Files may not grow beyond 150 KiB: the stream's writes fail.
    EXPECT_EQ(vireosp("a.avi -batch", &out, &err, "ulimit -f 300; "), 1) << out;
    EXPECT_NE(err.find("File too large"), std::string::npos) << err;
    EXPECT_EQ(read_all(box.file("a.mpv")), old);
    EXPECT_EQ(vireosp("big.avi -batch", &out, &err), 1);
    EXPECT_NE(err.find("Frame size 800x600 is not supported."), std::string::npos) << err;
    EXPECT_EQ(vireosp("bad.avi -batch", &out, &err), 1);
    EXPECT_NE(err.find("Vireo Studio: "), std::string::npos) << err;
    // No failed job leaves a file it made: the folder holds the clips and the old files only.
    EXPECT_EQ(files(), (std::vector<std::string>{"a.avi", "a.mpv", "a.vaf", "bad.avi", "big.avi"}));
    EXPECT_EQ(read_all(box.file("a.mpv")), old);
    EXPECT_EQ(read_all(box.file("a.vaf")), old);
}

// Batch command lines and what they leave: a control list that cannot be read is a file that
// was not added (exit 1 after its message, the other files still encoded, nothing waited for),
// and a word at the root of the file system is a file unless its letter is an option's.
TEST_F(Program, BatchCommandLinesExitOneForEveryFileNotAdded) {
    ASSERT_FALSE(test::make_avi(box, "j01.avi", 352, 288, "25", 1, 48000).empty());
    const std::string list_head = "Vireo Studio control list 1\n";
    for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
             {"trunc.ecl", list_head + "jobs 1\ntitle x\n"},
             {"huge.ecl", list_head + "jobs 999999999\n"},
             {"not.ecl", "something else\n"},
             {"bad_\xff\x1b[31m.ecl", "something else\n"},
             {"empty.ecl", list_head + "jobs 0\n"}})
        sources::test::write_file(box.file(name), sources::test::Bytes(text.begin(), text.end()));
    std::filesystem::create_directory(box.file("dir.ecl"));
    ASSERT_EQ(::mkfifo(box.file("fifo.ecl").c_str(), 0600), 0);
    ASSERT_TRUE(sources::test::make_socket_file(box.file("sock.wav")));
    // A list of two jobs, and the same jobs under counts that disagree with them.
    {
        JobList two;
        for (int k = 0; k < 2; ++k) {
            size_t at = two.size();
            ASSERT_TRUE(two.add_file(box.file("j01.avi"), at, false));
        }
        ASSERT_TRUE(two.write_control_list(box.file("two.ecl")));
        const std::string text = read_all(box.file("two.ecl"));
        const size_t count = text.find("\njobs 2\n");
        ASSERT_NE(count, std::string::npos) << text;
        for (const char* n : {"0", "1"}) {
            std::string fewer = text;
            fewer.replace(count, 8, std::string("\njobs ") + n + "\n");
            sources::test::write_file(box.file(std::string("fewer") + n + ".ecl"),
                                      sources::test::Bytes(fewer.begin(), fewer.end()));
        }
    }
    // Outputs go to the sandbox, also those of a source at the root.
    win::RegKey key;
    win::RegKey::Create(win::Hive::CurrentUser, kProductKey, key);
    key.SetString("output", box.path().string());
    // Files at the root, one whose letter no option uses and one with the verbose option's.
    const std::string tag = std::to_string(::getpid());
    const std::string at_root = "/in" + tag + ".avi", option_like = "/vin" + tag + ".avi";
    const bool root_writable = ::access("/", W_OK) == 0;
    struct removed {
        std::vector<std::string> paths;
        ~removed() {
            for (const std::string& p : paths) std::filesystem::remove(p);
        }
    } cleanup;
    if (root_writable)
        for (const std::string& p : {at_root, option_like}) {
            std::filesystem::copy_file(box.file("j01.avi"), p);
            cleanup.paths.push_back(p);
        }
    const std::vector<std::string> inputs = files();
    const std::string cannot = "Vireo Studio: Can't open ecl file.\n";
    const std::vector<std::string> j01 = {"j01.mpa", "j01.mpv", "j01.vaf"};
    const std::vector<std::string> in = {"in" + tag + ".mpa", "in" + tag + ".mpv",
                                         "in" + tag + ".vaf"};
    struct row {
        std::string words;
        int status;
        std::string said;  // on standard error
        std::vector<std::string> written;
        bool needs_root = false;
    };
    const std::vector<row> rows = {
        {"-batch j01.avi", 0, "", j01},
        {"-batch -ecl empty.ecl", 0, "", {}},
        {"-batch -ecl trunc.ecl", 1, cannot, {}},
        {"-batch -ecl missing.ecl", 1, cannot, {}},
        {"-batch -ecl dir.ecl", 1, cannot, {}},
        {"-batch -ecl fifo.ecl", 1, cannot, {}},
        {"-batch -ecl huge.ecl", 1, cannot, {}},
        {"-batch -ecl not.ecl",
         1,
         "Vireo Studio: " + box.file("not.ecl") + " is not a ECL for Vireo Studio.\n",
         {}},
        // The terminal shows the name in its display form.
        {"-batch -ecl \"$(printf 'bad_\\377\\033[31m.ecl')\"",
         1,
         "Vireo Studio: " + box.file("bad_\uFFFD\uFFFD[31m.ecl") +
             " is not a ECL for Vireo Studio.\n",
         {}},
        {"-batch -ecl trunc.ecl j01.avi", 1, cannot, j01},
        {"-batch -ecl two.ecl", 0, "", j01},
        {"-batch -ecl fewer0.ecl", 1, cannot, {}},
        {"-batch -ecl fewer1.ecl j01.avi", 1, cannot, j01},
        // An audio file or a template that is not there is a word not done.
        {"-batch j01.avi -a nosuch.wav", 1,
         "Vireo Studio: CreateFile(\"" + box.file("nosuch.wav") +
             "\") : No such file or directory\n",
         j01},
        // A socket is no input, as a FIFO is not.
        {"-batch sock.wav",
         1,
         "Vireo Studio: " + box.file("sock.wav") + " is not a regular file\n",
         {}},
        {"-batch j01.avi -a dir.ecl", 1,
         "Vireo Studio: CreateFile(\"" + box.file("dir.ecl") + "\") : Is a directory\n", j01},
        {"-batch -a j01.avi",
         1,
         "Vireo Studio: No job takes the audio file " + box.file("j01.avi") + ".\n",
         {}},
        {"-batch -t NoSuchTemplate j01.avi", 1,
         "Vireo Studio: No template is named \"NoSuchTemplate\".\n", j01},
        {"-batch -tStandard j01.avi", 0, "", j01},
        {"-batch trunc.ecl", 1, cannot, {}},
        {"/batch " + at_root, 0, "", in, true},
        {"/batch " + option_like, 0, "", {}, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.words);
        if (r.needs_root &&
            !com::testing::AvailableForCheck(root_writable, "a writable root folder"))
            continue;
        std::string out, err;
        // A list that blocked its reader would end here, by the timeout's status.
        EXPECT_EQ(vireosp(r.words, &out, &err, "timeout 60 env "), r.status) << out << err;
        // The program's messages: no save question among them.
        std::string said;
        for (size_t at = 0; at < err.size();) {
            const size_t end = std::min(err.find('\n', at), err.size());
            const std::string line = err.substr(at, end - at);
            if (line.rfind("Vireo Studio: ", 0) == 0) said += line + "\n";
            at = end + 1;
        }
        EXPECT_EQ(said, r.said) << err;
        std::vector<std::string> written;
        for (const std::string& f : files())
            if (std::find(inputs.begin(), inputs.end(), f) == inputs.end()) written.push_back(f);
        EXPECT_EQ(written, r.written);
        for (const std::string& f : written) {
            if (f.size() > 4 && f.compare(f.size() - 4, 4, ".mpv") == 0) {
                EXPECT_EQ(probe(f, "stream=nb_read_frames").rfind("25", 0), 0u) << f;
            }
            std::filesystem::remove(box.file(f));
        }
    }
}

// Output names up to the longest the encoder's record holds are written whole; a longer one
// refuses its job before anything is written, with status 1 and a message naming the file,
// also where the name cut to that length is another file.
TEST_F(Program, LongOutputPathsAreWrittenWholeOrRefused) {
    ASSERT_FALSE(test::make_avi(box, "clip.avi", 352, 288, "25", 1, 48000).empty());
    std::vector<std::string> folders;
    for (size_t n : {254, 255, 256, 257, 397})
        folders.push_back(
            test::folder_for_length(box.file("n" + std::to_string(n)), "clip.vaf", n));
    // The name cut to 255 bytes is this file's.
    const std::string victim = test::folder_for_length(box.file("v"), "victim", 255) + "/victim";
    ASSERT_EQ(victim.size(), 255u);
    const std::string kept = "the victim's own bytes";
    sources::test::write_file(victim, sources::test::Bytes(kept.begin(), kept.end()));
    folders.push_back(victim + "_folder_of_clips");
    for (const std::string& folder : folders) {
        std::filesystem::create_directories(folder);
        std::filesystem::create_hard_link(box.file("clip.avi"), folder + "/clip.avi");
        const std::string vaf = folder + "/clip.vaf";
        const bool fits = vaf.size() <= 255;
        SCOPED_TRACE(vaf.size());
        std::string out, err;
        EXPECT_EQ(vireosp("-batch " + com::testing::ShellQuote(folder + "/clip.avi"), &out, &err),
                  fits ? 0 : 1)
            << err;
        if (fits) {
            EXPECT_EQ(files_in(folder),
                      (std::vector<std::string>{"clip.avi", "clip.mpa", "clip.mpv", "clip.vaf"}));
            EXPECT_EQ(read_all(vaf).rfind("Vireo:Video Information file", 0), 0u);
            EXPECT_EQ(test::frames_of(folder + "/clip.mpv"), 25);
        } else {
            EXPECT_EQ(files_in(folder), (std::vector<std::string>{"clip.avi"}));
            EXPECT_NE(err.find("Vireo Studio: The job is not encoded: the name of its video "
                               "information file " +
                               vaf + " is " + std::to_string(vaf.size()) + " bytes long"),
                      std::string::npos)
                << err;
            if (vaf.compare(0, 255, victim) != 0) {
                EXPECT_FALSE(std::filesystem::is_regular_file(vaf.substr(0, 255)));
            }
        }
    }
    EXPECT_EQ(read_all(victim), kept);
}

// A pass killed at any moment leaves the old information file whole under its name, for paths
// up to the longest the encoder's record holds, under long names and short ones in deep
// folders alike; a pass that ends writes the new file there and leaves nothing beside it.
TEST_F(Program, KilledPassesLeaveTheOldInformationFileUnderItsName) {
    ASSERT_FALSE(test::make_avi(box, "long.avi", 720, 576, "25", 12, 0, "mjpeg -q:v 3").empty());
    ASSERT_FALSE(test::make_avi(box, "short.avi", 352, 288, "25", 0.4, 0).empty());
    const struct {
        size_t length;  // of the information file's path
        bool long_name;
    } rows[] = {{245, true}, {245, false}, {250, true}, {255, true}, {255, false}};
    const std::string old = "the old information file";
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.length) + (r.long_name ? " long name" : " short name"));
        const std::string base =
            box.file("k" + std::to_string(r.length) + (r.long_name ? "l" : "s"));
        std::string folder = base, stem = "clip";
        if (r.long_name) {
            std::filesystem::create_directories(folder);
            stem = std::string(r.length - folder.size() - 1 - 4, 'c');
        } else {
            folder = test::folder_for_length(base, "clip.vaf", r.length);
        }
        const std::string vaf = folder + "/" + stem + ".vaf";
        ASSERT_EQ(vaf.size(), r.length);
        // A pass that ends.
        std::filesystem::copy_file(box.file("short.avi"), folder + "/" + stem + ".avi");
        std::string out, err;
        ASSERT_EQ(vireosp("-batch '" + folder + "/" + stem + ".avi'", &out, &err), 0) << err;
        EXPECT_EQ(read_all(vaf).rfind("Vireo:Video Information file", 0), 0u);
        EXPECT_EQ(files_in(folder), (std::vector<std::string>{stem + ".avi", stem + ".mpa",
                                                              stem + ".mpv", stem + ".vaf"}));
        // Passes killed before they code, early and late: the file under its name is the old
        // one, or the whole new one of a pass that ended.
        std::filesystem::remove(folder + "/" + stem + ".avi");
        std::filesystem::create_hard_link(box.file("long.avi"), folder + "/" + stem + ".avi");
        const size_t whole = VINFO_HEADER_BYTES + 300 * VINFO_RECORD_BYTES;
        const std::pair<const char*, int> kills[] = {{"vireo created.", 0},
                                                     {"encoding started", 0},
                                                     {"encoding started", 150},
                                                     {"encoding started", 400},
                                                     {"encoding started", 900}};
        for (const auto& [line, after_ms] : kills) {
            SCOPED_TRACE(std::string(line) + " + " + std::to_string(after_ms) + " ms");
            sources::test::write_file(vaf, sources::test::Bytes(old.begin(), old.end()));
            // A log of its own: the last run's words are not this one's.
            const std::string log = box.file("kill.txt");
            std::filesystem::remove(log);
            using com::testing::ShellQuote;
            const pid_t pid =
                spawn("cd " + ShellQuote(box.path().string()) + " && exec " +
                      com::testing::ShellLine(com::testing::Joined(
                          env(), {test::program(), "-batch", folder + "/" + stem + ".avi"})) +
                      " >" + ShellQuote(log) + " 2>/dev/null");
            ASSERT_GT(pid, 0);
            wait_for(log, line);
            std::this_thread::sleep_for(std::chrono::milliseconds(after_ms));
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            const std::string said = read_all(log);
            ASSERT_NE(said.find(line), std::string::npos) << said;
            const std::string now = read_all(vaf);
            const bool ended = said.find("fdev0 closed.") != std::string::npos;
            EXPECT_TRUE(now == old || (ended && now.size() == whole &&
                                       now.rfind("Vireo:Video Information file", 0) == 0))
                << now.size() << " bytes, the pass " << (ended ? "ended" : "had not ended");
        }
        // The staged files the killed passes left, under names as short as the room beside the
        // longest path allows, go with the next pass that ends there.
        std::filesystem::remove(folder + "/" + stem + ".avi");
        std::filesystem::copy_file(box.file("short.avi"), folder + "/" + stem + ".avi");
        ASSERT_EQ(vireosp("-batch '" + folder + "/" + stem + ".avi'", &out, &err), 0) << err;
        EXPECT_EQ(files_in(folder), (std::vector<std::string>{stem + ".avi", stem + ".mpa",
                                                              stem + ".mpv", stem + ".vaf"}));
    }
}

// The outputs, the information file and an audio file are written through links to the files
// they lead to: the links stay, and the files behind them are the new ones.
TEST_F(Program, OutputsAreWrittenThroughLinks) {
    ASSERT_FALSE(test::make_avi(box, "clip.avi", 352, 288, "25", 1, 48000).empty());
    set_template(1, "WAV", {{"Audio mode", 2}, {"Video out", 0}, {"Vaf out", 0}});
    std::filesystem::create_directory(box.file("real"));
    const std::string old = "old";
    for (const char* name : {"clip.mpv", "clip.mpa", "clip.vaf", "clip.wav"}) {
        sources::test::write_file(box.file(std::string("real/") + name),
                                  sources::test::Bytes(old.begin(), old.end()));
        std::filesystem::create_symlink(std::string("real/") + name, box.file(name));
    }
    std::string out, err;
    ASSERT_EQ(vireosp("-batch clip.avi -tWAV clip.avi", &out, &err), 0) << out << err;
    for (const char* name : {"clip.mpv", "clip.mpa", "clip.vaf", "clip.wav"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(std::filesystem::is_symlink(box.file(name)));
        EXPECT_NE(read_all(box.file(std::string("real/") + name)), old);
    }
    EXPECT_EQ(probe("real/clip.mpv", "stream=nb_read_frames").rfind("25", 0), 0u);
    EXPECT_EQ(read_all(box.file("real/clip.vaf")).rfind("Vireo:Video Information file", 0), 0u);
    EXPECT_EQ(read_all(box.file("real/clip.wav")).rfind("RIFF", 0), 0u);
    EXPECT_EQ(files_in(box.file("real")),
              (std::vector<std::string>{"clip.mpa", "clip.mpv", "clip.vaf", "clip.wav"}));
}

// A new key store's first start encodes as every later start does: the template it makes is
// loaded with what the later starts read from it.
TEST_F(Program, FirstStartEncodesAsEveryLaterStart) {
    ASSERT_FALSE(test::make_avi(box, "clip.avi", 352, 288, "25", 1, 0).empty());
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        std::string out, err;
        EXPECT_EQ(vireosp("-batch clip.avi", &out, &err), 0) << err;
        EXPECT_EQ(probe("clip.mpv", "stream=width,height").rfind("720,576,", 0), 0u);
    }
}

// A source cut inside a picture: the stream holds the whole pictures before the cut, and the
// user hears which file and which frame ended early.
TEST_F(Program, CutSourceEndsTheStreamAtItsLastWholeFrame) {
    ASSERT_FALSE(test::make_avi(box, "a.avi", 352, 288, "25", 2, 48000).empty());
    std::string positions;
    ASSERT_EQ(run(com::testing::Joined(com::testing::Words("ffprobe -v error -select_streams v "
                                                           "-show_entries packet=pos -of csv=p=0"),
                                       {box.file("a.avi")}),
                  &positions),
              0);
    std::vector<uintmax_t> pos;
    for (size_t at = 0; at < positions.size();) {
        const size_t end = positions.find('\n', at);
        pos.push_back(std::stoull(positions.substr(at, end - at)));
        at = end == std::string::npos ? positions.size() : end + 1;
    }
    ASSERT_EQ(pos.size(), 50u);
    for (const int cut : {30, 3}) {
        SCOPED_TRACE(cut);
        std::filesystem::copy_file(box.file("a.avi"), box.file("cut.avi"),
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::resize_file(box.file("cut.avi"), pos[size_t(cut)] + 1000);
        std::string out, err;
        ASSERT_EQ(vireosp("cut.avi -batch", &out, &err), 0) << out << err;
        EXPECT_NE(err.find("cut.avi ends early: frame " + std::to_string(cut) +
                           " is not whole (Read only "),
                  std::string::npos)
            << err;
        EXPECT_NE(out.find("get_frame : Read only"), std::string::npos) << out;
        EXPECT_EQ(std::stoi("0" + probe("cut.mpv", "stream=nb_read_frames")), cut);
        for (const char* file : {"cut.mpv", "cut.mpa"}) {
            std::string decode;
            EXPECT_EQ(run({"ffmpeg", "-nostdin", "-v", "error", "-err_detect", "+explode", "-i",
                           box.file(file), "-f", "null", "-"},
                          &decode, true),
                      0)
                << file;
            EXPECT_EQ(decode, "") << file;
        }
    }
    // A two-pass job meets the cut in each pass and plans its second pass over the frames the
    // first one saw.
    set_template(1, "MP", {{"Video type", 16}, {"VBR pass #", 2}});
    std::filesystem::remove(box.file("cut.vaf"));
    std::string out, err;
    ASSERT_EQ(vireosp("-tMP cut.avi -batch", &out, &err), 0) << out << err;
    EXPECT_EQ(std::stoi("0" + probe("cut.mpv", "stream=nb_read_frames")), 3);
}

TEST_F(Program, TerminatedRunStopsAndKeepsTheOldOutput) {
    ASSERT_FALSE(
        test::make_avi(box, "long.avi", 720, 576, "25", 12, 48000, "mjpeg -q:v 3").empty());
    const std::string old = "old stream";
    sources::test::write_file(box.file("long.mpv"), sources::test::Bytes(old.begin(), old.end()));
    const std::string log = box.file("out.txt");
    using com::testing::ShellQuote;
    const std::string cmd = "cd " + ShellQuote(box.path().string()) + " && exec " +
                            com::testing::ShellLine(env()) + " " + ShellQuote(test::program()) +
                            " long.avi -batch >" + ShellQuote(log) + " 2>" +
                            ShellQuote(box.file("err.txt"));
    const pid_t pid = spawn(cmd);
    ASSERT_GT(pid, 0);
    wait_for(log, "encoding started");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string said = read_all(box.file("err.txt"));
    for (const char* part :
         {"Stopped by the user during job 1 of 1 (", "long.avi): that job was not finished.\n"})
        EXPECT_NE(said.find(part), std::string::npos) << said;
    EXPECT_NE(read_all(log).find("fexp thread terminated."), std::string::npos);
    EXPECT_EQ(read_all(box.file("long.mpv")), old);
    // The stopped job's new audio and information files are gone too.
    EXPECT_EQ(files(), (std::vector<std::string>{"err.txt", "long.avi", "long.mpv", "out.txt"}));
}

// What the stream's name is decides how it is written: a pipe's reader gets the stream and
// the pipe stays, a link to /dev/null leaves the device and the link, a private file stays
// private, a second hard link sees the new stream.
TEST_F(Program, BatchStreamsGoWhereTheirNamesLead) {
    ASSERT_FALSE(test::make_avi(box, "clip.avi", 352, 288, "25", 1, 0).empty());
    const std::string name = box.file("clip.mpv");
    const struct {
        const char* what;
        std::function<void()> make;
        std::function<void()> check;
    } cases[] = {
        {"fifo with a reader", [&] { ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0); },
         [&] {
             struct stat st {};
             ASSERT_EQ(::lstat(name.c_str(), &st), 0);
             EXPECT_TRUE(S_ISFIFO(st.st_mode));
         }},
        {"link to /dev/null", [&] { std::filesystem::create_symlink("/dev/null", name); },
         [&] {
             EXPECT_TRUE(std::filesystem::is_symlink(name));
             EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
         }},
        {"0600 file",
         [&] {
             sources::test::write_file(name, {'o', 'l', 'd'});
             ::chmod(name.c_str(), 0600);
         },
         [&] {
             struct stat st {};
             ASSERT_EQ(::stat(name.c_str(), &st), 0);
             EXPECT_EQ(st.st_mode & 07777, 0600u);
             EXPECT_GT(st.st_size, 1000);
         }},
        {"hard link",
         [&] {
             sources::test::write_file(name, {'o', 'l', 'd'});
             std::filesystem::create_hard_link(name, box.file("second.mpv"));
         },
         [&] {
             EXPECT_GT(std::filesystem::file_size(name), 1000u);
             EXPECT_EQ(read_all(box.file("second.mpv")), read_all(name));
             std::filesystem::remove(box.file("second.mpv"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(name);
        c.make();
        std::string got;
        std::thread reader;
        if (std::string(c.what) == "fifo with a reader")
            reader = std::thread([&] { got = read_all(name); });
        std::string out, err;
        EXPECT_EQ(vireosp("clip.avi -batch", &out, &err), 0) << err;
        if (reader.joinable()) {
            reader.join();
            EXPECT_GT(got.size(), 1000u);
            EXPECT_EQ(got.compare(0, 4, std::string("\0\0\1\xb3", 4)), 0);
        }
        c.check();
        for (const char* made : {"clip.mpv", "clip.mpa", "clip.vaf"})
            std::filesystem::remove(box.file(made));
        EXPECT_EQ(files(), (std::vector<std::string>{"clip.avi"}));
    }
}

// A stream that cannot be put in place fails its job: the message and exit status 1, and no
// staged file stays.
TEST_F(Program, AStreamThatCannotBePutInPlaceFailsTheJob) {
    ASSERT_FALSE(test::make_avi(box, "long.avi", 720, 576, "25", 12, 0, "mjpeg -q:v 3").empty());
    const std::string old = "old stream";
    sources::test::write_file(box.file("long.mpv"), sources::test::Bytes(old.begin(), old.end()));
    // A staged stream (the video's or the audio's) goes from under its writer as soon as it
    // is there: the rename at the end fails.
    std::string said;
    EXPECT_EQ(batch_losing_staged_file(
                  "long.avi -batch", [&] { return staged_stream(); }, said),
              1);
    EXPECT_NE(said.find("fexp_close() failed"), std::string::npos) << said;
    EXPECT_NE(said.find("No such file or directory"), std::string::npos) << said;
    for (const std::string& f : files()) EXPECT_NE(f.rfind(outfile::kStagedPrefix, 0), 0u) << f;
}

// Where a pass's new files cannot all be put in place, the job's failure names every output
// whose earlier file stays under its name: the one that could not be put there and those
// dropped after it. A file put in place before the failure holds the new content.
TEST_F(Program, AFailedPutInPlaceNamesEveryOutputThatKeptItsOldContent) {
    ASSERT_FALSE(
        test::make_avi(box, "long.avi", 720, 576, "25", 12, 48000, "mjpeg -q:v 3").empty());
    set_template(1, "MUTE", {{"Audio out", 0}});
    // The information file's staged file, once the core has written its header there.
    const auto staged_information_file = [&] {
        for (int i = 0; i < 3000; ++i) {
            for (const std::string& f : files()) {
                char head[sizeof VINFO_HEADER_TEXT] = {};
                std::ifstream(box.file(f), std::ios::binary).read(head, sizeof head);
                if (f.rfind(outfile::kStagedPrefix, 0) == 0 &&
                    std::memcmp(head, VINFO_HEADER_TEXT, sizeof head) == 0)
                    return f;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::string();
    };
    struct row {
        const char* what;
        const char* words;
        bool information_file;  // its staged file goes, or the stream's
        std::vector<std::string> kept;
    } rows[] = {
        // The information file, put in place first, fails: the streams are dropped.
        {"the information file", "long.avi -batch", true, {"long.vaf", "long.mpv", "long.mpa"}},
        // The information file is in place when the stream fails.
        {"the stream", "-tMUTE long.avi -batch", false, {"long.mpv"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::vector<std::string> outputs = {"long.vaf", "long.mpv", "long.mpa"};
        for (const std::string& f : outputs) {
            const std::string old = "old " + f;
            sources::test::write_file(box.file(f), sources::test::Bytes(old.begin(), old.end()));
        }
        // Without sound the largest staged file is the stream's.
        std::string said;
        EXPECT_EQ(
            batch_losing_staged_file(
                r.words,
                [&] { return r.information_file ? staged_information_file() : staged_stream(); },
                said),
            1);
        std::string kept = box.file(r.kept[0]) + " keeps its old content.";
        if (r.kept.size() > 1) {
            kept = "These files keep their old content:";
            for (const std::string& f : r.kept) kept += "\n" + box.file(f);
        }
        EXPECT_NE(said.find("\n\n" + kept + "\n"), std::string::npos) << said;
        for (const std::string& f : outputs) {
            const bool old = read_all(box.file(f)) == "old " + f;
            EXPECT_EQ(old, std::find(r.kept.begin(), r.kept.end(), f) != r.kept.end() ||
                               (f == "long.mpa" && !r.information_file))
                << f;
        }
        for (const std::string& f : files()) EXPECT_NE(f.rfind(outfile::kStagedPrefix, 0), 0u) << f;
    }
}

// Runs killed at several moments leave their staged files; the next whole run into the folder
// removes them all.
TEST_F(Program, KilledRunsLeaveNoStagedFileOnceARunEnds) {
    ASSERT_FALSE(
        test::make_avi(box, "long.avi", 720, 576, "25", 12, 48000, "mjpeg -q:v 3").empty());
    ASSERT_FALSE(test::make_avi(box, "short.avi", 352, 288, "25", 1, 48000).empty());
    const std::string log = box.file("out.txt");
    using com::testing::ShellQuote;
    const auto staged = [&] {
        size_t n = 0;
        for (const std::string& f : files()) n += f.rfind(outfile::kStagedPrefix, 0) == 0;
        return n;
    };
    size_t left = 0;
    for (int wait_ms : {0, 50, 150}) {
        const pid_t pid = spawn("cd " + ShellQuote(box.path().string()) + " && exec " +
                                com::testing::ShellLine(env()) + " " + ShellQuote(test::program()) +
                                " long.avi -batch >" + ShellQuote(log) + " 2>/dev/null");
        ASSERT_GT(pid, 0);
        staged_stream();
        std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        left += staged();
    }
    EXPECT_GT(left, 0u);
    std::string out, err;
    ASSERT_EQ(vireosp("short.avi -batch", &out, &err), 0) << err;
    EXPECT_EQ(staged(), 0u);
}

TEST_F(Program, UninstallRemovesOnlyItsOwnFilesAndKeys) {
    const std::string folder = box.file("install");
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(test::program(), folder + "/vireosp");
    for (const char* f : {"license.txt", "history.txt", "vireospt.hlp", "vireospt.gid",
                          "vireospt.pdf", "other.txt"})
        sources::test::write_file(folder + "/" + f, {'x'});
    set_template(0, "Standard", {});
    win::RegKey other;
    win::RegKey::Create(win::Hive::CurrentUser, "Software/Ternwood/Other", other);
    std::string out;
    // The copy finds the suite's libraries through the loader's path: its
    // RUNPATH names only its own folder.
    const std::string libraries = "LD_LIBRARY_PATH=" + std::string(ZINTRA_BIN_DIR);
    ASSERT_EQ(
        run(com::testing::Joined(env(), {libraries, folder + "/vireosp", "-uninstall"}), &out), 0);
    std::vector<std::string> left;
    for (auto& f : std::filesystem::directory_iterator(folder))
        left.push_back(f.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"other.txt"});
    win::RegKey key;
    EXPECT_EQ(win::RegKey::Open(win::Hive::CurrentUser, kProductKey, key),
              win::RegResult::FileNotFound);
    EXPECT_EQ(win::RegKey::Open(win::Hive::CurrentUser, "Software/Ternwood/Other", key),
              win::RegResult::Success);
    EXPECT_EQ(out.find("started at"), std::string::npos);
}

// An uninstall that cannot remove a file names it with its reason, keeps the program and the
// settings and ends with status 1, its files as they were; once the folder is put right, a
// second one finishes. The folder the user cannot write is the installation's as a user meets
// it: root's, where the test runs as root (the program then runs as uid 65534).
TEST_F(Program, UninstallKeepsTheProgramAndTheSettingsWhileAFileStays) {
    const bool root = ::geteuid() == 0;
    // Where another user runs the program: a folder others may pass, wherever the test's own
    // temp folder lies, with the settings and the libraries the program loads.
    const com::testing::TempDir reachable{"uninstall", com::testing::TempBaseOthersCanPass()};
    ::chmod(reachable.path().c_str(), 0755);
    const std::string folder = reachable.file("install"), config = reachable.file("config"),
                      libraries = reachable.file("libraries");
    win::SetSettingsRoot(config);
    std::filesystem::create_directory(libraries);
    for (const auto& f : std::filesystem::directory_iterator(ZINTRA_BIN_DIR))
        if (f.path().filename().string().find(".so") != std::string::npos && f.is_regular_file()) {
            std::error_code linked;
            std::filesystem::create_hard_link(f.path(), libraries / f.path().filename(), linked);
            if (linked) std::filesystem::copy_file(f.path(), libraries / f.path().filename());
        }
    const char* const kDocuments[] = {"license.txt", "history.txt", "vireospt.hlp", "vireospt.gid",
                                      "vireospt.pdf"};
    const struct {
        const char* what;
        bool read_only;
        std::vector<std::string> kept;  // "name": reason
    } cases[] = {
        {"a folder under a document's name", false, {"vireospt.pdf\": it is a folder"}},
        {"a folder the user cannot write",
         true,
         {"license.txt\": Permission denied", "history.txt\": Permission denied",
          "vireospt.hlp\": Permission denied", "vireospt.gid\": Permission denied",
          "vireospt.pdf\": Permission denied"}},
    };
    // Each name in the folder with a digest of its bytes.
    const auto contents = [&] {
        std::vector<std::string> all;
        for (auto& f : std::filesystem::recursive_directory_iterator(folder))
            all.push_back(std::filesystem::relative(f.path(), folder).string() + " " +
                          std::to_string(std::hash<std::string>()(
                              f.is_regular_file() ? read_all(f.path()) : "")));
        std::sort(all.begin(), all.end());
        return all;
    };
    const auto names = [](std::vector<std::string> all) {
        for (std::string& n : all) n.resize(n.find(' '));
        return all;
    };
    const auto settings_there = [] {
        win::RegKey key;
        return win::RegKey::Open(win::Hive::CurrentUser, kProductKey, key) ==
               win::RegResult::Success;
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        std::filesystem::copy_file(test::program(), folder + "/vireosp");
        for (const char* f : kDocuments) sources::test::write_file(folder + "/" + f, {'x'});
        if (!c.read_only) {
            std::filesystem::remove(folder + "/vireospt.pdf");
            std::filesystem::create_directories(folder + "/vireospt.pdf/inside");
        }
        set_template(0, "Standard", {});
        std::vector<std::string> command = com::testing::Joined(
            env(), {"ZINTRA_CONFIG_DIR=" + config, "LD_LIBRARY_PATH=" + libraries});
        if (c.read_only && root) {
            // The user's own settings; the installation stays root's.
            for (const auto& f : std::filesystem::recursive_directory_iterator(config))
                ASSERT_EQ(::lchown(f.path().c_str(), 65534, 65534), 0) << f.path();
            ASSERT_EQ(::chown(config.c_str(), 65534, 65534), 0);
        } else if (c.read_only) {
            ::chmod(folder.c_str(), 0555);
        }
        const bool as_user = c.read_only && root;
        const std::vector<std::string> uninstall = {folder + "/vireosp", "-uninstall"};
        command = com::testing::Joined(
            command, as_user ? com::testing::AsUser(65534, uninstall) : uninstall);
        const auto before = contents();
        std::string said;
        EXPECT_EQ(run(command, &said, true), 1) << c.what;
        std::string expected = "Vireo Studio uninstall: These files could not be removed:\n";
        for (const std::string& k : c.kept) expected += "\"" + folder + "/" + k + "\n";
        expected +=
            "\nThe settings are kept, so that a second -uninstall can finish the removal.\n";
        EXPECT_EQ(said, expected) << c.what;
        // What could go went; the program stays with what stayed.
        if (c.read_only)
            EXPECT_EQ(contents(), before) << c.what;
        else
            EXPECT_EQ(names(contents()),
                      (std::vector<std::string>{"vireosp", "vireospt.pdf", "vireospt.pdf/inside"}))
                << c.what;
        EXPECT_TRUE(settings_there()) << c.what;

        // Put right, a second run removes the rest and the settings.
        ::chmod(folder.c_str(), 0755);
        if (as_user) ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        std::filesystem::remove_all(folder + "/vireospt.pdf");
        said.clear();
        EXPECT_EQ(run(command, &said, true), 0) << c.what;
        EXPECT_EQ(said, "Vireo Studio uninstall: The program has been removed.\n") << c.what;
        EXPECT_TRUE(std::filesystem::is_empty(folder)) << c.what;
        EXPECT_FALSE(settings_there()) << c.what;
    }
}

// An uninstall is never handed to a running window: it removes the program itself.
TEST_F(Program, UninstallIsNotHandedToARunningWindow) {
    const std::string folder = box.file("install");
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(test::program(), folder + "/vireosp");
    sources::test::write_file(folder + "/license.txt", {'x'});
    set_template(0, "Standard", {});
    const pid_t window =
        spawn("exec " + com::testing::ShellLine(com::testing::Joined(env(), {test::program()})) +
              " >/dev/null 2>&1");
    ASSERT_GT(window, 0);
    EXPECT_TRUE(window_listens());
    std::string out;
    const int rc =
        run(com::testing::Joined(env(), {"LD_LIBRARY_PATH=" + std::string(ZINTRA_BIN_DIR),
                                         folder + "/vireosp", "-uninstall"}),
            &out, true);
    kill(window, SIGKILL);
    waitpid(window, nullptr, 0);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_EQ(out, "Vireo Studio uninstall: The program has been removed.\n");
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    win::RegKey key;
    EXPECT_EQ(win::RegKey::Open(win::Hive::CurrentUser, kProductKey, key),
              win::RegResult::FileNotFound);
}

// A FIFO among a batch run's files is refused at once, where opening it would wait for a
// writer, and the run goes on with the next file; a SIGTERM then ends the run.
TEST_F(Program, BatchRunRefusesAFifoAndEndsOnTerm) {
    ASSERT_FALSE(
        test::make_avi(box, "long.avi", 720, 576, "25", 12, 48000, "mjpeg -q:v 3").empty());
    ASSERT_EQ(::mkfifo(box.file("pipe.avi").c_str(), 0600), 0);
    const std::string log = box.file("out.txt"), said = box.file("err.txt");
    using com::testing::ShellQuote;
    const pid_t pid =
        spawn("cd " + ShellQuote(box.path().string()) + " && exec " +
              com::testing::ShellLine(com::testing::Joined(env(), {test::program()})) +
              " -batch pipe.avi long.avi >" + ShellQuote(log) + " 2>" + ShellQuote(said));
    ASSERT_GT(pid, 0);
    wait_for(log, "encoding started");
    kill(pid, SIGTERM);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 600 && !(ended = waitpid(pid, &status, WNOHANG) == pid); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(ended) << "the run went on after SIGTERM: " << read_all(log);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string err = read_all(said);
    EXPECT_NE(err.find("pipe.avi is not a regular file\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Stopped by the user during job 1 of 1 ("), std::string::npos) << err;
}

// The window's socket is the user's own wherever another user listens first or leaves a file,
// and whatever the folders' lengths: a start reaches the user's window, and never the other
// user's listener, at the window's name or at the name the settings record; a window finds
// another name, recorded, where every name is taken, and a listener that takes no connection
// keeps a start only for the moment it waits for room. A peer is the user only when the system
// says so (a socket of another owner can be made only as root: the check of the peer's user is
// shown here against another user's number).
TEST_F(Program, TheHandOverSocketIsTheUsersOwnWhereverAnotherUserListens) {
    const std::string uid = std::to_string(::getuid());
    std::vector<std::string> names = instance_socket_names();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].rfind("vireosp-" + uid + "-", 0), 0u) << names[0];
    EXPECT_LT(names[0].size(), 107u);
    // Neither a long runtime folder nor another user's entry in the temp folder is in the way.
    const char* was = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = was ? was : "";
    const std::string runtime = box.file("run/" + std::string(90, 'r'));
    std::filesystem::create_directories(runtime);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const bool root = ::geteuid() == 0;
    const std::string tmp = box.file("tmp"), own = tmp + "/vireosp-" + uid;
    win::SetTempFolder(tmp);
    const struct {
        const char* what;
        std::function<void()> make;
    } entries[] = {
        {"an open folder",
         [&] { std::filesystem::create_directory(own), ::chmod(own.c_str(), 0777); }},
        {"a closed folder",
         [&] { std::filesystem::create_directory(own), ::chmod(own.c_str(), 0700); }},
        {"a file", [&] { std::ofstream(own) << "x"; }},
        {"a FIFO", [&] { ::mkfifo(own.c_str(), 0666); }},
        {"a link", [&] { std::filesystem::create_directory_symlink(tmp, own); }},
    };
    const auto reached = [](int window) {
        const int start = connect_to_window();
        const bool ours = start >= 0 && ::accept(window, nullptr, nullptr) >= 0;
        if (start >= 0) ::close(start);
        return ours;
    };
    for (const auto& e : entries) {
        std::filesystem::remove_all(tmp);
        std::filesystem::create_directory(tmp);
        e.make();
        if (root) ::lchown(own.c_str(), 65534, 65534);
        std::string why;
        const int window = listen_for_starts(&why);
        ASSERT_GE(window, 0) << e.what << ": " << why;
        EXPECT_TRUE(reached(window)) << e.what;
        ::close(window);
        EXPECT_EQ(connect_to_window(), -1) << e.what;
    }
    win::SetTempFolder("");
    if (was)
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");

    if (root) {
        // The other user at the window's name, taking no connection: a start waits for room in
        // its full queue for a moment only, and goes on without it.
        {
            test::OtherUsersListener silent({"@" + names[0]}, false);
            ASSERT_TRUE(silent.Listening());
            for (int i = 0; i < 4; ++i) EXPECT_EQ(connect_to_window(), -1);
        }
        // The other user at the window's name: the window takes a name of chance, which the
        // settings record, and a start reaches it there.
        test::OtherUsersListener first({"@" + names[0]});
        ASSERT_TRUE(first.Listening());
        int window = listen_for_starts();
        ASSERT_GE(window, 0);
        names = instance_socket_names();
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[1].rfind("vireosp-" + uid + "-", 0), 0u) << names[1];
        EXPECT_TRUE(reached(window));
        ::close(window);
        // Once the window is gone the other user takes the recorded name as well: the next
        // window takes another, and no start talks to the other user.
        test::OtherUsersListener second({"@" + names[1]});
        ASSERT_TRUE(second.Listening());
        EXPECT_EQ(connect_to_window(), -1);
        window = listen_for_starts();
        ASSERT_GE(window, 0);
        const std::vector<std::string> again = instance_socket_names();
        ASSERT_EQ(again.size(), 2u);
        EXPECT_NE(again[1], names[1]);
        EXPECT_TRUE(reached(window));
        ::close(window);
        EXPECT_EQ(first.Heard(), "");
        EXPECT_EQ(second.Heard(), "");
    }

    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_TRUE(peer_runs_as(pair[0], ::getuid()));
    EXPECT_FALSE(peer_runs_as(pair[0], ::getuid() + 1));
    EXPECT_FALSE(peer_runs_as(-1, ::getuid()));
    ::close(pair[0]);
    ::close(pair[1]);
}

// Where another user holds the first name, the window listens at the recorded one, and a start
// goes there first: the other user's listener takes no connection of the start's, and one that
// never accepts, its queue full, stands in no start's way.
TEST_F(Program, AStartTriesTheRecordedNameFirst) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "another user's listener needs root";
    }
    const std::string first_name = instance_socket_names().at(0);
    const auto reached = [](int window) {
        const int start = connect_to_window();
        const int taken = start >= 0 ? ::accept(window, nullptr, nullptr) : -1;
        if (start >= 0) ::close(start);
        if (taken >= 0) ::close(taken);
        return taken >= 0;
    };
    {
        test::OtherUsersListener other({"@" + first_name});
        ASSERT_TRUE(other.Listening());
        const int window = listen_for_starts();
        ASSERT_GE(window, 0);
        ASSERT_EQ(instance_socket_names().size(), 2u);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(reached(window)) << i;
        ::close(window);
        // A probe answered is taken after every connection made before it.
        EXPECT_EQ(test::send_as_other_user("@" + first_name, "probe"), "ok");
        EXPECT_EQ(other.Connections(), 1);
        EXPECT_EQ(other.Heard(), "probe");
    }
    // The listener made before the window, so that it holds no copy of the window's socket.
    test::OtherUsersListener silent({"@" + first_name}, false);
    ASSERT_TRUE(silent.Listening());
    const int window = listen_for_starts();
    ASSERT_GE(window, 0);
    const test::SocketAddress address("@" + first_name);
    std::vector<int> filling;
    for (int i = 0; i < 64; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        filling.push_back(fd);
        if (::connect(fd, address.get(), address.size) != 0) break;
    }
    ASSERT_EQ(errno, EAGAIN) << "the other user's queue did not fill";
    EXPECT_TRUE(reached(window));
    ::close(window);
    EXPECT_EQ(connect_to_window(), -1);
    for (const int fd : filling) ::close(fd);
}

// The window takes the starts waiting at its socket a batch at a time, so that a flood leaves it
// its turn, each as a non-blocking socket of the user's own; another user's connection is
// closed before a word is read, and where no descriptor is left the starts stay queued.
TEST_F(Program, TheWindowTakesWaitingStartsInBatches) {
    std::string why;
    const int window = listen_for_starts(&why);
    ASSERT_GE(window, 0) << why;
    std::vector<int> starts, taken;
    for (int i = 0; i < 5; ++i) {
        starts.push_back(connect_to_window());
        ASSERT_GE(starts.back(), 0);
    }
    if (::geteuid() == 0)
        EXPECT_EQ(test::send_as_other_user("@" + instance_socket_names()[0], "words"), "");
    const auto take = [&](int fd) { taken.push_back(fd); };
    {
        const int lowest = ::dup(0);
        ::close(lowest);
        rlimit was{};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &was), 0);
        rlimit none = was;
        none.rlim_cur = rlim_t(lowest);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
        const bool went_on = take_waiting_starts(window, take);
        ::setrlimit(RLIMIT_NOFILE, &was);
        EXPECT_FALSE(went_on);
        EXPECT_TRUE(taken.empty());
    }
    EXPECT_TRUE(take_waiting_starts(window, take, 2));
    EXPECT_EQ(taken.size(), 2u);
    EXPECT_TRUE(take_waiting_starts(window, take));
    EXPECT_EQ(taken.size(), 5u);
    for (const int fd : taken) {
        EXPECT_TRUE(peer_runs_as(fd, ::getuid()));
        EXPECT_NE(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
        ::close(fd);
    }
    for (const int fd : starts) ::close(fd);
    ::close(window);
}

// FFmpeg sits behind the media module, beside the program: a start, and a run of the files the
// program reads itself, load none of its libraries.
TEST(ProgramStart, LoadsNoFFmpegLibrary) {
    std::string libraries;
    ASSERT_EQ(run({"ldd", test::program()}, &libraries, true), 0) << libraries;
    ASSERT_NE(libraries.find("libQt6Core"), std::string::npos) << libraries;
    for (const char* outside :
         {"libavformat", "libavcodec", "libavutil", "libswscale", "libswresample"})
        EXPECT_EQ(libraries.find(outside), std::string::npos) << outside << ":\n" << libraries;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(test::program()).parent_path() /
                                        "zmedia_ff.so"));
}

TEST_F(Program, SecondStartHandsItsWordsToTheRunningWindow) {
    const std::string log = box.file("first.txt");
    using com::testing::ShellQuote;
    const std::string cmd = "cd " + ShellQuote(box.path().string()) + " && exec " +
                            com::testing::ShellLine(env()) + " " + ShellQuote(test::program()) +
                            " >" + ShellQuote(log) + " 2>/dev/null";
    const pid_t pid = spawn(cmd);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(window_listens()) << read_all(log);
    std::string out;
    const int rc =
        run(com::testing::Joined(env(), {"timeout", "20", test::program(), "missing.avi", "-v"}),
            &out, false, box.path().string());
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_EQ(rc, 0);
    // No banner: the words went to the first instance, which answered before
    // showing its box about the missing file.
    EXPECT_EQ(out, "");
}

// Fifty starts at once beside a window, each with a movie (as `xargs -P` or a desktop that starts
// one process per file does), all hand their files to that window: none opens one of its own,
// which would show its banner and run on. The same while another user floods the window's name
// with connections, from the moment the flood has filled the window's queue.
TEST_F(Program, FiftyStartsAtOnceHandTheirFilesToTheOneWindow) {
    ASSERT_FALSE(test::make_avi(box, "clip.avi", 176, 144, "25", 0.2, 0).empty());
    const std::string log = box.file("window.txt");
    using com::testing::ShellQuote;
    const std::string program = com::testing::ShellLine(env()) + " " + ShellQuote(test::program());
    const pid_t window = spawn("cd " + ShellQuote(box.path().string()) + " && exec " + program +
                               " >" + ShellQuote(log) + " 2>/dev/null");
    ASSERT_GT(window, 0);
    ASSERT_TRUE(window_listens()) << read_all(log);
    const auto fifty_at_once = [&](const std::string& round) {
        // Every start waits in its shell on one pipe, and the pipe's end lets all of them go.
        int gate[2];
        if (::pipe(gate) != 0) return ::testing::AssertionFailure() << "no pipe";
        std::vector<std::string> outs, commands;
        for (int i = 0; i < 50; ++i) {
            outs.push_back(box.file(round + "-" + std::to_string(i) + ".txt"));
            // A start that becomes a window runs until the timeout ends it.
            commands.push_back("read -r x <&3; exec 3<&-; cd " + ShellQuote(box.path().string()) +
                               " && timeout 30 " + program + " clip.avi >" +
                               ShellQuote(outs.back()) + " 2>/dev/null; echo $? >>" +
                               ShellQuote(outs.back()));
        }
        std::vector<pid_t> starts;
        for (const std::string& c : commands) {
            const pid_t pid = fork();
            if (pid == 0) {
                ::close(gate[1]);
                ::dup2(gate[0], 3);
                execl("/bin/sh", "sh", "-c", c.c_str(), static_cast<char*>(nullptr));
                _exit(127);
            }
            starts.push_back(pid);
        }
        ::close(gate[0]);
        ::close(gate[1]);
        for (const pid_t pid : starts) ::waitpid(pid, nullptr, 0);
        int windows = 0;
        std::string said;
        for (const std::string& out : outs) {
            const std::string text = read_all(out);
            if (text != "0\n") ++windows, said = text;
        }
        if (windows == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << windows << " of 50 starts did not hand over; one said:\n"
               << said;
    };
    EXPECT_TRUE(fifty_at_once("alone"));
    if (::geteuid() == 0) {
        test::OtherUsersFlood flood("@" + instance_socket_names()[0]);
        bool full = false;
        for (int i = 0; i < 600 && !(full = flood.Full()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(full) << "the flood never filled the window's queue";
        EXPECT_TRUE(fifty_at_once("flood"));
    }
    kill(window, SIGKILL);
    waitpid(window, nullptr, 0);
}

// What a second start hands over to the running window, and what the window makes of it: the
// words by their bytes with the sender's folder, so that a relative name is the sender's file,
// not one of the window's folder, and a name that is no UTF-8 is opened by its own bytes. A
// block that comes in pieces is taken once it is whole.
TEST_F(Program, HandedOverWordsAreTheSendersFilesByTheirBytes) {
    for (const char* folder : {"enc", "other"}) std::filesystem::create_directory(box.file(folder));
    ASSERT_FALSE(test::make_avi(box, "enc/clipB.avi", 352, 288, "25", 0.2, 0).empty());
    ASSERT_FALSE(test::make_avi(box, "other/clipB.avi", 720, 480, "25", 0.2, 0).empty());
    const std::string bad = box.file("other/bad\xff\x1b[31m.avi");
    std::filesystem::copy_file(box.file("other/clipB.avi"), bad);
    const std::vector<std::string> words = {"vireosp", "clipB.avi", bad};
    const QByteArray block = hand_over_block(words, box.file("other"));

    QBuffer pieces;
    pieces.open(QIODevice::ReadOnly);
    QDataStream in(&pieces);
    std::vector<std::string> received;
    std::string folder;
    pieces.buffer() = block.left(block.size() / 2);
    EXPECT_FALSE(read_hand_over_block(in, received, folder));
    pieces.buffer() = block;
    ASSERT_TRUE(read_hand_over_block(in, received, folder));
    EXPECT_EQ(received, words);
    EXPECT_EQ(folder, box.file("other"));

    // The window runs in enc/, where a clipB.avi of another size lies.
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(box.file("enc"));
    JobList list;
    process_command_line(list, received, folder);
    std::filesystem::current_path(was);
    EXPECT_EQ(list.files_failed, 0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.at(0).first_clip->video_path, box.file("other/clipB.avi"));
    EXPECT_EQ(list.at(0).settings.source_width, 720);
    EXPECT_EQ(list.at(1).first_clip->video_path, bad);
}

// --- offscreen ---

// The main window and its dialogs, offscreen.
struct Window : test::OffscreenWindow {};

TEST_F(Window, DropTitleAndPersistentColumns) {
    const std::string a = test::make_avi(box, "a.avi", 352, 288, "25", 0.2, 0);
    std::filesystem::create_directory(box.file("sub"));
    {
        JobList list;
        MainWindow w(list);
        EXPECT_EQ(w.windowTitle(), "Vireo Studio -- noname");
        w.drop_paths({QString::fromStdString(box.path().string())}, false);
        EXPECT_EQ(list.size(), 1u);
        EXPECT_EQ(w.windowTitle(), "Vireo Studio -- noname *");
        EXPECT_EQ(w.list_view()->topLevelItem(0)->text(0), "a.avi");
        w.list_view()->header()->moveSection(5, 0);
        w.list_view()->setColumnWidth(2, 77);
        w.setGeometry(40, 50, 700, 300);
        w.store_layout();
    }
    JobList list;
    MainWindow w(list);
    EXPECT_EQ(w.geometry(), QRect(40, 50, 700, 300));
    EXPECT_EQ(w.list_view()->header()->logicalIndex(0), 5);
    EXPECT_EQ(w.list_view()->columnWidth(2), 77);
}

// The menu bar's New, Open project and Save buttons, after the menus, are the File menu's
// commands: Save writes the changed named list and greys with it, New empties the saved list,
// Open project reads the list chosen.
TEST_F(Window, MenuBarButtonsAreTheFileCommands) {
    const std::string a = test::make_avi(box, "a.avi", 352, 288, "25", 0.2, 0);
    const std::string ecl = box.file("jobs.ecl");
    JobList list;
    for (int k = 0; k < 2; ++k) {
        size_t at = list.size();
        ASSERT_TRUE(list.add_file(a, at, false));
        if (k == 0) {
            ASSERT_TRUE(list.write_control_list(ecl));
        }
    }
    list.set_modified(true);
    MainWindow w(list);
    w.show();
    const QList<QAction*> bar = w.menuBar()->actions();
    QStringList texts;
    for (QAction* b : bar) texts << (b->menu() ? b->text() : b->toolTip());
    EXPECT_EQ(texts, (QStringList{"&File", "&Options", "&Template", "&Help", "New", "Open project",
                                  "Save"}));
    ASSERT_EQ(bar.size(), 7);
    const auto click = [&](QAction* b) {
        EXPECT_FALSE(b->icon().isNull());
        const QPoint at = w.menuBar()->actionGeometry(b).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, QPointF(at), QPointF(w.menuBar()->mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(w.menuBar(), &e);
        }
    };
    click(bar[6]);
    EXPECT_FALSE(list.modified());
    EXPECT_NE(read_all(ecl).find("\njobs 2\n"), std::string::npos);
    EXPECT_FALSE(bar[6]->isEnabled());
    click(bar[4]);
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(list.file_name(), "");
    prompts->AnswerOpen(ecl);
    click(bar[5]);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list.file_name(), ecl);
    EXPECT_EQ(prompts->PendingAnswers(), 0u);
}

// A Yes to the save question whose save fails stops New, Open project and Exit as Cancel does:
// the rows, the name and the mark stay, no Open dialog follows and the window stays open. Also
// where the unnamed list's name was chosen in the save dialog.
TEST_F(Window, AFailedSaveStopsNewOpenAndExit) {
    const std::string a = test::make_avi(box, "a.avi", 352, 288, "25", 0.2, 0);
    const std::string folder = box.file("lists"), ecl = folder + "/prot.ecl";
    const auto bar = [](MainWindow& w, int i) { w.menuBar()->actions().at(i)->trigger(); };
    const struct {
        const char* what;
        bool named;
        std::function<void(MainWindow&)> command;
    } rows[] = {
        {"New", true, [&](MainWindow& w) { bar(w, 4); }},
        {"Open project", true, [&](MainWindow& w) { bar(w, 5); }},
        {"Exit", true, [](MainWindow& w) { w.close(); }},
        {"Exit, unnamed", false, [](MainWindow& w) { w.close(); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::filesystem::create_directory(folder);
        JobList list;
        for (size_t at = 0; at < 2;) ASSERT_TRUE(list.add_file(a, at, false));
        if (r.named) {
            ASSERT_TRUE(list.write_control_list(ecl));
        }
        list.remove(1);
        list.set_modified(true);
        MainWindow w(list);
        w.show();
        const QString title = w.windowTitle();
        // The list's folder is gone before the save.
        std::filesystem::remove_all(folder);
        const size_t before = prompts->Shown().size();
        prompts->AnswerMsgBox(win::vbYes);
        if (!r.named) prompts->AnswerSave(ecl);
        prompts->AnswerMsgBox(win::vbOK);
        r.command(w);
        EXPECT_EQ(prompts->PendingAnswers(), 0u);
        EXPECT_TRUE(prompts->Unexpected().empty());
        const std::vector<win::testing::Prompt> shown = prompts->Shown();
        ASSERT_EQ(shown.size(), before + (r.named ? 2 : 3));
        EXPECT_EQ(shown.back().text.rfind("Can't save ecl file.\ncannot ", 0), 0u)
            << shown.back().text;
        EXPECT_EQ(list.size(), 1u);
        EXPECT_TRUE(list.modified());
        EXPECT_EQ(list.file_name(), r.named ? ecl : "");
        EXPECT_EQ(w.windowTitle(), title);
        EXPECT_TRUE(w.isVisible());
        list.set_modified(false);
    }
}

TEST_F(Window, DoubleClickingAJobEditsIt) {
    const std::string a = test::make_avi(box, "a.avi", 352, 288, "25", 0.2, 0);
    const std::string b = test::make_avi(box, "b.avi", 352, 288, "25", 0.2, 0);
    JobList list;
    MainWindow w(list);
    w.drop_paths({QString::fromStdString(a), QString::fromStdString(b)}, false);
    ASSERT_EQ(list.size(), 2u);
    list.set_modified(false);
    std::vector<std::string> edited;
    w.run_settings = [&](sources::job& j) {
        edited.push_back(j.first_clip->video_path);
        return 1;
    };
    w.show();
    QApplication::processEvents();
    QWidget* viewport = w.list_view()->viewport();
    const QPoint at = w.list_view()->visualItemRect(w.list_view()->topLevelItem(1)).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent e(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::LeftButton,
                      down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
    }
    EXPECT_EQ(edited, std::vector<std::string>{b});
    EXPECT_TRUE(list.modified());
}

// Cancel comes on at the first refresh, and the close box stops the run. The run is held at
// its end, so that the refresh comes first however fast the run is. A stop before the outputs
// are put in place keeps the old file: stopped. One that comes while they are put in place
// finds the job done: the new stream stands and the run is finished, the stop still ending
// the list.
TEST_F(Window, CancelIsEnabledAtTheFirstRefreshAndTheCloseBoxStops) {
    const std::string a = test::make_avi(box, "a.avi", 352, 288, "25", 1, 0);
    ASSERT_FALSE(a.empty());
    const std::string old = "old stream";
    using point = run_state::pass_end;
    const struct {
        const char* what;
        point at;
        run_outcome outcome;
        bool replaced;
    } rows[] = {
        {"before the outputs are put in place", point::deciding, run_outcome::stopped, false},
        {"while they are put in place", point::committing, run_outcome::finished, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        sources::test::write_file(box.file("a.mpv"), sources::test::Bytes(old.begin(), old.end()));
        JobList list;
        size_t at = 0;
        ASSERT_TRUE(list.add_file(a, at, false));
        sources::job& j = list.at(0);
        j.audio_out = 0;
        win::Mailbox mailbox;
        EncodeDialog* dialog = nullptr;
        std::mutex lock;
        std::condition_variable changed;
        bool closed = false, held = false;
        bool enabled_before = true, enabled_after = false;
        const auto close = [&] {
            enabled_after = dialog->cancel_button()->isEnabled();
            dialog->close();  // the close box
            std::lock_guard<std::mutex> g(lock);
            closed = true;
            changed.notify_all();
        };
        // The driver waits at the row's point until the close box was pressed.
        the_run().at_pass_end = [&](point p) {
            if (p != r.at) return;
            if (p == point::committing) mailbox.Post(close);
            std::unique_lock<std::mutex> g(lock);
            held = changed.wait_for(g, std::chrono::seconds(60), [&] { return closed; });
        };
        struct unhook {
            ~unhook() { the_run().at_pass_end = nullptr; }
        } unhooked;
        bool stopped = false;
        const run_outcome o = encode_dialog_run(j, &stopped, [&](EncodeRun& run) {
            dialog = new EncodeDialog(run);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            enabled_before = dialog->cancel_button()->isEnabled();
            if (r.at == point::deciding)
                QObject::connect(&run, &EncodeRun::refreshed, dialog, [&] {
                    if (!closed) close();
                });
            QObject::connect(&run, &EncodeRun::ended, dialog, [&] { dialog->deleteLater(); });
            dialog->show();
        });
        EXPECT_TRUE(held) << "the close box was never pressed";
        EXPECT_FALSE(enabled_before);
        EXPECT_TRUE(enabled_after);
        EXPECT_TRUE(stopped);
        EXPECT_EQ(o, r.outcome);
        // A finished job keeps the information file it made; a stopped one leaves none.
        EXPECT_EQ(files_in(box.path()), r.replaced
                                            ? (std::vector<std::string>{"a.avi", "a.mpv", "a.vaf"})
                                            : (std::vector<std::string>{"a.avi", "a.mpv"}));
        std::filesystem::remove(box.file("a.vaf"));
        const std::string now = read_all(box.file("a.mpv"));
        if (r.replaced) {
            EXPECT_GT(now.size(), 1000u);
            EXPECT_EQ(now.compare(0, 4, std::string("\0\0\1\xb3", 4)), 0);
        } else {
            EXPECT_EQ(now, old);
        }
    }
}

}  // namespace
}  // namespace vireosp

namespace vireosp {
namespace {

// A 100-frame video information file made by a batch run, opened as the
// Advanced VBR dialog opens it: parameters set, records checked.
void open_planning_file(Program& t, vireo_params& params) {
    ASSERT_FALSE(test::make_avi(t.box, "v.avi", 352, 288, "25", 4, 0).empty());
    set_template(1, "VAF", {{"Audio out", 0}});
    std::string out, err;
    ASSERT_EQ(t.vireosp("-tVAF v.avi -batch", &out, &err), 0) << out << err;
    vireo_params_default(&params);
    char text[VIREO_ERRTEXT_MAX] = "";
    int created = 0;
    ASSERT_EQ(vireo_set_params(text, &params), 0) << text;
    ASSERT_EQ(vinfo_open(text, &params, t.box.file("v.vaf").c_str(), 0, &created, 1), 0) << text;
}

TEST_F(Program, QuickRequestsCommitOnlyTheNewestPlan) {
    test::ensure_application();  // the planner's calls come through its queue
    auto params = std::make_unique<vireo_params>();
    ASSERT_NO_FATAL_FAILURE(open_planning_file(*this, *params));
    char text[VIREO_ERRTEXT_MAX] = "";
    ASSERT_EQ(vinfo_record_count(), 100);
    std::atomic<int> commits{0}, plans{0};
    plan_rates last{};
    std::mutex held;
    std::unique_lock<std::mutex> hold(held);
    {
        BitAllocPlanner planner;
        // The first plan waits until the second request is in.
        planner.before_plan = [&](const plan_rates&) {
            if (plans++ == 0) std::lock_guard<std::mutex> wait(held);
        };
        QObject::connect(
            &planner, &BitAllocPlanner::committed, &planner,
            [&](const stream_info& info, const plan_rates& r) {
                ++commits;
                last = r;
                EXPECT_EQ(info.frames, "100");
            },
            Qt::DirectConnection);
        planner.start();
        planner.request({15000, 5000, 25000, 30, 3});
        ASSERT_TRUE(test::deliver_until([&] { return plans.load() != 0; }));
        planner.request({10000, 5000, 25000, 30, 3});
        hold.unlock();
        // The commit reaches the planner's thread through its queue.
        ASSERT_TRUE(test::deliver_until([&] { return commits.load() != 0; }));
        planner.stop();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(commits.load(), 1);
    EXPECT_EQ(last.average, 10000);
    EXPECT_EQ(plans.load(), 2);
    vinfo_close(text);
}

TEST_F(Program, ARefusedPlanReportsItsReasonAndCommitsNothing) {
    test::ensure_application();  // the planner's calls come through its queue
    auto params = std::make_unique<vireo_params>();
    ASSERT_NO_FATAL_FAILURE(open_planning_file(*this, *params));
    char text[VIREO_ERRTEXT_MAX] = "";
    std::atomic<int> commits{0};
    std::mutex seen;
    QStringList statuses;
    {
        BitAllocPlanner planner;
        QObject::connect(
            &planner, &BitAllocPlanner::committed, &planner,
            [&](const stream_info&, const plan_rates&) { ++commits; }, Qt::DirectConnection);
        QObject::connect(
            &planner, &BitAllocPlanner::status, &planner,
            [&](const QString& t) {
                std::lock_guard<std::mutex> g(seen);
                statuses << t;
            },
            Qt::DirectConnection);
        planner.start();
        // A minimum above the maximum is refused by the planner library.
        planner.request({10000, 30000, 20000, 30, 3});
        ASSERT_TRUE(test::deliver_until([&] { return !planner.busy(); }));
        planner.stop();
        // Its calls were posted before it turned idle.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(commits.load(), 0);
    ASSERT_EQ(statuses.size(), 2) << statuses.join("|").toStdString();
    EXPECT_EQ(statuses[0], "Planning..");
    EXPECT_TRUE(statuses[1].contains("not allowed")) << statuses[1].toStdString();
    vinfo_close(text);
}

}  // namespace
}  // namespace vireosp

namespace vireosp {
namespace {

TEST_F(Window, JobsWithoutFramesAreRefused) {
    job_ptr j = make_job();
    prompts->AnswerMsgBox(win::vbOK);
    EXPECT_EQ(encode_dialog_run(*j, nullptr, nullptr), run_outcome::failed);
    EXPECT_EQ(prompts->Shown().back().text, "The job has no frames to encode.");
}

// In the window, a multipass job whose files list grew after its analysis, with "Use existing
// file": the run's warning says so and no pass starts; "Create new file" gives every frame.
TEST_F(Window, AMultipassJobWhoseFilesListGrewIsAWarning) {
    const std::string a = test::make_avi(box, "clipA.avi", 352, 288, "25", 3, 44100);
    const std::string m = test::make_avi(box, "mandel.avi", 352, 288, "25", 4, 44100);
    JobList list;
    size_t at = 0;
    ASSERT_TRUE(list.add_file(a, at, false));
    sources::job& j = list.at(0);
    j.settings.video_type = sources::mode::kMultipassVbr;
    j.settings.vbr_pass = 1;
    j.settings.flags |= sources::flag::kCreateNewVaf;
    ASSERT_EQ(encode_dialog_run(j, nullptr, nullptr), run_outcome::finished);
    ASSERT_EQ(test::frames_of(j.output_file), 75);
    const std::string stream = read_all(j.output_file), audio = read_all(j.audio_file);
    {
        ClipList clips(j);
        ASSERT_TRUE(clips.add_file(m));
        clips.commit(j);
    }
    j.settings.flags &= ~sources::flag::kCreateNewVaf;
    const size_t before = prompts->Shown().size();
    prompts->AnswerMsgBox(win::vbOK);
    EXPECT_EQ(encode_dialog_run(j, nullptr, nullptr), run_outcome::failed);
    ASSERT_EQ(prompts->Shown().size(), before + 1);
    const win::testing::Prompt shown = prompts->Shown().back();
    EXPECT_NE(shown.text.find("was made from 75 frames of clipA.avi"), std::string::npos)
        << shown.text;
    EXPECT_NE(shown.text.find("the job encodes 175 frames of clipA.avi, mandel.avi"),
              std::string::npos)
        << shown.text;
    EXPECT_EQ(shown.style & 0x70, win::vbExclamation);
    EXPECT_TRUE(read_all(j.output_file) == stream);
    EXPECT_TRUE(read_all(j.audio_file) == audio);

    j.settings.flags |= sources::flag::kCreateNewVaf;
    ASSERT_EQ(encode_dialog_run(j, nullptr, nullptr), run_outcome::finished);
    EXPECT_EQ(test::frames_of(j.output_file), 175);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// A WAV or AIFF file that cannot be made is a warning that names the user's file, never the
// new file beside it.
TEST_F(Window, AnAudioFileThatCannotBeMadeIsAWarningNamingIt) {
    const std::string a = test::make_avi(box, "a.avi", 352, 288, "25", 0.4, 48000);
    for (const uint32_t mode : {2u, 3u}) {
        SCOPED_TRACE(mode);
        JobList list;
        size_t at = 0;
        ASSERT_TRUE(list.add_file(a, at, false));
        sources::job& j = list.at(0);
        j.audio.audio_mode = mode;
        j.audio_out = 1;
        j.video_out = j.vaf_out = 0;
        j.audio_file = box.file(mode == 2 ? "gone/a.wav" : "gone/a.aif");
        prompts->AnswerMsgBox(win::vbOK);
        EXPECT_EQ(encode_dialog_run(j, nullptr, nullptr), run_outcome::failed);
        const win::testing::Prompt shown = prompts->Shown().back();
        EXPECT_EQ(shown.text,
                  "CreateFile : cannot write " + j.audio_file + ": No such file or directory");
        EXPECT_EQ(shown.style & 0x70, win::vbExclamation);
    }
}

// OK on the Option sheet over a store that cannot be written: one box says so, not one for
// each page, and every page's choice holds for this run.
TEST_F(Window, OneBoxForAStoreThatCannotBeWritten) {
    test::TempDir other;
    ASSERT_TRUE(win::MakeFolder(other.file("config")));
    ASSERT_TRUE(outfile::WriteWhole(other.file("config/registry"), "in the way"));
    win::SetSettingsRoot(other.file("config"));
    prompts->AnswerMsgBox(win::vbOK);
    const size_t before = prompts->Shown().size();
    QTimer::singleShot(0, [] {
        auto* sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        sheet->findChild<QLineEdit*>("1201")->setText("m2x");
        sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    show_option_sheet(nullptr, 1);
    win::SetSettingsRoot(box.file("config"));
    const std::vector<win::testing::Prompt> shown = prompts->Shown();
    ASSERT_EQ(shown.size(), before + 1);
    EXPECT_EQ(shown.back().text.rfind("RegCreateKeyEx : ", 0), 0u) << shown.back().text;
    EXPECT_TRUE(prompts->Unexpected().empty());
    EXPECT_EQ(settings().video2ext, "m2x");
}

TEST_F(Window, ExtensionsPageStoresTheNineValues) {
    ExtensionsPage page;
    int changes = 0;
    QObject::connect(&page, &ExtensionsPage::changed, [&] { ++changes; });
    ASSERT_NE(page.edit(1201), nullptr);
    EXPECT_EQ(page.edit(1201)->maxLength(), 7);
    page.edit(1201)->setText("m2v");
    page.edit(1056)->setText("");
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(page.edit(1201), &out);
    page.edit(1019)->setText("dat");
    QApplication::sendEvent(page.edit(1019), &out);  // the Video CD boxes do not notify
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(page.apply());
    read_program_settings();
    EXPECT_EQ(settings().video2ext, "m2v");
    EXPECT_EQ(settings().eclext, "");
    EXPECT_EQ(settings().vcdext, "dat");
}

}  // namespace
}  // namespace vireosp

namespace vireosp {
namespace {

TEST_F(Window, JapaneseTexts) {
    QTranslator* japanese = install_translation(*QCoreApplication::instance(), true);
    ASSERT_NE(japanese, nullptr);
    JobList list;
    MainWindow w(list);
    EXPECT_EQ(w.menuBar()->actions().at(0)->text(), QString("ファイル(&F)"));
    EXPECT_EQ(w.list_view()->headerItem()->text(0), QString("タイトル"));
    EXPECT_EQ(list.window_title(), "Vireo Studio -- 無題");
    prompts->AnswerMsgBox(win::vbOK);
    EXPECT_FALSE(list.read_control_list(box.file("missing.ecl")));
    EXPECT_EQ(prompts->Shown().back().text, "ECL ファイルを開けません。\ncannot open " +
                                                box.file("missing.ecl") +
                                                ": No such file or directory");
    QCoreApplication::removeTranslator(japanese);
    EXPECT_EQ(list.window_title(), "Vireo Studio -- noname");
}

}  // namespace
}  // namespace vireosp
