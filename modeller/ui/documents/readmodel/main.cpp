// readmodel [--parent=PID] [--memory=BYTES] STEPS SCALE PATH [HINT]: reads
// one model file with the model library in a process of its own and hands
// the scene back on its output.
// The library stops the whole process on some damaged files (an assertion's
// abort, in release builds too), and may never end on others: the converter
// starts this program fresh for each file from elsewhere, with a limit,
// rather than reading in its own process or in a fork of it.
//
// STEPS are the library's post-processing steps, SCALE the scale they apply
// (as C's hexadecimal floating text). With HINT the file's bytes come on the
// input (as the converter changed them) and the library reads them as of
// that kind; PATH still names the file.
//
// The output is '=' and the scene in the library's own binary form, which it
// reads back as it is, or '!' and the library's reason for refusing the
// file. Any other end (a signal, an exit of the library's) means it stopped.
//
// It ends with the process PID that started it (at once when that has gone
// already), so that a read outlives no program; it bounds its address space
// at BYTES (the converter's bound for the file; without it, the bound for a
// file of its size and of no kind known; in a sanitizer's build its heap)
// and ends with status 71 when that runs out, writes no core file, and is
// the first process the system ends when memory runs short.
#include "SanitizerHeap.h"
#include "documents/ReaderMemory.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

bool WriteAll(const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool ReadInput(std::string& bytes) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        bytes.append(buffer, size_t(n));
    }
}

int Usage() {
    std::fprintf(stderr,
                 "usage: readmodel [--parent=PID] [--memory=BYTES] STEPS SCALE PATH [HINT] (the "
                 "scene on its output; with HINT the file's bytes on its input)\n");
    return 64;
}

// Killed when the thread that started it ends; gone at once when its
// parent already has (a killed program leaves no read behind).
void EndWithParent(pid_t parent) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (parent > 0 && ::getppid() != parent) ::_exit(0);
}

// The first process the system ends when memory runs short, in the machine
// or in the program's control group: a read that does not fit ends here,
// never the program with the user's scene, nor another process.
void FirstToGo() {
    const int fd = ::open("/proc/self/oom_score_adj", O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    const ssize_t written = ::write(fd, "1000", 4);
    (void)written;
    ::close(fd);
}

[[noreturn]] void OutOfMemory() {
    ::_exit(documents::reader::kOutOfMemory);
}

// No core file, and an address space of `most` bytes (in a sanitizer's
// build a heap of as many): a file that announces far more than it holds
// runs out of memory instead of taking the machine's.
void BoundMemory(uint64_t most, char** argv) {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    std::set_new_handler(OutOfMemory);
    if (!documents::reader::kBoundsAddressSpace) {
        readmodel::BoundSanitizerHeap(most, documents::reader::kOutOfMemory, argv);
        return;
    }
    rlimit space{};
    if (::getrlimit(RLIMIT_AS, &space) != 0) return;
    if (space.rlim_cur == RLIM_INFINITY || space.rlim_cur > most) space.rlim_cur = rlim_t(most);
    ::setrlimit(RLIMIT_AS, &space);
}

}  // namespace

int main(int argc, char** argv) {
    char** const given = argv;
    pid_t parent = 0;
    if (argc > 1 && std::strncmp(argv[1], "--parent=", 9) == 0) {
        char* end = nullptr;
        parent = pid_t(std::strtol(argv[1] + 9, &end, 10));
        if (*end || parent <= 0) return Usage();
        --argc;
        ++argv;
    }
    EndWithParent(parent);
    FirstToGo();
    uint64_t memory = 0;
    if (argc > 1 && std::strncmp(argv[1], "--memory=", 9) == 0) {
        char* end = nullptr;
        memory = std::strtoull(argv[1] + 9, &end, 10);
        if (*end || memory == 0) return Usage();
        --argc;
        ++argv;
    }
    if (argc != 4 && argc != 5) return Usage();
    char* end = nullptr;
    const unsigned long steps = std::strtoul(argv[1], &end, 10);
    if (*end) return Usage();
    const double scale = std::strtod(argv[2], &end);
    if (*end) return Usage();
    const std::string path = argv[3];
    // The file's size, or that of the bytes on the input in its place.
    struct stat st {};
    const bool sized = argc == 5 ? ::fstat(STDIN_FILENO, &st) == 0 : ::stat(path.c_str(), &st) == 0;
    if (memory == 0)
        memory = documents::reader::BoundFor(sized && st.st_size > 0 ? uint64_t(st.st_size) : 0, {},
                                             documents::reader::ThisMachine())
                     .bytes;
    BoundMemory(memory, given);

    Assimp::Importer importer;
    if (scale != 1.0)
        importer.SetPropertyFloat(AI_CONFIG_GLOBAL_SCALE_FACTOR_KEY, static_cast<float>(scale));
    std::string bytes;
    if (argc == 5 && !ReadInput(bytes)) return 66;
    const aiScene* scene = argc == 5 ? importer.ReadFileFromMemory(bytes.data(), bytes.size(),
                                                                   unsigned(steps), argv[4])
                                     : importer.ReadFile(path, unsigned(steps));
    if (!scene) {
        const std::string why = "!" + std::string(importer.GetErrorString());
        return WriteAll(why.data(), why.size()) ? 0 : 74;
    }
    Assimp::Exporter exporter;
    const aiExportDataBlob* blob = exporter.ExportToBlob(scene, "assbin");
    if (!blob || blob->next) return 70;
    const bool written =
        WriteAll("=", 1) && WriteAll(static_cast<const char*>(blob->data), blob->size);
    return written ? 0 : 74;
}
