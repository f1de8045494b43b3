#include "vireo/fexp/FileWriter.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <future>
#include <utility>
#include <vector>

#include "vireosp/testing/AppTest.h"

#include <outfile/testing/NameKinds.h>

namespace vireosp {
namespace {

using test::read_all;
using test::TempDir;

struct Writer : ::testing::TestWithParam<bool> {
    TempDir dir;
    char text[VIREO_ERRTEXT_MAX] = "";
    fexp::writer* w = nullptr;
    // Small sizes, so that a few commits cross the ring's end.
    void SetUp() override {
        fexp::choose_writer_set(GetParam());
        w = fexp::fexp_thr_create(8192, 16384, 32768, 0);
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override {
        fexp::fexp_thr_delete(w);
        fexp::choose_writer_set(true);
    }
    // Commits `total` bytes counting up from 0 in steps of `step`.
    std::string write(size_t total, size_t step) {
        std::string expected;
        for (size_t done = 0; done < total;) {
            const size_t n = std::min(step, total - done);
            auto* p = static_cast<uint8_t*>(fexp_get_buffer(w, text, int(n)));
            EXPECT_NE(p, nullptr) << text;
            if (p == nullptr) break;
            for (size_t i = 0; i < n; ++i) p[i] = uint8_t((done + i) * 7 + (done + i) / 251);
            EXPECT_EQ(fexp_commit(w, text, int(n)), 0) << text;
            for (size_t i = 0; i < n; ++i)
                expected += char(uint8_t((done + i) * 7 + (done + i) / 251));
            done += n;
        }
        return expected;
    }
    size_t files_in_dir() const {
        size_t n = 0;
        for (auto& e : std::filesystem::directory_iterator(dir.path())) n += e.is_regular_file();
        return n;
    }
};

TEST_P(Writer, FileHoldsExactlyWhatWasCommitted) {
    struct {
        size_t total, step;
    } cases[] = {{0, 1}, {100, 100}, {8191, 1000}, {100000, 7000}, {200000, 16384}};
    for (const auto& c : cases) {
        const std::string path = dir.file("out.mpg");
        ASSERT_EQ(fexp::fexp_open(w, text, path.c_str(), 0), 0) << text;
        const std::string expected = write(c.total, c.step);
        ASSERT_EQ(fexp::fexp_close(w, text), 0) << text;
        ASSERT_EQ(fexp::fexp_finish(w, text, true), 0) << text;
        EXPECT_EQ(read_all(path), expected) << c.total << " bytes in steps of " << c.step;
        EXPECT_EQ(files_in_dir(), 1u);
    }
}

TEST_P(Writer, CommitLengthsOutsideTheBufferAreRefused) {
    ASSERT_EQ(fexp::fexp_open(w, text, dir.file("x").c_str(), 0), 0);
    EXPECT_EQ(fexp_commit(w, text, 0), 0);
    EXPECT_EQ(fexp_commit(w, text, -1), -1);
    EXPECT_STREQ(text, "File commit length -1 is negative");
    EXPECT_EQ(fexp_commit(w, text, 16385), -1);
    EXPECT_STREQ(text, "File commit length 16385 is overflow");
    EXPECT_EQ(fexp_get_buffer(w, text, 16385), nullptr);
    EXPECT_STREQ(text, "File commit length 16385 is overflow");
    // The refusals leave the writer usable.
    const std::string expected = write(5000, 5000);
    ASSERT_EQ(fexp::fexp_close(w, text), 0) << text;
    ASSERT_EQ(fexp::fexp_finish(w, text, true), 0);
    EXPECT_EQ(read_all(dir.file("x")), expected);
}

TEST_P(Writer, StoppedPassLeavesTheFolderAsItWas) {
    const std::string old_path = dir.file("old.mpg"), new_path = dir.file("new.mpg");
    sources::test::write_file(old_path, {'o', 'l', 'd'});
    for (const std::string& path : {old_path, new_path}) {
        ASSERT_EQ(fexp::fexp_open(w, text, path.c_str(), 0), 0);
        write(20000, 3000);
        fexp::fexp_close(w, text);
        ASSERT_EQ(fexp::fexp_finish(w, text, false), 0);
    }
    EXPECT_EQ(read_all(old_path), "old");
    EXPECT_FALSE(std::filesystem::exists(new_path));
    EXPECT_EQ(files_in_dir(), 1u);
}

TEST_P(Writer, WriteFailureIsKeptAndReportedAndTheOldFileSurvives) {
    const std::string path = dir.file("full.mpg");
    sources::test::write_file(path, sources::test::Bytes(100, 'x'));
    // Files may not grow beyond 64 KiB: writes fail with EFBIG.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 65536;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ASSERT_EQ(fexp::fexp_open(w, text, path.c_str(), 0), 0);
    bool failed = false;
    for (int i = 0; i < 200 && !failed; ++i) {
        void* p = fexp_get_buffer(w, text, 4096);
        if (p == nullptr || fexp_commit(w, text, 4096) != 0) failed = true;
    }
    EXPECT_TRUE(failed);
    EXPECT_NE(std::string(text).find("File too large"), std::string::npos) << text;
    // Every later request gets the stored text.
    EXPECT_EQ(fexp_get_buffer(w, text, 10), nullptr);
    EXPECT_NE(std::string(text).find("*** Could not write to the file <" + path + "> ***"),
              std::string::npos)
        << text;
    EXPECT_EQ(fexp::fexp_close(w, text), -1);
    EXPECT_NE(std::string(text).find("File too large"), std::string::npos) << text;
    EXPECT_EQ(fexp::fexp_finish(w, text, false), 0);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(read_all(path), std::string(100, 'x'));
    EXPECT_EQ(files_in_dir(), 1u);
    // A new file after the failure works again.
    ASSERT_EQ(fexp::fexp_open(w, text, path.c_str(), 0), 0);
    const std::string expected = write(3000, 3000);
    ASSERT_EQ(fexp::fexp_close(w, text), 0);
    ASSERT_EQ(fexp::fexp_finish(w, text, true), 0);
    EXPECT_EQ(read_all(path), expected);
}

// A name that leads to something is opened, one that leads to nothing created: the words say
// which, and a socket (standard output handed over as one) is said to be one.
TEST_P(Writer, OpenOfAFolderFailsAndTheWriterStaysReady) {
    EXPECT_EQ(fexp::fexp_open(w, text, dir.path().c_str(), 0), -1);
    EXPECT_NE(std::string(text).find("Could not open the file"), std::string::npos) << text;
    EXPECT_EQ(fexp::fexp_open(w, text, dir.file("missing/x.mpg").c_str(), 0), -1);
    EXPECT_NE(std::string(text).find("*** Could not create the file <" + dir.file("missing/x.mpg")),
              std::string::npos)
        << text;
    EXPECT_NE(std::string(text).find("No such file or directory"), std::string::npos) << text;
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    const std::string socket = "/proc/self/fd/" + std::to_string(pair[0]);
    EXPECT_EQ(fexp::fexp_open(w, text, socket.c_str(), 0), -1);
    ::close(pair[0]);
    ::close(pair[1]);
    EXPECT_NE(std::string(text).find("*** Could not open the file <" + socket +
                                     "> ***\nit is a socket, which cannot be opened by its name"),
              std::string::npos)
        << text;
    ASSERT_EQ(fexp::fexp_open(w, text, dir.file("ok").c_str(), 0), 0);
    EXPECT_EQ(fexp::fexp_close(w, text), 0);
    EXPECT_EQ(fexp::fexp_finish(w, text, true), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.file("ok")));
}

// Every name the system allows takes its new file beside it, and a target that is a link
// keeps leading to the new stream, which replaces the file behind it in its own folder.
TEST_P(Writer, LongNamesAndLinksAreWrittenWhole) {
    for (size_t length : {240u, 250u, 255u}) {
        SCOPED_TRACE(length);
        const std::string path = dir.file(std::string(length - 4, 'v') + ".mpv");
        ASSERT_EQ(fexp::fexp_open(w, text, path.c_str(), 0), 0) << text;
        const std::string expected = write(10000, 3000);
        ASSERT_EQ(fexp::fexp_close(w, text), 0) << text;
        ASSERT_EQ(fexp::fexp_finish(w, text, true), 0) << text;
        EXPECT_EQ(read_all(path), expected);
        std::filesystem::remove(path);
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
    std::filesystem::create_directory(dir.file("real"));
    sources::test::write_file(dir.file("real/out.mpv"), {'o', 'l', 'd'});
    std::filesystem::create_symlink("real/out.mpv", dir.file("out.mpv"));
    ASSERT_EQ(fexp::fexp_open(w, text, dir.file("out.mpv").c_str(), 0), 0) << text;
    const std::string expected = write(5000, 1000);
    ASSERT_EQ(fexp::fexp_close(w, text), 0) << text;
    ASSERT_EQ(fexp::fexp_finish(w, text, true), 0) << text;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("out.mpv")));
    EXPECT_EQ(read_all(dir.file("real/out.mpv")), expected);
    EXPECT_EQ(files_in_dir(), 1u);  // the link, and nothing left beside it
}

// Every kind of name a stream may be given (the program's and the plug-in's streams go
// through this writer): a pipe gets the stream, a device stays a device, a file keeps its mode
// and owner, a name the user may not open is refused with the system's reason.
TEST_P(Writer, EveryKindOfNameGetsTheStreamAsItsKindAllows) {
    const bool overlapped = GetParam();
    outfile::testing::EveryKind([&](const std::string& name, std::string& error) {
        // A writer of the child's own: the parent's thread does not cross the fork.
        fexp::choose_writer_set(overlapped);
        fexp::writer* own = fexp::fexp_thr_create(8192, 16384, 32768, 0);
        char said[VIREO_ERRTEXT_MAX] = "";
        bool ok = fexp::fexp_open(own, said, name.c_str(), 0) == 0;
        for (int i = 0; ok && i < 10; ++i) {
            auto* p = static_cast<uint8_t*>(fexp_get_buffer(own, said, 5000));
            ok = p != nullptr;
            if (ok) std::memset(p, 'a' + i, 5000);
            ok = ok && fexp_commit(own, said, 5000) == 0;
        }
        ok = ok && fexp::fexp_close(own, said) == 0 && fexp::fexp_finish(own, said, true) == 0;
        error = said;
        fexp::fexp_thr_delete(own);
        return ok;
    });
}

// A pipe whose reader holds it without reading: the writer's waiter is asked on whichever
// thread waits (the writer's own, or the producer's with the plain set), and its stop gives the
// file up as a failed write, with the producer and the close coming back; while it does not
// stop, a reader that comes to read later gets the whole stream.
TEST_P(Writer, AHeldPipeWaitsOnlyAsLongAsTheWaiterLets) {
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "read later");
        const std::string fifo = dir.file(stop ? "held.mpv" : "late.mpv");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        std::atomic<int> asked{0};
        std::atomic<bool> stopping{false};
        // The name is kept before the count says it was asked, under a lock,
        // since the waiter may be asked on another thread than the one that reads it.
        std::mutex namedLock;
        std::string named;
        fexp::fexp_set_pipe_waiter(w, [&](const std::string& name) {
            {
                const std::lock_guard<std::mutex> lock(namedLock);
                if (named.empty()) named = name;
            }
            ++asked;
            return !stopping.load();
        });
        ASSERT_EQ(fexp::fexp_open(w, text, fifo.c_str(), 0), 0) << text;
        // Several times what the pipe and the ring hold together, until a commit fails.
        auto producer = std::async(std::launch::async, [&] {
            std::string expected;
            bool whole = true;
            for (size_t done = 0; whole && done < 400000; done += 8192) {
                auto* p = static_cast<uint8_t*>(fexp_get_buffer(w, text, 8192));
                whole = p != nullptr;
                if (!whole) break;
                for (size_t i = 0; i < 8192; ++i) p[i] = uint8_t((done + i) * 7 + (done + i) / 251);
                expected.append(reinterpret_cast<const char*>(p), 8192);
                whole = fexp_commit(w, text, 8192) == 0;
            }
            char closing[VIREO_ERRTEXT_MAX] = "";
            whole = fexp::fexp_close(w, closing) == 0 && whole;
            if (whole) text[0] = '\0';
            return std::make_pair(whole, expected);
        });
        for (int i = 0;
             i < 6000 && asked.load() == 0 &&
             producer.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready;
             ++i) {
        }
        EXPECT_GT(asked.load(), 0) << "nobody waited on the pipe";
        {
            const std::lock_guard<std::mutex> lock(namedLock);
            EXPECT_EQ(named, fifo);
        }
        std::string got;
        std::thread drain;
        if (stop) {
            stopping = true;
        } else {
            ::fcntl(reader, F_SETFL, 0);
            drain = std::thread([&] {
                char buffer[65536];
                for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
                    got.append(buffer, size_t(n));
            });
        }
        const bool came_back =
            producer.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        EXPECT_TRUE(came_back) << "the writer still waits on the pipe";
        // A reader that goes ends a writer deaf to its waiter: the test fails, it does not hang.
        int held = reader;
        if (!came_back && !drain.joinable()) ::close(std::exchange(held, -1));
        const auto [whole, expected] = producer.get();
        char finish[VIREO_ERRTEXT_MAX] = "";
        // The pipe closes here: the reader sees its end.
        EXPECT_EQ(fexp::fexp_finish(w, finish, whole), 0) << finish;
        if (drain.joinable()) drain.join();
        if (held >= 0) ::close(held);
        fexp::fexp_set_pipe_waiter(w, nullptr);
        if (stop) {
            EXPECT_FALSE(whole);
            EXPECT_NE(std::string(text).find("the write was stopped"), std::string::npos) << text;
            EXPECT_NE(std::string(text).find(fifo), std::string::npos) << text;
        } else {
            EXPECT_TRUE(whole) << text;
            EXPECT_EQ(got.size(), expected.size());
            EXPECT_TRUE(got == expected);
        }
    }
}

// A pipe whose reader goes: the stored failure, which the core and the close say, takes the
// output's words for it, not the system's.
TEST_P(Writer, APipeWhoseReaderWentIsSaidInTheOutputsWords) {
    const std::string fifo = dir.file("gone.mpv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    auto previous = std::signal(SIGPIPE, SIG_IGN);
    ASSERT_EQ(fexp::fexp_open(w, text, fifo.c_str(), 0), 0) << text;
    ::close(reader);
    bool failed = false;
    for (int i = 0; i < 100 && !failed; ++i) {
        void* p = fexp_get_buffer(w, text, 8192);
        if (p != nullptr) std::memset(p, 'x', 8192);
        failed = p == nullptr || fexp_commit(w, text, 8192) != 0;
    }
    char closing[VIREO_ERRTEXT_MAX] = "";
    EXPECT_EQ(fexp::fexp_close(w, closing), -1);
    EXPECT_EQ(fexp::fexp_finish(w, text, false), 0);
    std::signal(SIGPIPE, previous);
    EXPECT_TRUE(failed);
    for (const std::string said : {std::string(text), std::string(closing)}) {
        EXPECT_NE(said.find("*** Could not write to the file <" + fifo +
                            "> ***\nthe program reading this pipe stopped reading\n"),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("Broken pipe"), std::string::npos) << said;
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Writer, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Overlapped" : "Plain"; });

}  // namespace
}  // namespace vireosp
