// The store: one INI file per hive, read and written through QSettings
// (which locks the file and replaces it atomically on sync).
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
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "HiveFiles.h"
#include "com/Names.h"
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

// A folder held open, and which folder it was. QSettings is given a file in
// it by the folder's entry in /proc, so that the folder is the same one at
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
    // QSettings keeps what it parsed of a file by the file's name, also once
    // no object is open on it, and takes it again for a file of that name
    // of the same size and time: a folder held later must not reach its file
    // by a name an earlier one had. So each takes a number above the last
    // one's, from the lowest again only past a bound.
    static int Renumbered(int fd) {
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

    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    int fd_ = -1;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
};

// What is known of a hive's current file. QSettings keeps a file's parse for
// the next object on it while another object is open on that file, or while
// the file is small: without one, every call on a large store would read the
// whole file again. So one object per hive stays open on its current file,
// and a call reads the file only when it has changed. That object also holds
// what was last read from the file while it cannot be read.
struct HiveFileState {
    QString name;
    // The folder that holds the file (the one a link of the user's leads
    // into), by its path, held open once found; and the file's name in it.
    std::string folderPath, base;
    HeldFolder folder;
    // The name QSettings opens: through `folder`, or `name` while the store
    // has no folder yet.
    QString reached;
    std::unique_ptr<QSettings> parsed;
    // Read as a regular file: a file missing after that has gone with its
    // folder, where one missing before is a new store.
    bool seen = false;
    // Why the file can be neither read nor written now; empty when it can.
    std::string problem;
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

// Points QSettings at the file through `folder`; what was parsed of another
// file goes.
void Reach(HiveFileState& state, HeldFolder folder, const std::string& base) {
    QString reached = folder ? folder.Reach(state.folderPath, base) : state.name;
    state.folder = std::move(folder);
    if (reached != state.reached) state.parsed.reset();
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

// Whether QSettings may open the hive's file: a regular file (also one a
// link of the user's leads to), or none yet where none was before, in a
// folder that is there (made for a write, `make`, of a new store).
// QSettings itself would wait for ever on a FIFO, and take a folder or a
// file it cannot open for an empty store.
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

// Whether QSettings may take the lock beside the hive's file for a write:
// there is none, or it is a regular file. QSettings reads one that is there
// to see whether its writer is gone, and would wait for ever on a FIFO.
bool MayLock(HiveFileState& state) {
    const std::string path = state.folderPath + '/' + state.base + ".lock";
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return true;
    return Refuse(state, path,
                  S_ISDIR(st.st_mode)   ? std::strerror(EISDIR)
                  : S_ISLNK(st.st_mode) ? "Is a symbolic link"
                                        : "Not a regular file");
}

// An open hive file with the group of one key entered: a new object on the
// file, or, while the file cannot be read, the one that holds what was last
// read from it (none when nothing was), which takes no writes.
class HiveStore {
public:
    // `write`: for a call that writes, which makes a new store's folder.
    HiveStore(Hive hive, bool write) : state_(FileState(hive)) {
        if (!MayOpen(state_, write)) {
            settings_ = state_.parsed.get();
            return;
        }
        if (!state_.parsed) {
            state_.parsed = std::make_unique<QSettings>(state_.reached, QSettings::IniFormat);
            // It takes no events, and may outlive the thread that made it:
            // an object of a thread that has ended keeps Qt's record of
            // that thread alive, which its end then leaks.
            state_.parsed->moveToThread(nullptr);
        }
        settings_ = &own_.emplace(state_.reached, QSettings::IniFormat);
        writable_ = write && MayLock(state_);
    }
    HiveStore(const HiveStore&) = delete;
    HiveStore& operator=(const HiveStore&) = delete;

    // Whether there is anything to read, and whether a write may be tried.
    bool Readable() const { return settings_ != nullptr; }
    bool Writable() const { return writable_; }

    QSettings& S() { return *settings_; }
    // Changes that the next Sync writes.
    void Set(const QString& key, const QVariant& value) {
        settings_->setValue(key, value);
        changed_ = true;
    }
    void Remove(const QString& key) {
        settings_->remove(key);
        changed_ = true;
    }

    // Finds the stored spelling of a path, matching names without regard to
    // case; with `create`, missing keys are made. Empty when not found.
    std::optional<QString> Resolve(const std::vector<std::string>& parts, bool create) {
        QString path;
        for (const auto& part : parts) {
            // A key spelled as asked is found by its marker without a look
            // at its siblings; that look costs as much as the file is long.
            const QString asked = Q(part);
            QString name = asked;
            if (!settings_->contains(Join(path, name) + '/' + kKeyMarker)) {
                name.clear();
                settings_->beginGroup(path);
                QStringList groups = settings_->childGroups();
                settings_->endGroup();
                for (const QString& g : groups)
                    if (SameStoredName(g, asked)) name = g;
            }
            if (name.isEmpty()) {
                if (!create) return std::nullopt;
                name = Q(part);
            }
            path = path.isEmpty() ? name : path + '/' + name;
            if (create && !settings_->contains(path + '/' + kKeyMarker))
                Set(path + '/' + kKeyMarker, QString());
        }
        return path;
    }

    bool Exists(const QString& path) {
        if (path.isEmpty() || settings_->contains(path + '/' + kKeyMarker)) return true;
        settings_->beginGroup(path);
        bool any = !settings_->childKeys().isEmpty() || !settings_->childGroups().isEmpty();
        settings_->endGroup();
        return any;
    }

    // The stored name of a value of the key at `path`, matched without regard to case.
    std::optional<QString> FindValue(const QString& path, std::string_view name) {
        QString wanted = EscapeValueName(name);
        if (settings_->contains(Join(path, wanted))) return wanted;
        settings_->beginGroup(path);
        QStringList keys = settings_->childKeys();
        settings_->endGroup();
        for (const QString& k : keys)
            if (SameStoredName(k, wanted)) return k;
        return std::nullopt;
    }

    // The stored names of the values of the key at `path`, by their folded
    // spelling: one look at the key for many names.
    std::map<QString, QString> ValueNames(const QString& path) {
        settings_->beginGroup(path);
        const QStringList keys = settings_->childKeys();
        settings_->endGroup();
        std::map<QString, QString> names;
        for (const QString& k : keys) names.emplace(FoldedName(k), k);
        return names;
    }

    RegResult Sync() {
        ++storeRevision;
        if (changed_ && BeforeWrite()) BeforeWrite()();
        settings_->sync();
        if (settings_->status() != QSettings::NoError) return RegResult::AccessDenied;
        // A folder moved away meanwhile took the write along: it is refused
        // here, as it would have been had the folder gone before.
        if (state_.folder && !state_.folder.At(state_.folderPath)) return RegResult::AccessDenied;
        return RegResult::Success;
    }

private:
    HiveFileState& state_;
    std::optional<QSettings> own_;
    QSettings* settings_ = nullptr;
    bool writable_ = false;
    bool changed_ = false;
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
    std::lock_guard lock(StoreMutex());
    HiveStore file(hive, false);
    if (!file.Readable()) return RegResult::FileNotFound;
    QString p = Q(path);
    auto stored = file.FindValue(p, name);
    if (!stored) return file.Exists(p) ? RegResult::FileNotFound : RegResult::KeyDeleted;
    out = Decode(file.S().value(Join(p, *stored)));
    return RegResult::Success;
}

RegResult WriteValue(Hive hive, const std::string& path, std::string_view name, const QVariant& v) {
    std::lock_guard lock(StoreMutex());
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
    std::lock_guard lock(StoreMutex());
    for (HiveFileState& state : FileStates()) state = HiveFileState{};
    FoundFolders().clear();
}

void detail::SetBeforeHiveWrite(std::function<void()> hook) {
    std::lock_guard lock(StoreMutex());
    BeforeWrite() = std::move(hook);
}

std::string RegHiveProblem(Hive hive) {
    std::lock_guard lock(StoreMutex());
    HiveFileState& state = FileState(hive);
    if (MayOpen(state, false)) MayLock(state);
    return state.problem;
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
    std::lock_guard lock(StoreMutex());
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
    std::lock_guard lock(StoreMutex());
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
    std::lock_guard lock(StoreMutex());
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
    std::lock_guard lock(StoreMutex());
    HiveStore file(hive, false);
    QString p = Q(path);
    if (!file.Readable() || !file.Exists(p)) return RegResult::KeyDeleted;
    file.S().beginGroup(p);
    QStringList stored = keys ? file.S().childGroups() : file.S().childKeys();
    file.S().endGroup();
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
    std::lock_guard lock(StoreMutex());
    HiveStore file(hive_, false);
    QString p = Q(path_);
    if (!file.Readable() || !file.Exists(p)) return RegResult::KeyDeleted;
    file.S().beginGroup(p);
    const QStringList stored = file.S().childKeys();
    values.clear();
    for (const QString& s : stored) {
        if (IsInternal(s)) continue;
        StoredValue v = Decode(file.S().value(s));
        if (v.type == RegType::String)
            values.emplace_back(UnescapeValueName(s), v.data.toStdString());
    }
    file.S().endGroup();
    std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) {
        return com::LowerAscii(a.first) < com::LowerAscii(b.first);
    });
    return RegResult::Success;
}

RegResult RegKey::SetStrings(const std::vector<std::pair<std::string, std::string>>& values,
                             const std::vector<std::string>& deleted) const {
    if (!open_) return RegResult::InvalidParameter;
    std::lock_guard lock(StoreMutex());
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
    std::lock_guard lock(StoreMutex());
    HiveStore file(hive, true);
    if (!file.Writable()) return RegResult::AccessDenied;
    auto resolved = file.Resolve(parts, false);
    if (!resolved || !file.Exists(*resolved)) return RegResult::FileNotFound;
    file.Remove(*resolved);
    return file.Sync();
}

}  // namespace win
