// How a pass ends where its outputs cannot take what it writes: a pipe whose reader holds it
// without reading ends at the user's stop (the window's Cancel, Escape and close box, the
// uncompressed audio's Cancel, a signal to a batch run) with the window answering meanwhile;
// a pass that fails on a full disk, or with no inode left, names every output that kept its
// old content.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <com/testing/RunProgram.h>
#include <outfile/BrokenPipe.h>
#include <outfile/Output.h>
#include <win/testing/ScriptedPrompt.h>
#include <win/testing/SmallDisk.h>
#include "OffscreenWindow.h"
#include "vireo/sources/FrameRing.h"
#include "vireosp/model/JobList.h"
#include "vireosp/model/PcmWriter.h"
#include "vireosp/model/Settings.h"
#include "vireosp/run/EncodeRun.h"
#include "vireosp/run/RunState.h"
#include "vireosp/testing/AppTest.h"
#include "vireosp/ui/EncodeDialog.h"
#include "win/Prompt.h"

namespace vireosp {
namespace {

using test::read_all;

// The reading end of a FIFO, held open without reading, as a paused player holds it.
class held_reader {
public:
    explicit held_reader(const std::string& fifo) {
        if (::mkfifo(fifo.c_str(), 0600) != 0) return;
        fd_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ >= 0) probe_ = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~held_reader() { let_go(); }
    bool holds() const { return fd_ >= 0 && probe_ >= 0; }
    // The pipe takes nothing more: its writer waits for the reader.
    bool full() const {
        pollfd p{probe_, POLLOUT, 0};
        return fd_ >= 0 && ::poll(&p, 1, 0) == 0;
    }
    // The reader goes: a writer still waiting is told the pipe's end.
    void let_go() {
        for (std::atomic<int>* fd : {&fd_, &probe_})
            if (const int was = fd->exchange(-1); was >= 0) ::close(was);
    }

private:
    std::atomic<int> fd_{-1};
    std::atomic<int> probe_{-1};  // a write end of the test's own: whether the pipe takes more
};

// About two minutes of 50 ms rounds: far beyond any pass that ends at its stop.
constexpr int kRounds = 2400;

// Lets the reader go after kRounds, on a thread of its own, so that a pass deaf to its stop
// (or a window that never offers it) fails the test instead of hanging it.
class watchdog {
public:
    explicit watchdog(held_reader& reader)
        : thread_([this, &reader] {
              for (int i = 0; i < kRounds && !done_; ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
              if (!done_) {
                  fired_ = true;
                  reader.let_go();
              }
          }) {}
    ~watchdog() { stop(); }
    // The pass ended: true when only the reader's going ended it.
    bool stop() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
        return fired_;
    }

private:
    std::atomic<bool> done_{false}, fired_{false};
    std::thread thread_;
};

std::vector<std::string> staged_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (auto& f : std::filesystem::directory_iterator(folder)) {
        const std::string name = f.path().filename().string();
        if (name.rfind(outfile::kStagedPrefix, 0) == 0) names.push_back(name);
    }
    return names;
}

// `file` added to `list` as the window adds a file dropped on it.
bool add(JobList& list, const std::string& file) {
    size_t at = 0;
    return list.add_file(file, at, false);
}

bool is_fifo(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

struct PassEnd : test::OffscreenWindow {
    static void SetUpTestSuite() {
        OffscreenWindow::SetUpTestSuite();
        // As the program: a reader that goes fails the write instead of ending the tests.
        outfile::FailWritesToClosedPipes();
    }
    PassEnd() {
        // Every box is answered, so that one shown where none should be is a failure to read.
        for (int i = 0; i < 50; ++i) prompts->AnswerMsgBox(win::vbOK);
    }

    // The texts of the boxes shown, from the `from`th on.
    std::vector<std::string> boxes(size_t from = 0) const {
        std::vector<std::string> texts;
        const std::vector<win::testing::Prompt> shown = prompts->Shown();
        for (size_t i = from; i < shown.size(); ++i) texts.push_back(shown[i].text);
        return texts;
    }
};

// A stream into a pipe held without reading: once the pipe is full and the writer waits, the
// user's stop (Cancel, Escape, the close box) ends the pass while the reader still holds it,
// the window answering all along. The run is stopped, with no box: the pass's outputs are
// handled as any stopped pass's, and the pipe stays a pipe.
TEST_F(PassEnd, AStreamPipeHeldWithoutReadingEndsAtTheUsersStop) {
    const std::string a = test::make_avi(box, "a.avi", 720, 576, "25", 20, 0, "mjpeg -q:v 3");
    ASSERT_FALSE(a.empty());
    const struct {
        const char* what;
        std::function<void(EncodeDialog&)> stop;
    } rows[] = {
        {"Cancel", [](EncodeDialog& d) { d.cancel_button()->click(); }},
        {"Escape",
         [](EncodeDialog& d) {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(&d, &press);
         }},
        {"the close box", [](EncodeDialog& d) { d.close(); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string fifo = box.file(std::string("held ") + r.what + ".mpv");
        held_reader reader(fifo);
        ASSERT_TRUE(reader.holds());
        JobList list;
        ASSERT_TRUE(add(list, a));
        sources::job& j = list.at(0);
        j.audio_out = 0;
        j.output_file = fifo;
        bool stopped = false, asked = false;
        int rounds_held = 0;
        watchdog dog(reader);
        const run_outcome o = encode_dialog_run(j, &stopped, [&](EncodeRun& run) {
            auto* d = new EncodeDialog(run);
            d->setAttribute(Qt::WA_DeleteOnClose);
            auto* timer = new QTimer(d);
            QObject::connect(timer, &QTimer::timeout, d, [&, d] {
                // The window's own round comes while the writer waits: it answers.
                if (reader.full()) ++rounds_held;
                if (!asked && run.cancel_enabled() && reader.full()) {
                    asked = true;
                    r.stop(*d);
                }
            });
            QObject::connect(&run, &EncodeRun::ended, d, [d] { d->deleteLater(); });
            timer->start(50);
            d->show();
        });
        const bool let_go = dog.stop();
        EXPECT_TRUE(asked) << "the pipe never filled, or Cancel never came on";
        EXPECT_FALSE(let_go) << "the pass ended only when the reader went";
        EXPECT_GT(rounds_held, 0);
        EXPECT_EQ(o, run_outcome::stopped);
        EXPECT_TRUE(stopped);
        EXPECT_EQ(boxes(), std::vector<std::string>{});
        EXPECT_TRUE(is_fifo(fifo));
        EXPECT_EQ(staged_in(box.path()), std::vector<std::string>{});
    }
}

// The uncompressed audio file written on the interface thread into a pipe held without
// reading: its window's Cancel comes through while the pipe is full and ends the output, a
// cancel and not a failure.
TEST_F(PassEnd, AnUncompressedAudioPipeHeldWithoutReadingEndsAtItsCancel) {
    const std::string a = test::make_avi(box, "s.avi", 352, 288, "25", 20, 48000);
    ASSERT_FALSE(a.empty());
    for (const int kind : {2, 3}) {
        SCOPED_TRACE(kind == 2 ? "WAV" : "AIFF");
        const std::string fifo = box.file(kind == 2 ? "held.wav" : "held.aif");
        held_reader reader(fifo);
        ASSERT_TRUE(reader.holds());
        JobList list;
        ASSERT_TRUE(add(list, a));
        sources::job& j = list.at(0);
        j.video_out = j.vaf_out = 0;
        j.audio_out = 1;
        j.audio.audio_mode = kind;
        j.audio_file = fifo;
        bool cancelled = false;
        watchdog dog(reader);
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { cancelled = cancelled || reader.full(); });
        timer.start(50);
        pcm_progress pcm;
        pcm.step = [&](uint32_t) {
            QCoreApplication::processEvents();
            return cancelled;
        };
        bool stopped = false;
        const run_outcome o = encode_dialog_run(j, &stopped, nullptr, &pcm);
        timer.stop();
        const bool let_go = dog.stop();
        EXPECT_TRUE(cancelled) << "the pipe never filled, or the window never answered";
        EXPECT_FALSE(let_go) << "the output ended only when the reader went";
        EXPECT_EQ(o, run_outcome::finished);
        EXPECT_EQ(boxes(), std::vector<std::string>{});
        EXPECT_TRUE(is_fifo(fifo));
    }
}

// A batch run whose stream is a pipe held without reading ends on SIGINT and on SIGTERM
// while the reader still holds it: "stopped by the user", exit status 1, no word of a failed
// write, the pipe still a pipe and no staged file left.
TEST_F(PassEnd, ABatchRunIntoAHeldPipeEndsOnASignal) {
    ASSERT_FALSE(test::make_avi(box, "b.avi", 720, 576, "25", 20, 0, "mjpeg -q:v 3").empty());
    for (const int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        const std::string fifo = box.file("b.mpv");
        std::filesystem::remove(fifo);
        held_reader reader(fifo);
        ASSERT_TRUE(reader.holds());
        const std::string out = box.file("out.txt"), err = box.file("err.txt");
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::setenv("ZINTRA_CONFIG_DIR", box.file("config").c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            if (::chdir(box.path().c_str()) != 0) _exit(127);
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
                      e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) _exit(127);
            const std::string program = test::program();
            ::execl(program.c_str(), program.c_str(), "-batch", "b.avi",
                    static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < kRounds && !reader.full(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(reader.full()) << "the pipe never filled: " << read_all(out);
        ::kill(pid, sig);
        int status = 0;
        bool ended = false;
        for (int i = 0; i < kRounds && !(ended = ::waitpid(pid, &status, WNOHANG) == pid); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!ended) {
            reader.let_go();
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        ASSERT_TRUE(ended) << "the run went on after the signal: " << read_all(out);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const std::string said = read_all(err);
        EXPECT_NE(said.find("Stopped by the user during job 1 of 1 ("), std::string::npos) << said;
        EXPECT_EQ(said.find("Vireo Studio: vireo encoding failed"), std::string::npos) << said;
        EXPECT_EQ(said.find("fexp_close() failed"), std::string::npos) << said;
        // Nor the core's word of the write given up, nor the run's log of it.
        EXPECT_EQ(said.find("***ERROR***"), std::string::npos) << said;
        EXPECT_EQ(read_all(out).find("vireo encoding failed"), std::string::npos) << read_all(out);
        EXPECT_TRUE(is_fifo(fifo));
        EXPECT_EQ(staged_in(box.path()), std::vector<std::string>{});
    }
}

// A stream into a pipe whose reader goes: both boxes of the failed pass (the core's and the
// close's) say so in the output's words, not as the system's broken pipe.
TEST_F(PassEnd, APipeWhoseReaderWentIsSaidInTheOutputsWords) {
    const std::string a = test::make_avi(box, "a.avi", 720, 576, "25", 20, 0, "mjpeg -q:v 3");
    ASSERT_FALSE(a.empty());
    const std::string fifo = box.file("gone.mpv");
    held_reader reader(fifo);
    ASSERT_TRUE(reader.holds());
    JobList list;
    ASSERT_TRUE(add(list, a));
    sources::job& j = list.at(0);
    j.audio_out = 0;
    j.output_file = fifo;
    watchdog dog(reader);
    QTimer timer;
    // The reader goes once the writer waits for it.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (reader.full()) reader.let_go();
    });
    timer.start(20);
    bool stopped = false;
    EXPECT_EQ(encode_dialog_run(j, &stopped, nullptr), run_outcome::failed);
    timer.stop();
    dog.stop();
    const std::vector<std::string> said = boxes();
    ASSERT_EQ(said.size(), 2u);
    const std::string words = "*** Could not write to the file <" + fifo +
                              "> ***\nthe program reading this pipe stopped reading\n";
    EXPECT_EQ(said[0].rfind("vireo encoding failed: " + words, 0), 0u) << said[0];
    EXPECT_EQ(said[1].rfind("fexp_close() failed: " + words, 0), 0u) << said[1];
    EXPECT_TRUE(is_fifo(fifo));
}

// A stream written over a file with a second link, on a disk that holds the new stream once
// but not a second time for its copy-in: the words say that the file is written in place, why,
// and how much the disk had and needed; every output keeps its old content, the information
// file too (put in place after the stream), and each is named.
TEST_F(PassEnd, AFileWrittenInPlaceWithoutRoomForItsCopyInSaysWhyAndKeepsEveryOldFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    const std::string a = test::make_avi(box, "m.avi", 352, 288, "25", 8, 48000, "mjpeg -q:v 3");
    ASSERT_FALSE(a.empty());
    const auto job_into = [&](JobList& list, const std::string& folder) -> sources::job& {
        EXPECT_TRUE(add(list, a));
        sources::job& j = list.at(0);
        j.vaf_out = 1;
        j.audio_out = 1;
        j.vaf_file = folder + "/m.vaf";
        j.output_file = folder + "/m.mpv";
        j.audio_file = folder + "/m.mpa";
        return j;
    };
    // The outputs' sizes, from a run beside the source.
    uint64_t sizes = 0, stream = 0;
    {
        JobList list;
        sources::job& j = job_into(list, box.path().string());
        bool stopped = false;
        ASSERT_EQ(encode_dialog_run(j, &stopped, nullptr), run_outcome::finished);
        for (const std::string* f : {&j.vaf_file, &j.output_file, &j.audio_file})
            sizes += std::filesystem::file_size(*f);
        stream = std::filesystem::file_size(j.output_file);
    }
    const std::string folder = box.file("small");
    std::filesystem::create_directories(folder);
    std::shared_ptr<void> undo;
    const std::string skip = win::testing::MountSmallDisk(folder, "32m", undo);
    ASSERT_TRUE(skip.empty()) << skip;
    JobList list;
    sources::job& j = job_into(list, folder);
    const std::vector<std::string> outputs = {j.vaf_file, j.output_file, j.audio_file};
    std::vector<std::string> olds;
    for (const std::string& f : outputs) {
        olds.push_back(f == j.output_file ? std::string(65536, 'o') : "old " + f);
        sources::test::write_file(f, sources::test::Bytes(olds.back().begin(), olds.back().end()));
    }
    std::filesystem::create_hard_link(j.output_file, folder + "/m-link.mpv");
    // Room for every new file once, and for what the writers reserve ahead while they write:
    // not for the stream twice.
    win::testing::LeaveFree(folder, sizes + (3u << 20));
    ASSERT_GT(stream, 4u << 20);
    const size_t before = prompts->Shown().size();
    bool stopped = false;
    EXPECT_EQ(encode_dialog_run(j, &stopped, nullptr), run_outcome::failed);
    const std::vector<std::string> said = boxes(before);
    ASSERT_EQ(said.size(), 1u);
    const std::string& text = said[0];
    EXPECT_EQ(text.rfind("fexp_close() failed: *** Could not write the file in place <" +
                             j.output_file + "> ***\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("the file is written in place, so its disk must hold its new size a "
                        "second time ("),
              std::string::npos)
        << text;
    // What the disk had and needed, as the routine says them: less free than needed.
    const std::regex room(
        R"(\(([0-9.]+) (bytes|KB|MB|GB) free, ([0-9.]+) (bytes|KB|MB|GB) needed\))");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, room)) << text;
    const auto bytes = [](const std::string& n, const std::string& unit) {
        const double scale = unit == "GB"   ? 0x1p30
                             : unit == "MB" ? 0x1p20
                             : unit == "KB" ? 0x1p10
                                            : 1;
        return std::stod(n) * scale;
    };
    EXPECT_LT(bytes(m[1], m[2]), bytes(m[3], m[4])) << text;
    std::string kept = "\n\nThese files keep their old content:";
    for (const std::string& f : outputs) kept += "\n" + f;
    EXPECT_TRUE(text.size() >= kept.size() &&
                text.compare(text.size() - kept.size(), kept.size(), kept) == 0)
        << text;
    for (size_t i = 0; i < outputs.size(); ++i) EXPECT_TRUE(read_all(outputs[i]) == olds[i]);
    EXPECT_TRUE(read_all(folder + "/m-link.mpv") == olds[1]);
    EXPECT_EQ(staged_in(folder), std::vector<std::string>{});
}

// A pass that fails on a file system with no room (the stream and the audio fail while they
// are written) or with no inode (the information file cannot be staged before anything is
// written) names every output that kept its old content, as a failed rename does, and each of
// them holds it.
TEST_F(PassEnd, AFailedPassNamesEveryOutputThatKeptItsOldContent) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    const std::string a =
        test::make_avi(box, "long.avi", 720, 576, "25", 12, 48000, "mjpeg -q:v 3");
    ASSERT_FALSE(a.empty());
    const struct {
        const char* what;
        const char* options;
        bool inodes;
        const char* failing;  // the words of the failure that the pass says
    } rows[] = {
        {"no room", "3m", false, "No space left on device"},
        {"no inode", "3m,nr_inodes=8", true, "The video information file "},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string folder = box.file(std::string("small ") + r.what);
        std::filesystem::create_directories(folder);
        std::shared_ptr<void> undo;
        const std::string skip = win::testing::MountSmallDisk(folder, r.options, undo);
        ASSERT_TRUE(skip.empty()) << skip;
        const std::vector<std::string> outputs = {folder + "/long.vaf", folder + "/long.mpv",
                                                  folder + "/long.mpa"};
        for (const std::string& f : outputs) {
            const std::string old = "old " + f;
            sources::test::write_file(f, sources::test::Bytes(old.begin(), old.end()));
        }
        // Room for the staged files' first bytes, not for the streams.
        if (r.inodes) win::testing::FillInodes(folder);
        win::testing::LeaveFree(folder, 400 * 1024);
        JobList list;
        ASSERT_TRUE(add(list, a));
        sources::job& j = list.at(0);
        j.vaf_out = 1;
        j.audio_out = 1;
        j.vaf_file = outputs[0];
        j.output_file = outputs[1];
        j.audio_file = outputs[2];
        const size_t before = prompts->Shown().size();
        bool stopped = false;
        EXPECT_EQ(encode_dialog_run(j, &stopped, nullptr), run_outcome::failed);
        const std::vector<std::string> said = boxes(before);
        ASSERT_FALSE(said.empty());
        std::string kept = "\n\nThese files keep their old content:";
        for (const std::string& f : outputs) kept += "\n" + f;
        // The last box of the pass ends with the outputs, the failure among its boxes.
        const std::string& last = said.back();
        EXPECT_TRUE(last.size() >= kept.size() &&
                    last.compare(last.size() - kept.size(), kept.size(), kept) == 0)
            << last;
        std::string all;
        for (const std::string& s : said) all += s + "\n";
        EXPECT_NE(all.find(r.failing), std::string::npos) << all;
        for (const std::string& f : outputs) EXPECT_EQ(read_all(f), "old " + f) << f;
        EXPECT_EQ(staged_in(folder), std::vector<std::string>{});
    }
}

// A later pass of a multipass job that fails names no output of the passes before it: the
// audio the first pass wrote holds its new content, and the second stream was never there.
TEST_F(PassEnd, ALaterPassThatFailsNamesNoOutputOfTheFirst) {
    const std::string a = test::make_avi(box, "m.avi", 352, 288, "25", 2, 48000);
    ASSERT_FALSE(a.empty());
    JobList list;
    ASSERT_TRUE(add(list, a));
    sources::job& j = list.at(0);
    j.settings.video_type = sources::mode::kMultipassVbr;
    j.settings.vbr_pass = 2;
    j.audio_out = 1;
    j.audio.audio_mode = 0;
    j.output_file = box.file("m.mpv");
    j.output_file2 = box.file("no folder/m2.mpv");
    j.audio_file = box.file("m.mpa");
    j.vaf_file = box.file("m.vaf");
    const std::string old = "old audio";
    sources::test::write_file(j.audio_file, sources::test::Bytes(old.begin(), old.end()));
    bool stopped = false;
    EXPECT_EQ(encode_dialog_run(j, &stopped, nullptr), run_outcome::failed);
    const std::vector<std::string> said = boxes();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("fexp_open() failed"), std::string::npos) << said[0];
    EXPECT_EQ(said[0].find("old content"), std::string::npos) << said[0];
    EXPECT_GT(read_all(j.audio_file).size(), old.size());
}

}  // namespace
}  // namespace vireosp
