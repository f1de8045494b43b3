#include "ReadInChild.h"

#include "documents/ReaderMemory.h"

#include <com/RunInChild.h>
#include <util/FileNumbers.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace documents {

namespace {

constexpr const char* kReader = "readmodel";

// What the library takes at its slowest, far beyond what it takes on any
// file seen: a base for opening it, and a second for each megabyte; and
// more with the square of a 3D Studio file's key-frame nodes (with its
// objects) and of a LightWave file's surfaces: 40,000 nodes of as many
// objects took 9.6 s, 100,000 took 94 s, 40,000 nodes of one object 3.2 s,
// and 80,000 surfaces 17 s. The limit gives four times that and more.
constexpr std::chrono::seconds kBase(20);
constexpr size_t kBytesPerSecond = 1 << 20;
constexpr double kSecondsPerNodePair = 20e-9;
constexpr double kSecondsPerSurfacePair = 10e-9;

// The bytes as a file of memory the reader reads as its input; -1 when none
// could be made.
int MemoryFile(const std::string& bytes) {
    const int fd = ::memfd_create("model", MFD_CLOEXEC);
    if (fd < 0) return -1;
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return -1;
        }
        done += size_t(n);
    }
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

std::string Megabytes(uint64_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

}  // namespace

size_t ReadSize(const LibraryRead& read) {
    if (read.bytes) return read.bytes->size();
    std::error_code ec;
    const auto size = std::filesystem::file_size(read.path, ec);
    return ec ? 0 : size_t(size);
}

std::chrono::milliseconds ReadLimit(size_t size, const reader::Contents& contents) {
    const double nodes = double(contents.nodes), objects = double(contents.objects);
    const double surfaces = contents.kind == reader::Kind::LightWave
                                ? double(contents.materials) + double(contents.empty)
                                : 0;
    const double pairs = kSecondsPerNodePair * nodes * (nodes + objects) +
                         kSecondsPerSurfacePair * surfaces * surfaces;
    return kBase + std::chrono::seconds(size / kBytesPerSecond) +
           std::chrono::milliseconds(int64_t(std::min(pairs, 1e12) * 1000));
}

std::string ReaderPath() {
    return com::ProgramBeside(kReader, reinterpret_cast<const void*>(&ReaderPath));
}

bool ReadInChild(const LibraryRead& read, const std::string& reader,
                 std::chrono::milliseconds limit, std::string* scene, std::string* why) {
    if (reader.empty()) {
        *why = std::string("no process could be started to read it: no ") + kReader +
               " beside the program";
        return false;
    }
    // The reader runs in the C locale, and the scale reads back exactly.
    const std::string scale = util::FileNumberText(read.scale);
    // The reader ends with this process: a read never outlives the program.
    const uint64_t size = ReadSize(read);
    const reader::Bound bound = reader::BoundFor(size, read.contents, reader::ThisMachine());
    com::ChildProgram program{
        reader,
        {"--parent=" + std::to_string(::getpid()), "--memory=" + std::to_string(bound.bytes),
         std::to_string(read.steps), scale, read.path},
        -1};
    if (read.bytes) {
        program.input = MemoryFile(*read.bytes);
        if (program.input < 0) {
            *why = "no process could be started to read it: " + std::string(std::strerror(errno));
            return false;
        }
        program.arguments.push_back(read.hint);
    }
    const uint64_t answer = reader::AnswerBytes(size, read.contents, bound);
    com::ChildRun run = com::RunInChild(program, limit, size_t(answer));
    if (program.input >= 0) ::close(program.input);
    if (run.Ending == com::ChildRun::End::Finished && run.Overflowed) {
        *why = "the model library's reader answered with more than the converter's bound of " +
               Megabytes(answer) + " for its answer";
        return false;
    }
    switch (run.Ending) {
        case com::ChildRun::End::Finished:
            if (!run.Said.empty() && run.Said[0] == '=') {
                run.Said.erase(0, 1);
                *scene = std::move(run.Said);
                return true;
            }
            if (!run.Said.empty() && run.Said[0] == '!') {
                *why = run.Said.substr(1);
                return false;
            }
            *why = "the model library's reader gave no answer";
            return false;
        case com::ChildRun::End::Stopped:
            // The reader's own status when its bound was reached. A kill from
            // outside is said as what was seen: the system's out-of-memory
            // killer sends one, and so does a user or a session's end.
            if (WIFSIGNALED(run.Status) && WTERMSIG(run.Status) == SIGKILL) {
                *why =
                    "the model library's reader was ended from outside (SIGKILL), as the "
                    "system ends a process when memory runs short";
                return false;
            }
            if (WIFEXITED(run.Status) && WEXITSTATUS(run.Status) == reader::kOutOfMemory) {
                *why = "the model library needs more memory to read it than " +
                       reader::Described(bound);
                return false;
            }
            *why = "the file is damaged: the model library stopped on it (" + run.How + ")";
            return false;
        case com::ChildRun::End::OutOfTime:
            *why = "the model library did not finish reading it: " + run.How +
                   ", the time given to a file of its size";
            return false;
        case com::ChildRun::End::NoChild:
            break;
    }
    *why = "no process could be started to read it: " + run.How;
    return false;
}

}  // namespace documents
