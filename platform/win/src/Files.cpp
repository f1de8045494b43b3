/*
 * Finds, lists, copies, moves, deletes and reads files, and splits and joins path text at "/". The
 * program and temp folders are kept in two shared FolderChoice objects, so a folder set once
 * serves later calls. Operations that change or read files put a message in the optional error
 * through Fail, while the lookups treat a failure as nothing found. The listings filter names
 * through MatchesWildcard, and FindFileAnyCase falls back on a listing.
 */
#include "win/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>

#include "FolderChoice.h"
#include "com/MessageText.h"
#include "com/Names.h"

namespace fs = std::filesystem;

namespace win {

namespace {

detail::FolderChoice tempFolder("TMPDIR");
detail::FolderChoice programFolder(nullptr);

// Returns false so that callers can report and leave in one statement; a null error drops the
// message.
bool Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

std::string ErrnoText(const std::string& what, const std::string& path) {
    return what + " " + com::DisplayPath(path) + ": " + std::strerror(errno);
}

// Random letters and digits for unique names.
std::string RandomPart(size_t length) {
    static const char chars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // Callers on several threads share the engine, and each draw changes its state, hence the
    // lock.
    static std::mutex m;
    static std::mt19937 engine{std::random_device{}()};
    std::lock_guard lock(m);
    // The bounds are inclusive: 36 characters and the closing NUL make sizeof 37, so 35 is the
    // last index and the NUL is never picked.
    std::uniform_int_distribution<size_t> pick(0, sizeof chars - 2);
    std::string s;
    for (size_t i = 0; i < length; ++i) s += chars[pick(engine)];
    return s;
}

// Creates a new file exclusively; -1 with errno when it exists or cannot be made.
int CreateExclusive(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

}  // namespace

void SetProgramFolder(const std::string& folder) {
    programFolder.Set(folder);
}

std::string ProgramFolder() {
    return programFolder.Get([] {
        std::error_code ec;
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        return ec ? std::string(".") : exe.parent_path().string();
    });
}

// An empty folder cancels an earlier choice, because Get passes over an empty one.
void SetTempFolder(const std::string& folder) {
    tempFolder.Set(folder);
}

std::string TempFolder() {
    return tempFolder.Get([] { return std::string("/tmp"); });
}

// Leaves one slash at the joint: "/a" and "/b" give "/a/b". With an empty folder the name is
// returned untouched, leading slashes included.
std::string JoinPath(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    std::string out(folder);
    if (out.back() != '/') out += '/';
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    return out + std::string(name);
}

std::string FolderOf(std::string_view path) {
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

std::string FileNameOf(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Looks at the last dot of the file name alone: "a.tar.gz" gives "gz", and ".profile" gives
// "profile".
std::string ExtensionOf(std::string_view path) {
    std::string name = FileNameOf(path);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string BaseNameOf(std::string_view path) {
    std::string name = FileNameOf(path);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool HasExtension(std::string_view path, std::string_view extension) {
    if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
    std::string name = FileNameOf(path);
    size_t dot = name.rfind('.');
    return dot != std::string::npos &&
           com::SameName(std::string_view(name).substr(dot + 1), extension);
}

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
    // Iterative match with backtracking to the last "*".
    size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    auto same = [](char a, char b) { return com::SameName({&a, 1}, {&b, 1}); };
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // Let the last "*" take one more character and retry what follows it. For "aXbYb"
            // against "a*b" the star takes "X", then "Xb" because the pattern ended too early,
            // then "XbY", after which the final "b" matches.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool FolderExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// An unreadable folder gives an empty list, and an error midway ends the listing with the names
// found so far. Links to regular files count as files.
std::vector<std::string> ListFiles(const std::string& folder, std::string_view pattern) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        std::string name = it->path().filename().string();
        if (it->is_regular_file(typeError) && MatchesWildcard(name, pattern)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string FindFileAnyCase(const std::string& path) {
    if (FileExists(path)) return path;
    const std::string name = FileNameOf(path);
    // The name serves as a pattern below, where these characters would match other files.
    if (name.empty() || name.find_first_of("*?") != std::string::npos) return {};
    const std::string folder = FolderOf(path);
    const auto found = ListFiles(folder.empty() ? "." : folder, name);
    return found.empty() ? std::string() : JoinPath(folder, found.front());
}

std::vector<std::string> ListVisibleFiles(const std::string& folder, std::string_view pattern) {
    std::vector<std::string> names = ListFiles(folder, pattern);
    std::erase_if(names, [](const std::string& name) { return name.empty() || name[0] == '.'; });
    // ListFiles sorted by bytes, and the stable sort keeps that order among names that LowerAscii
    // makes equal.
    std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        return com::LowerAscii(a) < com::LowerAscii(b);
    });
    return names;
}

bool CopyFile(const std::string& from, const std::string& to, std::string* error) {
    std::error_code ec;
    if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec))
        return Fail(error, "cannot copy " + com::DisplayPath(from) + " to " + com::DisplayPath(to) +
                               ": " + ec.message());
    return true;
}

bool MoveFile(const std::string& from, const std::string& to, std::string* error) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return true;
    // A rename cannot cross file systems, so the file is copied and then deleted. If the delete
    // fails, both files remain and the result is false.
    if (ec != std::errc::cross_device_link)
        return Fail(error, "cannot move " + com::DisplayPath(from) + " to " + com::DisplayPath(to) +
                               ": " + ec.message());
    if (!CopyFile(from, to, error)) return false;
    return DeleteFile(from, error);
}

bool DeleteFile(const std::string& path, std::string* error) {
    std::error_code ec;
    // fs::remove would also delete an empty folder. symlink_status looks at the link itself, so a
    // link to a folder can still be deleted.
    if (fs::is_directory(fs::symlink_status(path, ec)))
        return Fail(error, "cannot delete " + com::DisplayPath(path) + ": it is a folder");
    if (!fs::remove(path, ec))
        return Fail(error, "cannot delete " + com::DisplayPath(path) + ": " +
                               (ec ? ec.message() : "no such file"));
    return true;
}

bool MakeFolder(const std::string& path, std::string* error) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories also returns false for a folder that already exists, so the error code
    // decides.
    if (ec)
        return Fail(error, "cannot make folder " + com::DisplayPath(path) + ": " + ec.message());
    return true;
}

// Creates the file and not just a name: it is left empty and closed, and nothing here deletes it.
// The exclusive open claims the name against other processes too.
std::string CreateUniqueFile(const std::string& prefix, const std::string& extension,
                             const std::string& folder, std::string* error) {
    std::string dir = folder.empty() ? TempFolder() : folder;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = JoinPath(dir, prefix + RandomPart(8) + extension);
        int fd = CreateExclusive(path);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Only a taken name is worth another try; a missing folder, say, would fail again.
        if (errno != EEXIST) {
            Fail(error, ErrnoText("cannot create", path));
            return {};
        }
    }
    Fail(error, "cannot find a free file name in " + com::DisplayPath(dir));
    return {};
}

bool ReadFile(const std::string& path, std::string& data, std::string* error) {
    if (!FileExists(path))
        return Fail(error, "cannot open " + com::DisplayPath(path) + ": no such file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "cannot open " + com::DisplayPath(path));
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return Fail(error, "cannot read " + com::DisplayPath(path));
    // Assigned last, so data keeps its old content when the call fails. An empty file gives empty
    // data and true.
    data = buffer.str();
    return true;
}

}  // namespace win
