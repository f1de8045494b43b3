// The store: one INI file per hive, read through QSettings and written as
// QSettings writes it (HiveText.h), under the lock QSettings takes beside
// it, by a whole, synced copy renamed over it (outfile): a write that fails
// leaves the file as it was. A file that was not written whole is set aside
// under a name that says so, and the store goes on without it.
//
// Inside a file, a key is a QSettings group. Every key made by Create holds
// the entry "@key", so that an empty key still exists; the default value is
// "@default". Value names escape "%", "/", "\" and "@", so no value name can
// collide with those entries or split into groups. A DWORD is stored as the
// byte array "dword:<decimal>", a binary value as "binary:<bytes>", a string
// as plain text.
#include "win/Registry.h"

#include <QByteArray>
#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "HiveFiles.h"
#include "HiveLock.h"
#include "HiveText.h"
#include "com/Names.h"
#include "outfile/Output.h"
#include "win/Files.h"
#include "win/Settings.h"

namespace win {

namespace {

// One lock for all hives: the calls read, decide and write.
std::mutex& StoreMutex() {
    static std::mutex m;
    return m;
}

std::atomic<uint64_t> storeRevision{0};

const QString kKeyMarker = QStringLiteral("@key");
const QString kDefaultValue = QStringLiteral("@default");
const QByteArray kDWordTag = "dword:";
const QByteArray kBinaryTag = "binary:";
// A text that is no UTF-8 (a path named in Latin-1) keeps its bytes.
const QByteArray kTextBytesTag = "bytes:";

QString HiveFile(Hive hive) {
    static const char* const names[] = {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                        "HKEY_CLASSES_ROOT"};
    return QString::fromStdString(SettingsRoot()) + "/registry/" + names[static_cast<int>(hive)] +
           ".ini";
}

QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A string value as the store holds it: as text, or by its bytes when it is
// no UTF-8.
QVariant TextValue(std::string_view value) {
    const QString text = Q(value);
    const QByteArray bytes(value.data(), static_cast<qsizetype>(value.size()));
    if (text.toUtf8() != bytes) return QVariant(kTextBytesTag + bytes);
    return QVariant(text);
}

std::vector<std::string> SplitPath(std::string_view path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            if (!part.empty()) parts.push_back(std::move(part));
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(std::move(part));
    return parts;
}

QString EscapeValueName(std::string_view name) {
    if (name.empty()) return kDefaultValue;
    std::string out;
    for (char c : name) {
        switch (c) {
            case '%':
                out += "%25";
                break;
            case '/':
                out += "%2F";
                break;
            case '\\':
                out += "%5C";
                break;
            case '@':
                out += "%40";
                break;
            default:
                out += c;
        }
    }
    return Q(out);
}

std::string UnescapeValueName(const QString& stored) {
    std::string s = stored.toStdString(), out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            std::string hex = s.substr(i + 1, 2);
            if (hex == "25" || hex == "2F" || hex == "5C" || hex == "40" || hex == "2E") {
                out += static_cast<char>(std::stoi(hex, nullptr, 16));
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

bool IsInternal(const QString& storedName) {
    return storedName.startsWith('@');
}

// com::SameName on the texts as stored, without making a copy of each: UTF-8
// and UTF-16 hold the same ASCII letters, the only ones it folds.
bool SameStoredName(const QString& a, const QString& b) {
    if (a.size() != b.size()) return false;
    auto lower = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= 'A' && u <= 'Z' ? char16_t(u + ('a' - 'A')) : u;
    };
    for (qsizetype i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// The spelling SameStoredName compares.
QString FoldedName(const QString& stored) {
    QString folded = stored;
    for (QChar& c : folded)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(char16_t(c.unicode() + ('a' - 'A')));
    return folded;
}

QString Join(const QString& path, const QString& name) {
    return path.isEmpty() ? name : path + '/' + name;
}

// QSettings keeps what it parsed of a file by the file's name, also once
// no object is open on it, and takes it again for a file of that name
// of the same size and time: a file or folder opened later must not be
// reached by a name an earlier one had. So each takes a number above the
// last one's, from the lowest again only past a bound. Called under the
// store's lock.
int Renumbered(int fd) {
    static int last = -1;
    if (fd < 0) return fd;
    struct rlimit limit {};
    const int top = ::getrlimit(RLIMIT_NOFILE, &limit) == 0
                        ? static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1024))
                        : 1024;
    if (last + 1 > fd && last + 1 < top) {
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, last + 1);
        if (moved >= 0 && moved < top) {
            ::close(fd);
            fd = moved;
        } else if (moved >= 0) {
            ::close(moved);
        }
    }
    last = fd;
    return fd;
}

// A folder held open, and which folder it was. Its file is read and written
// by the folder's entry in /proc, so that the folder is the same one at
// every step of a write: one moved away meanwhile takes the write with it,
// and none is made in its place.
class HeldFolder {
public:
    HeldFolder() = default;
    HeldFolder(HeldFolder&& other) noexcept { *this = std::move(other); }
    HeldFolder& operator=(HeldFolder&& other) noexcept {
        if (this != &other) {
            Close();
            fd_ = std::exchange(other.fd_, -1);
            dev_ = other.dev_;
            ino_ = other.ino_;
        }
        return *this;
    }
    ~HeldFolder() { Close(); }

    // Called under the store's lock.
    static HeldFolder Open(int at, const char* path) {
        HeldFolder held;
        const int fd = Renumbered(::openat(at, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat st {};
        if (fd < 0) return held;
        if (::fstat(fd, &st) != 0) {
            ::close(fd);
            return held;
        }
        held.fd_ = fd;
        held.dev_ = st.st_dev;
        held.ino_ = st.st_ino;
        return held;
    }

    explicit operator bool() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    bool Is(const struct stat& st) const {
        return fd_ >= 0 && st.st_dev == dev_ && st.st_ino == ino_;
    }
    // Whether `path` still names this folder.
    bool At(const std::string& path) const {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && Is(st);
    }
    // A file of the folder by a name that reaches it wherever the folder is;
    // by `path` where the system has no /proc.
    QString Reach(const std::string& path, const std::string& name) const {
        static const bool proc = ::access("/proc/self/fd", X_OK) == 0;
        return (proc ? QStringLiteral("/proc/self/fd/%1").arg(fd_)
                     : QFile::decodeName(path.c_str())) +
               '/' + QFile::decodeName(name.c_str());
    }

private:
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    int fd_ = -1;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
};

// When a file was last changed: a file replaced, or changed in place, is
// another one.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    struct timespec changed {};

    static FileId Of(const struct stat& st) {
        return {st.st_dev, st.st_ino, st.st_size, st.st_ctim};
    }
    bool operator==(const FileId& o) const {
        return dev == o.dev && ino == o.ino && size == o.size &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

// A change not yet written: a value set, or a key removed with all below it.
struct Change {
    QString key;
    std::optional<QVariant> value;
};

// What is known of a hive's current file: its values as last read, with
// the changes made since, which a write puts back on the file as it is
// then. A call reads the file only when it has changed. While the file
// cannot be read, the values are what was last read from it.
struct HiveFileState {
    QString name;
    // The folder that holds the file (the one a link of the user's leads
    // into), by its path, held open once found; and the file's name in it.
    std::string folderPath, base;
    HeldFolder folder;
    // The name the file is reached by: through `folder`, or `name` while the
    // store has no folder yet.
    QString reached;
    bool loaded = false;
    FileId id;
    detail::HiveValues values;
    std::vector<Change> pending;
    // Changes a batch holds for its end.
    bool held = false;
    // Read as a regular file: a file missing after that has gone with its
    // folder, where one missing before is a new store.
    bool seen = false;
    // Why the file can be neither read nor written now; empty when it can.
    std::string problem;
    // Why the last write of the file failed; empty once one succeeds.
    std::string failure;
    // Why the file last read was not read whole, where it could not be set
    // aside: it takes no writes.
    std::string damage;
};

// Called under the store's lock.
std::array<HiveFileState, 3>& FileStates() {
    // Never destroyed: their objects would outlive Qt's own caches at exit.
    static auto* states = new std::array<HiveFileState, 3>();
    return *states;
}

// The folders of the store this session has found: one of them missing
// later has gone, and is not made again (a folder put back by a rename
// finds its place free). Called under the store's lock.
std::set<std::string>& FoundFolders() {
    static auto* found = new std::set<std::string>();
    return *found;
}

std::function<void()>& BeforeWrite() {
    static auto* hook = new std::function<void()>();
    return *hook;
}

HiveFileState& FileState(Hive hive) {
    HiveFileState& state = FileStates()[static_cast<size_t>(hive)];
    QString file = HiveFile(hive);
    if (state.name != file) {
        state = HiveFileState{};
        state.name = std::move(file);
    }
    return state;
}

bool Refuse(HiveFileState& state, const std::string& where, const std::string& why) {
    state.problem = where + ": " + why;
    return false;
}

// Reaches the file through `folder`; what was read of another file goes.
void Reach(HiveFileState& state, HeldFolder folder, const std::string& base) {
    QString reached = folder ? folder.Reach(state.folderPath, base) : state.name;
    state.folder = std::move(folder);
    if (reached != state.reached) state.loaded = false;
    state.reached = std::move(reached);
    state.base = base;
}

// Finds the folder that holds the hive's file (`missing`: none is there),
// held open. A store folder this session never found is a new store, which
// a write (`make`) makes: the settings folder with its parents where that
// is missing too and was never found, then the store's folder in it, held
// open meanwhile. A folder found before and missing now has gone.
bool Locate(HiveFileState& state, bool missing, bool make) {
    const std::string file = state.name.toStdString(), storeFolder = FolderOf(file),
                      root = FolderOf(storeFolder);
    std::string at = file;
    bool linked = false;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        if (links == 40) return Refuse(state, file, std::strerror(ELOOP));
        std::string target(static_cast<size_t>(st.st_size) + 256, '\0');
        const ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
        if (n < 0) return Refuse(state, file, std::strerror(errno));
        target.resize(static_cast<size_t>(n));
        at = !target.empty() && target.front() == '/' ? target : FolderOf(at) + '/' + target;
        linked = true;
    }
    const std::string folder = FolderOf(at);
    struct stat st {};
    int error = ::stat(folder.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    std::set<std::string>& found = FoundFolders();
    if (!error) {
        found.insert(root);
        found.insert(storeFolder);
        if (missing && state.seen) return Refuse(state, file, std::strerror(ENOENT));
        state.folderPath = folder;
        if (state.folder.Is(st) && state.base == FileNameOf(at)) return true;
        HeldFolder held = HeldFolder::Open(AT_FDCWD, folder.c_str());
        if (!held) return Refuse(state, folder, std::strerror(errno));
        Reach(state, std::move(held), FileNameOf(at));
        return true;
    }
    if (linked && error == ENOENT)
        return Refuse(state, file,
                      "Links into the missing folder " +
                          std::filesystem::path(folder).lexically_normal().string());
    if (error != ENOENT) return Refuse(state, folder, std::strerror(error));

    const bool rootThere = ::access(root.c_str(), F_OK) == 0;
    if (state.seen || found.count(storeFolder) || (!rootThere && found.count(root)))
        return Refuse(state, rootThere ? storeFolder : root, std::strerror(ENOENT));
    state.folderPath = storeFolder;
    if (!make) {
        Reach(state, {}, FileNameOf(file));
        return true;
    }
    std::error_code ignored;
    if (!rootThere) std::filesystem::create_directories(root, ignored);
    HeldFolder above = HeldFolder::Open(AT_FDCWD, root.c_str());
    // A store that cannot be made says why when a write is refused.
    if (!above) return false;
    const std::string name = FileNameOf(storeFolder);
    if (::mkdirat(above.Fd(), name.c_str(), 0777) != 0 && errno != EEXIST) return false;
    HeldFolder made = HeldFolder::Open(above.Fd(), name.c_str());
    if (!made) return false;
    found.insert(root);
    found.insert(storeFolder);
    Reach(state, std::move(made), FileNameOf(file));
    return true;
}

// Whether the hive's file may be opened: a regular file (also one a link
// of the user's leads to), or none yet where none was before, in a folder
// that is there (made for a write, `make`, of a new store). QSettings
// would wait for ever on a FIFO, and take a folder or a file it cannot open
// for an empty store.
bool MayOpen(HiveFileState& state, bool make) {
    const QByteArray path = QFile::encodeName(state.name);
    int error = 0;
    const char* reason = nullptr;
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
    } else {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            error = errno;
        else if (S_ISDIR(st.st_mode))
            error = EISDIR;
        else if (!S_ISREG(st.st_mode))
            reason = "Not a regular file";
        ::close(fd);
    }
    if (!error && !reason) state.seen = true;
    if (error == ENOENT || (!error && !reason)) {
        state.problem.clear();
        return Locate(state, error == ENOENT, make);
    }
    // A folder on the way that is a file is said of the settings folder.
    return Refuse(state, error == ENOTDIR ? SettingsRoot() : state.name.toStdString(),
                  reason ? reason : std::strerror(error));
}

// Whether the lock beside the hive's file may be taken for a write: there
// is none, or it is a regular file. The lock reads one that is there to see
// whether its writer is gone, and would wait for ever on a FIFO.
bool MayLock(HiveFileState& state) {
    const std::string path = state.folderPath + '/' + state.base + ".lock";
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return true;
    return Refuse(state, path,
                  S_ISDIR(st.st_mode)   ? std::strerror(EISDIR)
                  : S_ISLNK(st.st_mode) ? "Is a symbolic link"
                                        : "Not a regular file");
}

// The words for a file set aside, waiting for the program to hear them, and
// who hears them. Called under the store's lock.
struct Notices {
    std::vector<std::string> waiting;
    std::function<void(const std::string&)> tell;
};

Notices& TheNotices() {
    static auto* notices = new Notices;
    return *notices;
}

// The store's lock; once it is let go, what is to be told is told, so that
// whoever hears it may use the store.
class StoreLock {
public:
    StoreLock() { StoreMutex().lock(); }
    ~StoreLock() {
        std::vector<std::string> words;
        std::function<void(const std::string&)> tell;
        Notices& notices = TheNotices();
        if (notices.tell && !notices.waiting.empty()) {
            words.swap(notices.waiting);
            tell = notices.tell;
        }
        StoreMutex().unlock();
        for (const std::string& w : words) tell(w);
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
};

// The batches open on this thread, and the first write they refused.
thread_local int batchDepth = 0;
thread_local RegResult batchFailure = RegResult::Success;

void Apply(detail::HiveValues& values, const Change& change) {
    if (change.value) {
        values[change.key] = *change.value;
        return;
    }
    values.erase(change.key);
    const QString below = change.key + '/';
    for (auto it = values.lower_bound(below); it != values.end() && it->first.startsWith(below);)
        it = values.erase(it);
}

// The name a file beside the hive's file is reached by.
QString Beside(const HiveFileState& state, const std::string& name) {
    return state.folder ? state.folder.Reach(state.folderPath, name)
                        : QFile::decodeName((state.folderPath + '/' + name).c_str());
}

// Renames the damaged file `id` out of the way, under a name no earlier one
// has: the name it got, or empty with `why` when it keeps its place.
std::string SetAside(HiveFileState& state, const FileId& id, std::string& why) {
    if (!state.folder) {
        why = std::strerror(ENOENT);
        return {};
    }
    const int at = state.folder.Fd();
    struct stat st {};
    // Another program wrote it meanwhile: what is there now is read next.
    if (::fstatat(at, state.base.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !(FileId::Of(st) == id)) {
        why.clear();
        return {};
    }
    for (int n = 0; n < 1000; ++n) {
        const std::string aside =
            state.base + ".damaged" + (n == 0 ? std::string() : "." + std::to_string(n));
        if (::renameat2(at, state.base.c_str(), at, aside.c_str(), RENAME_NOREPLACE) == 0)
            return state.folderPath + '/' + aside;
        if (errno != EEXIST) break;
    }
    why = std::strerror(errno);
    return {};
}

// The values of the file open at `fd` as QSettings reads them: all it can,
// past lines it finds no INI in.
detail::HiveValues Parse(int fd, const QString& name) {
    static const bool proc = ::access("/proc/self/fd", X_OK) == 0;
    const int at = proc ? Renumbered(::fcntl(fd, F_DUPFD_CLOEXEC, 0)) : -1;
    detail::HiveValues values;
    {
        QSettings parsed(at >= 0 ? QStringLiteral("/proc/self/fd/%1").arg(at) : name,
                         QSettings::IniFormat);
        for (const QString& key : parsed.allKeys()) values.emplace(key, parsed.value(key));
    }
    if (at >= 0) ::close(at);
    return values;
}

QByteArray ReadAll(int fd) {
    QByteArray text;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(buffer, n);
    }
    return text;
}

// The values that are settings, the markers of the keys left out.
size_t SettingsIn(const detail::HiveValues& values) {
    size_t n = 0;
    for (const auto& entry : values)
        if (!entry.first.endsWith('/' + kKeyMarker) && entry.first != kKeyMarker) ++n;
    return n;
}

// "1 setting", "57 settings".
std::string SettingsCount(const detail::HiveValues& values) {
    const size_t n = SettingsIn(values);
    return std::to_string(n) + (n == 1 ? " setting" : " settings");
}

// Keeps the bytes of a file taken whose last line may have been cut beside
// it, as "<file>.kept" (".kept.1" and on where another is there), and says
// so: the next write puts a whole file in its place. A copy of the same
// bytes kept before was said then.
void KeepAsFound(HiveFileState& state, const QByteArray& text, const detail::HiveValues& values) {
    std::string kept, why = std::strerror(ENOENT);
    for (int n = 0; state.folder && n < 1000; ++n) {
        const std::string name =
            state.base + ".kept" + (n == 0 ? std::string() : "." + std::to_string(n));
        const int fd = ::openat(state.folder.Fd(), name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) {
            const int in = ::openat(state.folder.Fd(), name.c_str(),
                                    O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
            struct stat st {};
            const bool same = in >= 0 && ::fstat(in, &st) == 0 && S_ISREG(st.st_mode) &&
                              st.st_size == text.size() && ReadAll(in) == text;
            if (in >= 0) ::close(in);
            if (same) return;
            continue;
        }
        if (fd < 0) {
            why = std::strerror(errno);
            break;
        }
        int error = 0;
        for (qsizetype at = 0; error == 0 && at < text.size();) {
            const ssize_t w = ::write(fd, text.constData() + at, size_t(text.size() - at));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0)
                error = w < 0 ? errno : ENOSPC;
            else
                at += w;
        }
        if (error == 0 && ::fsync(fd) != 0) error = errno;
        if (::close(fd) != 0 && error == 0) error = errno;
        if (error == 0) {
            kept = state.folderPath + '/' + name;
        } else {
            why = std::strerror(error);
            ::unlinkat(state.folder.Fd(), name.c_str(), 0);
        }
        break;
    }
    const std::string file = state.name.toStdString();
    std::string words = "The settings file " + file +
                        " ends in the middle of a line, which may have been cut. The program "
                        "goes on with the " +
                        SettingsCount(values) + " read from it";
    words += kept.empty() ? "; a copy of the file as it was could not be kept (" + why + ")."
                          : "; the file as it was is kept as " + kept + ".";
    TheNotices().waiting.push_back(words);
}

// Brings the values up to the file as it is now, with the changes not yet
// written put back on them. A file not written whole is set aside and told:
// the store goes on without what it held. False with the problem when the
// file cannot be read.
// `locked`: the caller holds the lock beside the file.
bool Load(HiveFileState& state, bool locked = false) {
    const int at = state.folder ? state.folder.Fd() : AT_FDCWD;
    const std::string name = state.folder ? state.base : state.name.toStdString();
    const int fd = ::openat(at, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    FileId id;
    detail::HiveValues values;
    if (fd < 0) {
        if (errno != ENOENT) return Refuse(state, state.name.toStdString(), std::strerror(errno));
    } else {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return Refuse(state, state.name.toStdString(), "Not a regular file");
        }
        id = FileId::Of(st);
        if (state.loaded && id == state.id) {
            ::close(fd);
            return state.damage.empty() || Refuse(state, state.name.toStdString(),
                                                  "could not be read whole: " + state.damage);
        }
        const QByteArray text = ReadAll(fd);
        values = Parse(fd, state.reached);
        ::close(fd);
        const detail::HiveTextCheck check = detail::CheckHiveText(text, values.empty());
        if (check.lastLineOpen) KeepAsFound(state, text, values);
        if (const std::string& damage = check.damage; !damage.empty()) {
            const std::string file = state.name.toStdString();
            std::optional<QLockFile> lock;
            if (!locked) {
                const QString lockName = Beside(state, state.base + ".lock");
                detail::TakeHiveLock(lock.emplace(lockName),
                                     QFile::encodeName(lockName).toStdString(), 10000);
            }
            std::string why;
            const std::string aside = SetAside(state, id, why);
            if (aside.empty() && why.empty()) return Load(state, locked);
            std::string words = "The settings file " + file + " could not be read whole: " + damage;
            if (SettingsIn(values) != 0)
                words += "; " + SettingsCount(values) + " could be read from it";
            words += ".";
            if (!aside.empty()) {
                words += " It is kept as " + aside +
                         ", and the program goes on with the default settings.";
                values.clear();
                id = FileId{};
                // Gone by the store's own doing: a new store, not a lost one.
                state.seen = false;
            } else {
                // Kept in its place: no write may take what is left of it.
                words += " It could not be kept aside (" + why +
                         "), so the program keeps to the default settings and writes none.";
                state.values.clear();
                state.pending.clear();
                state.loaded = true;
                state.id = id;
                state.damage = damage;
                TheNotices().waiting.push_back(words);
                return Refuse(state, file, "could not be read whole: " + damage);
            }
            TheNotices().waiting.push_back(words);
        }
    }
    for (const Change& c : state.pending) Apply(values, c);
    state.damage.clear();
    state.values = std::move(values);
    state.id = id;
    state.loaded = true;
    return true;
}

// Writes the values with the changes made since to the file, as a whole
// copy renamed over it under the lock beside it, after what another program
// wrote meanwhile. A refused write leaves the file as it was, and the values
// are read from it again.
RegResult Flush(HiveFileState& state) {
    if (BeforeWrite()) BeforeWrite()();
    state.held = false;
    const std::string file = state.name.toStdString();
    const QString lockName = Beside(state, state.base + ".lock");
    QLockFile lock(lockName);
    bool written = false;
    if (!detail::TakeHiveLock(lock, QFile::encodeName(lockName).toStdString(), 10000)) {
        const int error = errno;
        state.failure = file + ": " +
                        (lock.error() == QLockFile::LockFailedError
                             ? std::string("Held by another program")
                             : std::strerror(error != 0 ? error : EACCES));
    } else if (Load(state, true)) {
        const std::string to = QFile::encodeName(state.reached).toStdString();
        outfile::Output out(to);
        const QByteArray text = detail::HiveText(state.values);
        written = out.IsOpen() &&
                  out.Write(std::string_view(text.constData(), size_t(text.size()))) &&
                  out.Commit();
        state.failure = written ? std::string() : file + ": " + out.Reason();
    } else {
        state.failure = state.problem;
    }
    state.pending.clear();
    if (!written) {
        state.loaded = false;
        return RegResult::AccessDenied;
    }
    struct stat st {};
    const int at = state.folder ? state.folder.Fd() : AT_FDCWD;
    const std::string name = state.folder ? state.base : file;
    if (::fstatat(at, name.c_str(), &st, 0) == 0)
        state.id = FileId::Of(st);
    else
        state.loaded = false;
    // A folder moved away meanwhile took the write along: it is refused
    // here, as it would have been had the folder gone before.
    if (state.folder && !state.folder.At(state.folderPath)) return RegResult::AccessDenied;
    return RegResult::Success;
}

// An open hive file: its values brought up to the file, or, while the file
// cannot be read, what was last read from it (nothing when nothing was),
// which takes no writes.
class HiveStore {
public:
    // `write`: for a call that writes, which makes a new store's folder.
    HiveStore(Hive hive, bool write) : state_(FileState(hive)) {
        if (!MayOpen(state_, write) || !Load(state_)) {
            if (write && batchDepth > 0 && batchFailure == RegResult::Success)
                batchFailure = RegResult::AccessDenied;
            return;
        }
        readable_ = true;
        writable_ = write && MayLock(state_);
        if (write && !writable_ && batchDepth > 0 && batchFailure == RegResult::Success)
            batchFailure = RegResult::AccessDenied;
    }
    HiveStore(const HiveStore&) = delete;
    HiveStore& operator=(const HiveStore&) = delete;

    // Whether there is anything to read, and whether a write may be tried.
    bool Readable() const { return readable_ || state_.loaded; }
    bool Writable() const { return writable_; }

    const detail::HiveValues& Values() const { return state_.values; }
    QVariant Value(const QString& key) const {
        auto it = state_.values.find(key);
        return it == state_.values.end() ? QVariant() : it->second;
    }
    bool Contains(const QString& key) const { return state_.values.count(key) != 0; }

    // The names just below `path`: of its keys (`groups`) or of its values.
    QStringList Children(const QString& path, bool groups) const {
        const QString prefix = path.isEmpty() ? QString() : path + '/';
        QStringList names;
        const auto& values = state_.values;
        for (auto it = values.lower_bound(prefix);
             it != values.end() && it->first.startsWith(prefix);) {
            const qsizetype slash = it->first.indexOf('/', prefix.size());
            if (slash < 0) {
                if (!groups) names.push_back(it->first.mid(prefix.size()));
                ++it;
                continue;
            }
            const QString group = it->first.mid(prefix.size(), slash - prefix.size());
            if (groups) names.push_back(group);
            // Past everything below it: "0" follows "/".
            it = values.lower_bound(prefix + group + '0');
        }
        return names;
    }

    // Changes that the next Sync writes; none where the value is there.
    void Set(const QString& key, const QVariant& value) {
        auto it = state_.values.find(key);
        if (it != state_.values.end() && it->second.typeId() == value.typeId() &&
            it->second == value)
            return;
        Record(Change{key, value});
    }
    void Remove(const QString& key) { Record(Change{key, std::nullopt}); }

    // Finds the stored spelling of a path, matching names without regard to
    // case; with `create`, missing keys are made. Empty when not found.
    std::optional<QString> Resolve(const std::vector<std::string>& parts, bool create) {
        QString path;
        for (const auto& part : parts) {
            // A key spelled as asked is found by its marker without a look
            // at its siblings.
            const QString asked = Q(part);
            QString name = asked;
            if (!Contains(Join(path, name) + '/' + kKeyMarker)) {
                name.clear();
                for (const QString& g : Children(path, true))
                    if (SameStoredName(g, asked)) name = g;
            }
            if (name.isEmpty()) {
                if (!create) return std::nullopt;
                name = Q(part);
            }
            path = path.isEmpty() ? name : path + '/' + name;
            if (create && !Contains(path + '/' + kKeyMarker))
                Set(path + '/' + kKeyMarker, QString());
        }
        return path;
    }

    bool Exists(const QString& path) const {
        if (path.isEmpty() || Contains(path + '/' + kKeyMarker)) return true;
        const QString prefix = path + '/';
        auto it = state_.values.lower_bound(prefix);
        return it != state_.values.end() && it->first.startsWith(prefix);
    }

    // The stored name of a value of the key at `path`, matched without regard to case.
    std::optional<QString> FindValue(const QString& path, std::string_view name) const {
        QString wanted = EscapeValueName(name);
        if (Contains(Join(path, wanted))) return wanted;
        std::optional<QString> found;
        for (const QString& k : Children(path, false))
            if (SameStoredName(k, wanted)) found = k;
        return found;
    }

    // The stored names of the values of the key at `path`, by their folded
    // spelling: one look at the key for many names.
    std::map<QString, QString> ValueNames(const QString& path) const {
        std::map<QString, QString> names;
        for (const QString& k : Children(path, false)) names.emplace(FoldedName(k), k);
        return names;
    }

    // Writes the changes, or, in a batch, leaves them for its end.
    RegResult Sync() {
        ++storeRevision;
        if (state_.pending.empty()) return RegResult::Success;
        if (batchDepth > 0) {
            state_.held = true;
            return RegResult::Success;
        }
        return Flush(state_);
    }

private:
    void Record(Change change) {
        Apply(state_.values, change);
        state_.pending.push_back(std::move(change));
    }

    HiveFileState& state_;
    bool readable_ = false;
    bool writable_ = false;
};

struct StoredValue {
    RegType type = RegType::None;
    QByteArray data;  // UTF-8 text, or the raw bytes
};

StoredValue Decode(const QVariant& v) {
    if (v.typeId() == QMetaType::QByteArray) {
        QByteArray bytes = v.toByteArray();
        if (bytes.startsWith(kDWordTag)) return {RegType::DWord, bytes.mid(kDWordTag.size())};
        if (bytes.startsWith(kBinaryTag)) return {RegType::Binary, bytes.mid(kBinaryTag.size())};
        if (bytes.startsWith(kTextBytesTag))
            return {RegType::String, bytes.mid(kTextBytesTag.size())};
        return {RegType::Binary, bytes};
    }
    // A hand-edited file may hold an unquoted list: read it back as written.
    if (v.typeId() == QMetaType::QStringList)
        return {RegType::String, v.toStringList().join(", ").toUtf8()};
    return {RegType::String, v.toString().toUtf8()};
}

// Reads a value of an open key. A key that holds the value exists: the look
// for a key without its marker (a hand-written store) lists its children.
RegResult ReadValue(Hive hive, const std::string& path, std::string_view name, StoredValue& out) {
    StoreLock lock;
    HiveStore file(hive, false);
    if (!file.Readable()) return RegResult::FileNotFound;
    QString p = Q(path);
    auto stored = file.FindValue(p, name);
    if (!stored) return file.Exists(p) ? RegResult::FileNotFound : RegResult::KeyDeleted;
    out = Decode(file.Value(Join(p, *stored)));
    return RegResult::Success;
}

RegResult WriteValue(Hive hive, const std::string& path, std::string_view name, const QVariant& v) {
    StoreLock lock;
    HiveStore file(hive, true);
    if (!file.Writable()) return RegResult::AccessDenied;
    QString p = Q(path);
    if (!file.Exists(p)) return RegResult::KeyDeleted;
    QString stored = file.FindValue(p, name).value_or(EscapeValueName(name));
    file.Set(Join(p, stored), v);
    return file.Sync();
}

}  // namespace

void detail::ForgetHiveFiles() {
    StoreLock lock;
    for (HiveFileState& state : FileStates()) state = HiveFileState{};
    FoundFolders().clear();
}

void detail::SetBeforeHiveWrite(std::function<void()> hook) {
    StoreLock lock;
    BeforeWrite() = std::move(hook);
}

std::string RegHiveProblem(Hive hive) {
    StoreLock lock;
    HiveFileState& state = FileState(hive);
    if (MayOpen(state, false)) MayLock(state);
    return state.problem;
}

std::string RegWriteFailure(Hive hive) {
    StoreLock lock;
    HiveFileState& state = FileState(hive);
    if (!state.failure.empty()) return state.failure;
    if (MayOpen(state, false)) MayLock(state);
    return state.problem;
}

void TellRegStoreDamage(std::function<void(const std::string& words)> tell) {
    StoreLock lock;
    TheNotices().tell = std::move(tell);
}

RegBatch::RegBatch() {
    if (batchDepth++ == 0) batchFailure = RegResult::Success;
}

RegBatch::~RegBatch() {
    if (!done_) Commit();
}

RegResult RegBatch::Commit() {
    if (done_) return result_;
    done_ = true;
    result_ = batchFailure;
    if (--batchDepth > 0) return result_;
    StoreLock lock;
    for (HiveFileState& state : FileStates()) {
        if (!state.held) continue;
        state.held = false;
        if (state.pending.empty()) continue;
        if (result_ == RegResult::Success) {
            result_ = Flush(state);
            continue;
        }
        // A batch is written whole or not at all.
        state.pending.clear();
        state.loaded = false;
    }
    return result_;
}

uint64_t RegStoreRevision() {
    return storeRevision.load();
}

void CountRegStoreChange() {
    ++storeRevision;
}

std::string RegKeyName(std::string_view text) {
    const bool dots = !text.empty() && text.find_first_not_of('.') == std::string_view::npos;
    std::string out;
    for (char c : text) {
        if (c == '%')
            out += "%25";
        else if (c == '/')
            out += "%2F";
        else if (c == '\\')
            out += "%5C";
        else if (c == '.' && dots)
            out += "%2E";
        else
            out += c;
    }
    return out;
}

std::string RegKeyNameText(std::string_view stored) {
    return UnescapeValueName(Q(stored));
}

std::string RegResultText(RegResult r) {
    switch (r) {
        case RegResult::Success:
            return "The operation completed successfully.";
        case RegResult::FileNotFound:
            return "The system cannot find the file specified.";
        case RegResult::AccessDenied:
            return "Access is denied.";
        case RegResult::InvalidParameter:
            return "The parameter is incorrect.";
        case RegResult::KeyDeleted:
            return "Illegal operation attempted on a registry key that has been marked for "
                   "deletion.";
        case RegResult::UnsupportedType:
            return "Data of this type is not supported.";
    }
    return "Unknown error " + std::to_string(static_cast<int32_t>(r)) + ".";
}

RegResult RegKey::Open(Hive hive, std::string_view path, RegKey& key) {
    StoreLock lock;
    HiveStore file(hive, false);
    if (!file.Readable()) return RegResult::FileNotFound;
    auto resolved = file.Resolve(SplitPath(path), false);
    if (!resolved || !file.Exists(*resolved)) return RegResult::FileNotFound;
    key = RegKey(hive, resolved->toStdString());
    return RegResult::Success;
}

RegResult RegKey::Create(Hive hive, std::string_view path, RegKey& key) {
    std::vector<std::string> parts = SplitPath(path);
    if (parts.empty()) return RegResult::InvalidParameter;
    StoreLock lock;
    HiveStore file(hive, true);
    if (!file.Writable()) return RegResult::AccessDenied;
    auto resolved = file.Resolve(parts, true);
    RegResult r = file.Sync();
    if (r != RegResult::Success) return r;
    key = RegKey(hive, resolved->toStdString());
    return RegResult::Success;
}

RegResult RegKey::OpenSubKey(std::string_view name, RegKey& key) const {
    if (!open_) return RegResult::InvalidParameter;
    return Open(hive_, path_ + "/" + std::string(name), key);
}

RegResult RegKey::CreateSubKey(std::string_view name, RegKey& key) const {
    if (!open_) return RegResult::InvalidParameter;
    return Create(hive_, path_ + "/" + std::string(name), key);
}

RegResult RegKey::QueryType(std::string_view name, RegType& type) const {
    if (!open_) return RegResult::InvalidParameter;
    StoredValue v;
    RegResult r = ReadValue(hive_, path_, name, v);
    if (r == RegResult::Success) type = v.type;
    return r;
}

RegResult RegKey::QueryString(std::string_view name, std::string& value) const {
    if (!open_) return RegResult::InvalidParameter;
    StoredValue v;
    RegResult r = ReadValue(hive_, path_, name, v);
    if (r != RegResult::Success) return r;
    if (v.type != RegType::String) return RegResult::UnsupportedType;
    value = v.data.toStdString();
    return r;
}

RegResult RegKey::QueryDWord(std::string_view name, uint32_t& value) const {
    if (!open_) return RegResult::InvalidParameter;
    StoredValue v;
    RegResult r = ReadValue(hive_, path_, name, v);
    if (r != RegResult::Success) return r;
    bool ok = false;
    uint32_t n = v.data.toUInt(&ok);
    if (v.type != RegType::DWord || !ok) return RegResult::UnsupportedType;
    value = n;
    return r;
}

RegResult RegKey::QueryBinary(std::string_view name, std::vector<uint8_t>& value) const {
    if (!open_) return RegResult::InvalidParameter;
    StoredValue v;
    RegResult r = ReadValue(hive_, path_, name, v);
    if (r != RegResult::Success) return r;
    if (v.type != RegType::Binary) return RegResult::UnsupportedType;
    value.assign(v.data.begin(), v.data.end());
    return r;
}

RegResult RegKey::SetString(std::string_view name, std::string_view value) const {
    if (!open_) return RegResult::InvalidParameter;
    return WriteValue(hive_, path_, name, TextValue(value));
}

RegResult RegKey::SetDWord(std::string_view name, uint32_t value) const {
    if (!open_) return RegResult::InvalidParameter;
    return WriteValue(hive_, path_, name, QVariant(kDWordTag + QByteArray::number(value)));
}

RegResult RegKey::SetBinary(std::string_view name, const std::vector<uint8_t>& value) const {
    if (!open_) return RegResult::InvalidParameter;
    QByteArray bytes(reinterpret_cast<const char*>(value.data()),
                     static_cast<qsizetype>(value.size()));
    return WriteValue(hive_, path_, name, QVariant(kBinaryTag + bytes));
}

RegResult RegKey::DeleteValue(std::string_view name) const {
    if (!open_) return RegResult::InvalidParameter;
    StoreLock lock;
    HiveStore file(hive_, true);
    if (!file.Writable()) return RegResult::AccessDenied;
    QString p = Q(path_);
    if (!file.Exists(p)) return RegResult::KeyDeleted;
    auto stored = file.FindValue(p, name);
    if (!stored) return RegResult::FileNotFound;
    file.Remove(Join(p, *stored));
    return file.Sync();
}

RegResult RegKey::DeleteSubKeyTree(std::string_view name) const {
    if (!open_) return RegResult::InvalidParameter;
    if (SplitPath(name).empty()) return RegResult::InvalidParameter;
    return RegDeleteTree(hive_, path_ + "/" + std::string(name));
}

namespace {

RegResult Enumerate(Hive hive, const std::string& path, bool keys,
                    std::vector<std::string>& names) {
    StoreLock lock;
    HiveStore file(hive, false);
    QString p = Q(path);
    if (!file.Readable() || !file.Exists(p)) return RegResult::KeyDeleted;
    const QStringList stored = file.Children(p, keys);
    names.clear();
    for (const QString& s : stored) {
        if (keys)
            names.push_back(s.toStdString());
        else if (!IsInternal(s))
            names.push_back(UnescapeValueName(s));
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return com::LowerAscii(a) < com::LowerAscii(b);
    });
    return RegResult::Success;
}

}  // namespace

RegResult RegKey::EnumStrings(std::vector<std::pair<std::string, std::string>>& values) const {
    if (!open_) return RegResult::InvalidParameter;
    StoreLock lock;
    HiveStore file(hive_, false);
    QString p = Q(path_);
    if (!file.Readable() || !file.Exists(p)) return RegResult::KeyDeleted;
    values.clear();
    for (const QString& s : file.Children(p, false)) {
        if (IsInternal(s)) continue;
        StoredValue v = Decode(file.Value(Join(p, s)));
        if (v.type == RegType::String)
            values.emplace_back(UnescapeValueName(s), v.data.toStdString());
    }
    std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) {
        return com::LowerAscii(a.first) < com::LowerAscii(b.first);
    });
    return RegResult::Success;
}

RegResult RegKey::SetStrings(const std::vector<std::pair<std::string, std::string>>& values,
                             const std::vector<std::string>& deleted) const {
    if (!open_) return RegResult::InvalidParameter;
    StoreLock lock;
    HiveStore file(hive_, true);
    if (!file.Writable()) return RegResult::AccessDenied;
    QString p = Q(path_);
    if (!file.Exists(p)) return RegResult::KeyDeleted;
    std::map<QString, QString> names = file.ValueNames(p);
    auto storedName = [&](const std::string& name) {
        const QString wanted = EscapeValueName(name);
        auto it = names.find(FoldedName(wanted));
        return it != names.end() ? it->second : wanted;
    };
    for (const std::string& name : deleted) {
        const QString stored = storedName(name);
        file.Remove(Join(p, stored));
        names.erase(FoldedName(stored));
    }
    for (const auto& [name, value] : values) {
        const QString stored = storedName(name);
        file.Set(Join(p, stored), TextValue(value));
        names.emplace(FoldedName(stored), stored);
    }
    return file.Sync();
}

RegResult RegKey::EnumSubKeys(std::vector<std::string>& names) const {
    if (!open_) return RegResult::InvalidParameter;
    return Enumerate(hive_, path_, true, names);
}

RegResult RegKey::EnumValues(std::vector<std::string>& names) const {
    if (!open_) return RegResult::InvalidParameter;
    return Enumerate(hive_, path_, false, names);
}

RegResult RegDeleteTree(Hive hive, std::string_view path) {
    std::vector<std::string> parts = SplitPath(path);
    if (parts.empty()) return RegResult::InvalidParameter;
    StoreLock lock;
    HiveStore file(hive, true);
    if (!file.Writable()) return RegResult::AccessDenied;
    auto resolved = file.Resolve(parts, false);
    if (!resolved || !file.Exists(*resolved)) return RegResult::FileNotFound;
    file.Remove(*resolved);
    return file.Sync();
}

}  // namespace win
