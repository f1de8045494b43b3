#include "LoadNotes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "com/CheckLibrary.h"
#include "com/WholeFile.h"

namespace com {

namespace {

std::atomic<LoadNotes*> installed{nullptr};

// One library loads at a time, so that the one note names it.
std::recursive_mutex& Loading() {
    static std::recursive_mutex mutex;
    return mutex;
}
int depth = 0;  // under Loading()

// What the crash handler writes: one byte at `markAt` of the note open on
// `markFile`, while a note stands (markAt >= 0). The descriptor is the
// process's own, replaced in one step for each note, so that the handler
// never writes through a descriptor closed and given to another file.
std::atomic<int> markFile{-1};
std::atomic<long> markAt{-1};
// The process that noted: a child forked meanwhile (a library's own) shares
// the descriptor, and its crash is not this process's end.
std::atomic<pid_t> markBy{0};
constexpr char kEnded = '!';
constexpr char kOpen = '-';

// A note is a few fields and a path; anything larger is not one.
constexpr size_t kMostNote = 16384;

// A process by its number and its start time (in clock ticks since boot), so
// that a number given again to another process is not taken for it; "" when
// it is gone.
std::string ProcessName(pid_t pid) {
    char file[32];
    std::snprintf(file, sizeof file, "/proc/%d/stat", int(pid));
    const int fd = ::open(file, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char buffer[1024];
    const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (n <= 0) return {};
    const std::string stat(buffer, size_t(n));
    // "pid (name) state ppid ..." with the start time the 22nd field; the
    // name ends at the last parenthesis.
    size_t at = stat.rfind(')');
    // One that ended but is not yet reaped is gone.
    if (at == std::string::npos || at + 2 >= stat.size() || stat[at + 2] == 'Z' ||
        stat[at + 2] == 'X')
        return {};
    for (int field = 2; field < 22 && at != std::string::npos; ++field) at = stat.find(' ', at + 1);
    if (at == std::string::npos) return {};
    return std::to_string(pid) + ":" + stat.substr(at + 1, stat.find(' ', at + 1) - at - 1);
}

// "<process>\t<stamp>\t<starts><mark>\t<path>": which process loads which
// content of a file, at how many starts in a row ('1' or '2'), and whether
// it crashed there (kEnded, written by the crash handler in place of kOpen).
struct ParsedNote {
    std::string stamp, path;
    int starts = 1;
    bool ended = false;
};

std::optional<ParsedNote> Parse(const std::string& note) {
    const size_t first = note.find('\t');
    if (first == std::string::npos) return std::nullopt;
    const size_t second = note.find('\t', first + 1);
    if (second == std::string::npos || second + 4 > note.size() || note[second + 3] != '\t')
        return std::nullopt;
    const char starts = note[second + 1], mark = note[second + 2];
    if ((starts != '1' && starts != '2') || (mark != kOpen && mark != kEnded)) return std::nullopt;
    ParsedNote parsed;
    parsed.stamp = note.substr(first + 1, second - first - 1);
    parsed.path = note.substr(second + 4);
    parsed.starts = starts - '0';
    parsed.ended = mark == kEnded;
    return parsed;
}

// The last start's note, when it names this content of `path`.
std::optional<ParsedNote> LeftFor(const std::string& path, const std::string& stamp) {
    LoadNotes* notes = installed;
    if (!notes) return std::nullopt;
    try {
        std::optional<ParsedNote> left = Parse(notes->Left());
        if (left && left->path == path && left->stamp == stamp) return left;
    } catch (...) {
    }
    return std::nullopt;
}

// A note that cannot be kept must not keep the program from loading.
int Keep(LoadNotes& notes, const std::string& note) {
    try {
        return notes.Note(note);
    } catch (...) {
        return -1;
    }
}

// The crash goes on as it would have: the action that was there before (a
// sanitizer's report, say), else the default one, whose end and exit status
// are the crash's own. Only async-signal-safe calls.
struct sigaction before[NSIG];

void OnCrash(int signal, siginfo_t* info, void* context) {
    const int saved = errno;
    const long at = markAt.load();
    const int fd = markFile.load();
    if (at >= 0 && fd >= 0 && ::getpid() == markBy.load()) {
        const char ended = kEnded;
        [[maybe_unused]] ssize_t n = ::pwrite(fd, &ended, 1, off_t(at));
    }
    const struct sigaction& was = before[signal];
    ::sigaction(signal, &was, nullptr);
    errno = saved;
    if (was.sa_flags & SA_SIGINFO) {
        if (was.sa_sigaction) was.sa_sigaction(signal, info, context);
    } else if (was.sa_handler == SIG_DFL) {
        // Blocked while this runs: it ends the process on return, whether a
        // fault or a raise() sent it.
        ::raise(signal);
    } else if (was.sa_handler != SIG_IGN) {
        was.sa_handler(signal);
    }
}

}  // namespace

void SetLoadNotes(LoadNotes* notes) {
    installed = notes;
}

void MarkLoadsEndedByCrash() {
    // A fault of an overflowed stack needs a stack of its own to be marked.
    static char alternate[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternate;
    stack.ss_size = sizeof alternate;
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE))
        ::sigaltstack(&stack, nullptr);
    for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
        struct sigaction action {};
        action.sa_sigaction = OnCrash;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        struct sigaction was {};
        if (::sigaction(signal, nullptr, &was) != 0 || was.sa_sigaction == OnCrash) continue;
        before[signal] = was;
        ::sigaction(signal, &action, nullptr);
    }
}

std::string ReadNoteFile(const std::string& file) {
    // Anything but a regular file of a note's size, and a read error, is no note.
    const WholeFile note = ReadWholeFile(file, kMostNote, true);
    return note.ending == WholeFile::End::Read ? note.bytes : std::string();
}

int WriteNoteFile(const std::string& file, const std::string& note) {
    // Only a regular file of the note's own is written in place: a link, a
    // FIFO or a second name of another file there is removed (not what it
    // names) and the note made anew; a folder there keeps no note.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd =
            ::open(file.c_str(),
                   O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd < 0 && (errno == ENOENT || errno == EISDIR || errno == EACCES || errno == EROFS))
            return -1;
        if (fd >= 0) {
            struct stat st {};
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1) {
                bool whole = ::ftruncate(fd, 0) == 0;
                for (size_t done = 0; whole && done < note.size();) {
                    const ssize_t n =
                        ::pwrite(fd, note.data() + done, note.size() - done, off_t(done));
                    if (n < 0 && errno == EINTR) continue;
                    if (n <= 0)
                        whole = false;
                    else
                        done += size_t(n);
                }
                if (whole) return fd;
                ::close(fd);
                return -1;
            }
            ::close(fd);
        }
        if (::unlink(file.c_str()) != 0) return -1;
    }
    return -1;
}

std::string NoteOfEndedLoad(const std::function<std::string()>& read) {
    const std::string note = read();
    const size_t tab = note.find('\t');
    if (tab == std::string::npos) return {};
    const std::string writer = note.substr(0, tab);
    const pid_t pid = pid_t(std::atoi(writer.c_str()));
    if (pid > 0 && ProcessName(pid) == writer) return {};
    // Gone now, the writer may have finished that load first.
    return read() == note ? note : std::string();
}

std::string EndedInLoad(const std::string& path, const std::string& stamp) {
    const std::optional<ParsedNote> left = LeftFor(path, stamp);
    if (!left) return {};
    if (left->ended) return "ended the program when loaded at the last start";
    // Not blamed for the end itself: the program may have been ended from
    // outside while it loaded.
    if (left->starts >= 2) return "the program ended while it loaded, at two starts in a row";
    // One start that ended there without a crash (a kill, a power cut) is
    // no proof: the file loads again, noted as the second such start.
    return {};
}

LoadingLibrary::LoadingLibrary(const std::string& path) : lock_(Loading()) {
    LoadNotes* notes = installed;
    if (depth++ > 0 || !notes) return;
    const std::optional<std::string> stamp = FileStamp(path);
    if (!stamp) return;
    const std::optional<ParsedNote> left = LeftFor(path, *stamp);
    const std::string head = ProcessName(::getpid()) + "\t" + *stamp + "\t";
    const char starts = left ? '2' : '1';
    const int fd = Keep(*notes, head + starts + kOpen + "\t" + path);
    noted_ = notes;
    if (fd < 0) return;
    // The handler's descriptor now names this note, in one step.
    int mark = markFile.load();
    if (mark < 0) {
        mark = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        markFile = mark;
    } else if (::dup3(fd, mark, O_CLOEXEC) < 0) {
        mark = -1;
    }
    ::close(fd);
    if (mark < 0) return;
    markBy = ::getpid();
    markAt = long(head.size() + 1);
}

LoadingLibrary::~LoadingLibrary() {
    --depth;
    if (!noted_) return;
    markAt = -1;
    const int fd = Keep(*noted_, {});
    if (fd >= 0) ::close(fd);
}

}  // namespace com
