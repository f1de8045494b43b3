#include "documents/WorkingCopyOwner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

namespace documents {

namespace {

std::mutex callMutex;
OwnerLockCall lockCall;

// 0, or the errno of the lock call.
int LockCall(int fd, int command, struct flock* lock) {
    OwnerLockCall call;
    {
        std::lock_guard guard(callMutex);
        call = lockCall;
    }
    if (call) return call(fd, command, lock);
    return ::fcntl(fd, command, lock) == 0 ? 0 : errno;
}

struct flock WholeFile(short type) {
    struct flock whole {};
    whole.l_type = type;
    whole.l_whence = SEEK_SET;
    return whole;
}

std::string FirstLine(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string BootId() {
    return FirstLine("/proc/sys/kernel/random/boot_id");
}

std::string HostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

template <class Number>
bool ReadNumber(const std::string& text, Number* number) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *number);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string Format(const OwnerRecord& r) {
    return "pid=" + std::to_string(r.pid) + " started=" + std::to_string(r.started) +
           " boot=" + r.boot + " host=" + r.host + " locked=" + (r.locked ? "1" : "0") + "\n";
}

std::optional<OwnerRecord> Parse(const std::string& line) {
    OwnerRecord r;
    int fields = 0;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
        const size_t eq = word.find('=');
        if (eq == std::string::npos) return std::nullopt;
        const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
        bool read = true;
        if (key == "pid")
            read = ReadNumber(value, &r.pid) && r.pid > 0;
        else if (key == "started")
            read = ReadNumber(value, &r.started);
        else if (key == "boot")
            r.boot = value;
        else if (key == "host")
            r.host = value;
        else if (key == "locked")
            r.locked = value == "1";
        else
            continue;
        if (!read) return std::nullopt;
        ++fields;
    }
    if (fields != 5) return std::nullopt;
    return r;
}

enum class Lock { Free, Held, Untestable };

// Whether another process holds the owner file's lock; the test takes none.
Lock TestLock(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Lock::Untestable;
    struct flock probe = WholeFile(F_RDLCK);
    const int error = LockCall(fd, F_GETLK, &probe);
    ::close(fd);
    if (error != 0) return Lock::Untestable;
    return probe.l_type == F_UNLCK ? Lock::Free : Lock::Held;
}

// What the process number tells: Unknown for a process of another system,
// or where either side could not read what it needs.
Owner ByProcess(const OwnerRecord& r) {
    const std::string boot = BootId();
    if (boot.empty() || r.boot.empty()) return Owner::Unknown;
    if (r.boot == boot) {
        if (r.started == 0) return Owner::Unknown;
        const std::optional<unsigned long long> started = ProcessStarted(r.pid);
        return started && *started == r.started ? Owner::Alive : Owner::Gone;
    }
    // This host, started again since: every process of then has ended.
    if (!r.host.empty() && r.host == HostName()) return Owner::Gone;
    return Owner::Unknown;
}

}  // namespace

std::string OwnerFile(const std::string& workingCopy) {
    return workingCopy + "-owner";
}

OwnerRecord ThisProcess() {
    OwnerRecord r;
    r.pid = long(::getpid());
    r.started = ProcessStarted(r.pid).value_or(0);
    r.boot = BootId();
    r.host = HostName();
    return r;
}

std::optional<unsigned long long> ProcessStarted(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), {});
    // The name in brackets may hold spaces and brackets: the fields follow
    // the last ")". The start time is the 22nd field, the 20th after it.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int i = 0; i < 20 && fields >> field; ++i) {
    }
    unsigned long long started = 0;
    if (!fields || !ReadNumber(field, &started)) return std::nullopt;
    return started;
}

std::optional<OwnerRecord> ReadOwnerRecord(const std::string& workingCopy) {
    // A record is one short line: a longer file is no record of ours, and a
    // damaged one (a large hole) is not read whole.
    constexpr size_t kLongest = 512;
    const std::string file = OwnerFile(workingCopy);
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::string text(kLongest + 1, '\0');
    size_t got = 0;
    bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= off_t(kLongest);
    while (read && got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            read = n == 0;
            break;
        }
        got += size_t(n);
    }
    ::close(fd);
    if (!read || got > kLongest) return std::nullopt;
    text.resize(got);
    return Parse(text.substr(0, text.find('\n')));
}

bool WriteOwnerRecord(const std::string& workingCopy, const OwnerRecord& record, std::string* why) {
    const std::string file = OwnerFile(workingCopy);
    const int fd =
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    const std::string text = Format(record);
    const bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    if (!written && why) *why = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return written;
}

OwnerLockCall SetOwnerLockCall(OwnerLockCall call) {
    std::lock_guard guard(callMutex);
    std::swap(lockCall, call);
    return call;
}

std::unique_ptr<WorkingCopyOwner> WorkingCopyOwner::Claim(const std::string& workingCopy,
                                                          std::string* why) {
    const std::string file = OwnerFile(workingCopy);
    // A file left at the name by another start is no claim of this one.
    ::unlink(file.c_str());
    const int fd =
        ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (why) *why = std::strerror(errno);
        return nullptr;
    }
    // Where the file system takes no lock the record alone tells.
    struct flock whole = WholeFile(F_WRLCK);
    OwnerRecord record = ThisProcess();
    record.locked = LockCall(fd, F_SETLK, &whole) == 0;
    const std::string text = Format(record);
    if (::write(fd, text.data(), text.size()) != ssize_t(text.size())) {
        if (why) *why = std::strerror(errno ? errno : EIO);
        ::close(fd);
        ::unlink(file.c_str());
        return nullptr;
    }
    return std::unique_ptr<WorkingCopyOwner>(new WorkingCopyOwner(file, fd));
}

// The file goes before the lock: another start never finds it unlocked
// while this process lives.
WorkingCopyOwner::~WorkingCopyOwner() {
    ::unlink(file_.c_str());
    ::close(fd_);
}

Owner JudgeOwner(const std::string& workingCopy) {
    const std::optional<OwnerRecord> record = ReadOwnerRecord(workingCopy);
    if (!record) return Owner::Unknown;
    const Lock lock = TestLock(OwnerFile(workingCopy));
    if (lock == Lock::Held) return Owner::Alive;
    const Owner byProcess = ByProcess(*record);
    if (byProcess != Owner::Unknown) return byProcess;
    // Another host's process: the lock it held, free now, tells.
    return record->locked && lock == Lock::Free ? Owner::Gone : Owner::Unknown;
}

}  // namespace documents
