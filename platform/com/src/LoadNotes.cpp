#include "LoadNotes.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "com/CheckLibrary.h"

namespace com {

namespace {

std::atomic<LoadNotes*> installed{nullptr};

// One library loads at a time, so that the one note names it.
std::recursive_mutex& Loading() {
    static std::recursive_mutex mutex;
    return mutex;
}
int depth = 0;  // under Loading()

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

// "<process>\t<stamp>\t<path>": which process loads which content of a file.
std::string Note(const std::string& process, const std::string& path, const std::string& stamp) {
    return process + "\t" + stamp + "\t" + path;
}

// A note that cannot be kept must not keep the program from loading.
void Keep(LoadNotes& notes, const std::string& note) {
    try {
        notes.Note(note);
    } catch (...) {
    }
}

}  // namespace

void SetLoadNotes(LoadNotes* notes) {
    installed = notes;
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

bool EndedAtLastStart(const std::string& path, const std::string& stamp) {
    LoadNotes* notes = installed;
    if (!notes) return false;
    try {
        const std::string left = notes->Left();
        const size_t tab = left.find('\t');
        return tab != std::string::npos &&
               left.compare(tab + 1, std::string::npos, stamp + "\t" + path) == 0;
    } catch (...) {
        return false;
    }
}

LoadingLibrary::LoadingLibrary(const std::string& path) : lock_(Loading()) {
    LoadNotes* notes = installed;
    if (depth++ > 0 || !notes) return;
    const std::optional<std::string> stamp = FileStamp(path);
    if (!stamp) return;
    Keep(*notes, Note(ProcessName(::getpid()), path, *stamp));
    noted_ = notes;
}

LoadingLibrary::~LoadingLibrary() {
    --depth;
    if (noted_) Keep(*noted_, {});
}

}  // namespace com
