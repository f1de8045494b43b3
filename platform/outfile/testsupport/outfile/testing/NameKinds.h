// For tests: what a name a user gives a writer can be, each kind set up in a
// folder of its own, and what a writer must have done with it. The same table
// serves the routine's tests and each writer's.
#pragma once

#include <com/testing/TempDir.h>
#include <outfile/Output.h>

#include <acl/libacl.h>
#include <sched.h>
#include <sys/acl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

// The stand-in for a system without OFD locks, linked into every test that
// takes this table (testsupport/nolocks).
extern "C" int zintra_no_record_locks_loaded();
// The stand-in for a file system that refuses a truncation, a reservation or
// a close (testsupport/refusals).
extern "C" int zintra_file_refusals_loaded();

namespace outfile::testing {

// Where the tests run as root, the writer runs as kUser and files of "another
// user" belong to kOther; else both are the test's own user and the kinds
// that need a second user or root are skipped.
inline constexpr uid_t kUser = 65534;
inline constexpr uid_t kOther = 65533;

inline bool Root() {
    return ::geteuid() == 0;
}
inline uid_t User() {
    return Root() ? kUser : ::geteuid();
}

enum class Outcome { Replaced, InPlace, Refused };

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void Put(const std::string& path, const std::string& bytes, mode_t mode, uid_t owner) {
    std::ofstream(path, std::ios::binary) << bytes;
    ::chmod(path.c_str(), mode);
    if (Root()) (void)::chown(path.c_str(), owner, owner);
}

inline std::vector<std::string> Hidden(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().filename().string()[0] == '.') found.push_back(e.path().filename());
    return found;
}

// A name set up for one case: what to give the writer and what to judge after.
struct Prepared {
    std::string name;  // given to the writer
    std::string seen;  // where the new bytes are read back (empty: nowhere)
    std::string also;  // a second name that must see the same bytes
    Outcome outcome = Outcome::Replaced;
    int refusal = 0;                       // the errno of a refusal, 0 for any
    mode_t mode = 0;                       // the mode `seen` keeps, 0 for any
    uid_t owner = uid_t(-1);               // the owner `seen` keeps
    bool device = false;                   // `name` stays a character device
    std::string old;                       // what a refused or failed write leaves at `seen`
    std::vector<std::string> folders;      // where no hidden file may stay
    std::shared_ptr<std::string> fifoGot;  // what a reader of the pipe got
    size_t readerStops = 0;                // the reader goes away after this many bytes
    std::shared_ptr<std::thread> reader;   // started by StartReader
    ino_t inode = 0;                       // `seen`'s before, kept in place
    std::string acl;                       // the access ACL `seen` keeps ("": none asked)
    bool noAcl = false;                    // `seen` has no access ACL
    std::string attribute, value;          // a user attribute `seen` keeps
    const char* noLocks = nullptr;         // the writer's system refuses OFD locks so
    std::vector<std::pair<std::string, std::string>> env;  // the writer's, for the stand-ins
    bool mayBeFull = false;  // the disk may lack room for the new content: a refusal says
                             // so, and `seen` and `also` keep `old`
    std::vector<std::pair<std::string, std::string>> kept;  // files (and bytes) that stay
    std::string skip;            // why this machine cannot set the kind up
    std::shared_ptr<void> undo;  // ends what the kind set up (a mount)
};

struct Kind {
    const char* label;
    bool needsRoot;
    std::function<Prepared(const std::string& folder)> make;
};

namespace kinds_detail {

// A folder the user may write (and pass into), owned by the user.
inline std::string UserFolder(const std::string& base, const std::string& name, mode_t mode = 0755,
                              uid_t owner = User()) {
    const std::string f = base + "/" + name;
    std::filesystem::create_directory(f);
    ::chmod(f.c_str(), mode);
    if (Root()) (void)::chown(f.c_str(), owner, owner);
    return f;
}

inline ino_t Inode(const std::string& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_ino;
}

// What the user's own open of the name answers, as the user: 0 or errno.
inline int UserOpen(const std::string& name, int flags = 0) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (Root() &&
            (::setresgid(kUser, kUser, kUser) != 0 || ::setresuid(kUser, kUser, kUser) != 0))
            ::_exit(255);
        const int fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | flags, 0666);
        ::_exit(fd >= 0 ? 0 : errno);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

// The access ACL of a file as short text ("" where it has none).
inline std::string AclOf(const std::string& path) {
    acl_t acl = acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
    if (acl == nullptr) return {};
    std::string text;
    if (acl_equiv_mode(acl, nullptr) != 0)
        if (char* t = acl_to_any_text(acl, nullptr, ',', TEXT_ABBREVIATE | TEXT_NUMERIC_IDS)) {
            text = t;
            acl_free(t);
        }
    acl_free(acl);
    return text;
}

inline bool SetAcl(const std::string& path, acl_type_t type, const std::string& text) {
    acl_t acl = acl_from_text(text.c_str());
    const bool set = acl != nullptr && acl_set_file(path.c_str(), type, acl) == 0;
    if (acl != nullptr) acl_free(acl);
    return set;
}

// A tmpfs of its own at `folder` (the user's), seen only by this process and
// its children: the test process moves into a mount namespace of its own once.
inline std::string MountTmpfs(const std::string& folder, const std::string& options,
                              std::shared_ptr<void>& undo) {
    static const int moved = [] {
        if (::unshare(CLONE_NEWNS) != 0) return errno;
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return errno;
        return 0;
    }();
    if (moved != 0) return std::string("no mount namespace of its own: ") + std::strerror(moved);
    const std::string data =
        options + ",mode=0755,uid=" + std::to_string(User()) + ",gid=" + std::to_string(User());
    if (::mount("zintra-full", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, data.c_str()) != 0)
        return std::string("no tmpfs: ") + std::strerror(errno);
    undo =
        std::shared_ptr<void>(nullptr, [folder](void*) { ::umount2(folder.c_str(), MNT_DETACH); });
    return {};
}

// Uses up the folder's blocks (`blocks`) and then its inodes.
inline void FillUp(const std::string& folder, bool blocks) {
    if (blocks) {
        const int fd = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const std::string chunk(4096, 'f');
        while (fd >= 0 && ::write(fd, chunk.data(), chunk.size()) > 0) {
        }
        if (fd >= 0) ::close(fd);
    }
    for (int i = 0;; ++i) {
        const int fd = ::open((folder + "/inode" + std::to_string(i)).c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) break;
        ::close(fd);
    }
}

// An old file over which a writer's new content cannot be staged: the folder
// takes no new file.
inline Prepared FullFolder(const std::string& base, bool blocks) {
    Prepared s;
    const std::string f = UserFolder(base, "full");
    s.skip = MountTmpfs(f, blocks ? "size=256k,nr_inodes=64" : "size=4m,nr_inodes=64", s.undo);
    if (!s.skip.empty()) return s;
    s.name = s.seen = f + "/out";
    s.old = std::string(32768, 'o');
    Put(s.name, s.old, 0644, User());
    FillUp(f, blocks);
    s.outcome = Outcome::Refused;
    s.refusal = ENOSPC;
    s.folders = {f};
    return s;
}

inline mode_t Umask() {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// A FIFO of the user's in a folder of the user's: read through (`readerStops` 0 for the whole),
// or by nobody (`reader` false), which the open refuses at once.
inline Prepared Fifo(const std::string& base, bool reader, size_t readerStops = 0) {
    Prepared s;
    const std::string f = UserFolder(base, "d");
    s.name = f + "/pipe";
    ::mkfifo(s.name.c_str(), 0666);
    if (Root()) (void)::chown(s.name.c_str(), User(), User());
    if (reader) {
        s.outcome = Outcome::InPlace;
        s.fifoGot = std::make_shared<std::string>();
        s.readerStops = readerStops;
    } else {
        s.outcome = Outcome::Refused;
        s.refusal = ENXIO;
    }
    s.folders = {f};
    return s;
}

// A tmpfs at `folder` with an old file of 38,912 bytes at "out", and a
// second link "second" where `link`, then filled until `room` bytes are left.
inline Prepared FillingDisk(const std::string& f, mode_t mode, uid_t owner, bool link,
                            size_t room) {
    Prepared s;
    s.skip = MountTmpfs(f, "size=512k", s.undo);
    if (!s.skip.empty()) return s;
    if (Root()) (void)::chown(f.c_str(), owner, owner);
    ::chmod(f.c_str(), owner == User() ? 0755 : 0777);
    s.name = s.seen = f + "/out";
    s.old = std::string(38912, 'o');
    Put(s.name, s.old, mode, owner);
    if (link) {
        s.also = f + "/second";
        ::link(s.name.c_str(), s.also.c_str());
    }
    struct statvfs v {};
    ::statvfs(f.c_str(), &v);
    const unsigned long long free = (unsigned long long)v.f_bavail * v.f_frsize;
    const int fd = ::open((f + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const std::string chunk(4096, 'f');
    for (unsigned long long put = 0; fd >= 0 && put + chunk.size() + room <= free;
         put += chunk.size())
        if (::write(fd, chunk.data(), chunk.size()) != ssize_t(chunk.size())) break;
    if (fd >= 0) ::close(fd);
    s.outcome = Outcome::InPlace;
    s.mayBeFull = true;
    s.owner = owner;
    s.mode = mode;
    s.folders = {f};
    return s;
}

// A writer in a pid namespace of its own (as a container's, or another
// machine's as its pids go), without record locks, holding a staged file in
// `folder` until the kind is done: then it puts its file in place.
inline Prepared LiveWriterElsewhere(const std::string& f) {
    Prepared s;
    int told[2], go[2];
    if (::pipe(told) != 0 || ::pipe(go) != 0) return s.skip = "no pipe", s;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(told[0]);
        ::close(go[1]);
        if (::unshare(CLONE_NEWPID | CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(2);
        const pid_t first = ::fork();
        if (first == 0) {
            // Its own /proc, as `unshare -p -f --mount-proc` gives.
            if (::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
                ::_exit(3);
            ::setenv("ZINTRA_NO_OFD_LOCKS", "ENOLCK", 1);
            if (::setgroups(0, nullptr) != 0 || ::setresgid(kUser, kUser, kUser) != 0 ||
                ::setresuid(kUser, kUser, kUser) != 0)
                ::_exit(4);
            Output out(f + "/elsewhere", {.byName = true});
            const std::string staged = out.StagedPath();
            std::ofstream(staged, std::ios::binary) << "part";
            (void)!::write(told[1], staged.data(), staged.size());
            ::close(told[1]);
            char end;
            (void)!::read(go[0], &end, 1);
            std::ofstream(staged, std::ios::binary) << "whole";
            ::_exit(out.Commit() ? 0 : 5);
        }
        int status = 0;
        ::waitpid(first, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 6);
    }
    ::close(told[1]);
    ::close(go[0]);
    char buffer[512];
    const ssize_t n = ::read(told[0], buffer, sizeof buffer);
    ::close(told[0]);
    const int release = go[1];
    const std::string named = f + "/elsewhere";
    s.undo = std::shared_ptr<void>(nullptr, [pid, release, named](void*) {
        ::close(release);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the writer elsewhere could not put its file in place: " << status;
        EXPECT_EQ(Slurp(named), "whole");
    });
    if (n <= 0) return s.skip = "no pid namespace of its own here", s;
    s.kept = {{std::string(buffer, size_t(n)), "part"}};
    return s;
}

// A holder of a read lease on `path` (as a file server holds for its client),
// which gives it up when the lease is broken; the kind's end asks that it was.
inline std::string HoldLease(const std::string& path, std::shared_ptr<void>& undo) {
    int told[2];
    if (::pipe(told) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(told[0]);
        sigset_t wake;
        sigemptyset(&wake);
        sigaddset(&wake, SIGIO);
        sigaddset(&wake, SIGTERM);
        ::sigprocmask(SIG_BLOCK, &wake, nullptr);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const int answer = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0 ? 0 : errno;
        (void)!::write(told[1], &answer, sizeof answer);
        ::close(told[1]);
        if (answer != 0) ::_exit(2);
        siginfo_t info{};
        while (::sigwaitinfo(&wake, &info) < 0 && errno == EINTR) {
        }
        (void)::fcntl(fd, F_SETLEASE, F_UNLCK);
        ::_exit(info.si_signo == SIGIO ? 0 : 1);
    }
    ::close(told[1]);
    int answer = -1;
    const bool heard = ::read(told[0], &answer, sizeof answer) == ssize_t(sizeof answer);
    ::close(told[0]);
    undo = std::shared_ptr<void>(nullptr, [pid, answer](void*) {
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (answer == 0) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "the lease was never broken";
        }
    });
    if (!heard || answer != 0)
        return std::string("no lease here: ") + std::strerror(answer > 0 ? answer : EIO);
    return {};
}

}  // namespace kinds_detail

// A chain of `links` relative links in `folder`, l1 first, to a file "end" that holds "old".
inline std::string Chain(const std::string& folder, int links, mode_t mode) {
    Put(folder + "/end", "old", mode, User());
    std::string next = "end";
    for (int i = links; i >= 1; --i) {
        const std::string link = "l" + std::to_string(i);
        ::symlink(next.c_str(), (folder + "/" + link).c_str());
        next = link;
    }
    return folder + "/l1";
}

inline std::vector<Kind> NameKinds() {
    using namespace kinds_detail;
    std::vector<Kind> k;
    k.push_back({"new file", false, [](const std::string& base) {
                     Prepared s;
                     const std::string f = UserFolder(base, "d");
                     s.name = s.seen = f + "/out";
                     s.folders = {f};
                     return s;
                 }});
    k.push_back({"0600 file", false, [](const std::string& base) {
                     Prepared s;
                     const std::string f = UserFolder(base, "d");
                     s.name = s.seen = f + "/out";
                     Put(s.name, "old", 0600, User());
                     s.mode = 0600;
                     s.owner = User();
                     s.folders = {f};
                     return s;
                 }});
    k.push_back(
        {"fifo with a reader", false, [](const std::string& base) { return Fifo(base, true); }});
    k.push_back({"folder that takes no new file, blocks free", true,
                 [](const std::string& base) { return FullFolder(base, false); }});
    k.push_back({"folder that takes no new file, no block free", true,
                 [](const std::string& base) { return FullFolder(base, true); }});
    for (const char* refusal : {"EINVAL", "ENOLCK"})
        k.push_back({refusal[1] == 'I' ? "system without OFD locks (EINVAL)"
                                       : "system without OFD locks (ENOLCK)",
                     false, [refusal](const std::string& base) {
                         Prepared s;
                         const std::string f = UserFolder(base, "d");
                         s.name = s.seen = f + "/out";
                         Put(s.name, "old", 0640, User());
                         s.mode = 0640;
                         s.noLocks = refusal;
                         s.folders = {f};
                         return s;
                     }});
    k.push_back({"file with an ACL and a user attribute", false, [](const std::string& base) {
                     Prepared s;
                     const std::string f = UserFolder(base, "d");
                     s.name = s.seen = f + "/out";
                     Put(s.name, "old", 0640, User());
                     const std::string other = std::to_string(Root() ? kOther : 65534);
                     s.acl = "u::rw-,u:" + other + ":rw-,g::r--,m::rw-,o::---";
                     s.attribute = "user.zintra.note";
                     s.value = "kept";
                     if (!SetAcl(s.name, ACL_TYPE_ACCESS, s.acl))
                         s.skip = std::string("no ACL here: ") + std::strerror(errno);
                     else if (::setxattr(s.name.c_str(), s.attribute.c_str(), s.value.data(),
                                         s.value.size(), 0) != 0)
                         s.skip = std::string("no user attributes here: ") + std::strerror(errno);
                     s.acl = AclOf(s.name);
                     s.mode = 0660;  // the mask's
                     s.folders = {f};
                     return s;
                 }});
    k.push_back(
        {"new file in a folder with a default ACL", false, [](const std::string& base) {
             Prepared s;
             const std::string f = UserFolder(base, "d");
             s.name = s.seen = f + "/out";
             const std::string other = std::to_string(Root() ? kOther : 65534);
             if (!SetAcl(f, ACL_TYPE_DEFAULT, "u::rwx,u:" + other + ":r-x,g::rwx,m::rwx,o::r-x"))
                 s.skip = std::string("no ACL here: ") + std::strerror(errno);
             // As a plain create: the folder's ACL, not the mask.
             s.acl = "u::rw-,u:" + other + ":r-x,g::rwx,m::rw-,o::r--";
             s.mode = 0664;
             s.folders = {f};
             return s;
         }});
    k.push_back(
        {"file without an ACL in a folder with a default ACL", false, [](const std::string& base) {
             Prepared s;
             const std::string f = UserFolder(base, "d");
             s.name = s.seen = f + "/out";
             Put(s.name, "old", 0640, User());
             if (!SetAcl(f, ACL_TYPE_DEFAULT, "u::rwx,u:65532:rwx,g::rwx,m::rwx,o::rwx"))
                 s.skip = std::string("no ACL here: ") + std::strerror(errno);
             s.noAcl = true;
             s.mode = 0640;
             s.folders = {f};
             return s;
         }});
    k.push_back(
        {"fifo nobody reads", false, [](const std::string& base) { return Fifo(base, false); }});
    k.push_back({"fifo whose reader stops after 100 bytes", false,
                 [](const std::string& base) { return Fifo(base, true, 100); }});
    k.push_back({"/dev/null", false, [](const std::string&) {
                     Prepared s;
                     s.name = "/dev/null";
                     s.outcome = Outcome::InPlace;
                     s.device = true;
                     return s;
                 }});
    k.push_back({"device node", true, [](const std::string& base) {
                     Prepared s;
                     const std::string f = UserFolder(base, "d");
                     s.name = f + "/null";
                     ::mknod(s.name.c_str(), S_IFCHR | 0666, makedev(1, 3));
                     ::chmod(s.name.c_str(), 0666);
                     s.outcome = Outcome::InPlace;
                     s.device = true;
                     s.folders = {f};
                     return s;
                 }});
    k.push_back({"another user's file in an open folder", true, [](const std::string& base) {
                     Prepared s;
                     const std::string f = UserFolder(base, "open", 0777, kOther);
                     s.name = s.seen = f + "/out";
                     Put(s.name, "old", 0666, kOther);
                     s.outcome = Outcome::InPlace;
                     s.owner = kOther;
                     s.mode = 0666;
                     s.folders = {f};
                     return s;
                 }});
    k.push_back(
        {"another user's read-only file in an open folder", true, [](const std::string& base) {
             Prepared s;
             const std::string f = UserFolder(base, "open", 0777, kOther);
             s.name = s.seen = f + "/out";
             Put(s.name, "old", 0444, kOther);
             s.outcome = Outcome::Refused;
             s.refusal = EACCES;
             s.old = "old";
             s.folders = {f};
             return s;
         }});
    k.push_back({"another user's file in a sticky folder", true, [](const std::string& base) {
                     Prepared s;
                     const std::string f = UserFolder(base, "sticky", 01777, 0);
                     s.name = s.seen = f + "/out";
                     Put(s.name, "old", 0666, kOther);
                     s.outcome = Outcome::InPlace;
                     s.owner = kOther;
                     // Judged by what the kernel answers a plain create of the
                     // name (fs.protected_regular refuses it where on).
                     const int answer = UserOpen(s.name, O_CREAT);
                     if (answer != 0) {
                         s.outcome = Outcome::Refused;
                         s.refusal = answer;
                         s.old = "old";
                     }
                     s.folders = {f};
                     return s;
                 }});
    k.push_back({"hard link", false, [](const std::string& base) {
                     Prepared s;
                     const std::string f = UserFolder(base, "d");
                     s.name = s.seen = f + "/out";
                     Put(s.name, "old", 0644, User());
                     s.also = f + "/second";
                     ::link(s.name.c_str(), s.also.c_str());
                     s.outcome = Outcome::InPlace;
                     s.folders = {f};
                     return s;
                 }});
    k.push_back({"own link to a 0600 file", false, [](const std::string& base) {
                     Prepared s;
                     const std::string f = UserFolder(base, "d");
                     const std::string g = UserFolder(base, "e");
                     s.seen = g + "/target";
                     Put(s.seen, "old", 0600, User());
                     s.name = f + "/link";
                     ::symlink(s.seen.c_str(), s.name.c_str());
                     if (Root()) (void)::lchown(s.name.c_str(), User(), User());
                     s.mode = 0600;
                     s.folders = {f, g};
                     return s;
                 }});
    k.push_back({"link planted in a sticky folder", true, [](const std::string& base) {
                     Prepared s;
                     const std::string home = UserFolder(base, "home", 0700);
                     const std::string f = UserFolder(base, "sticky", 01777, 0);
                     s.seen = home + "/precious.txt";
                     Put(s.seen, "old", 0600, User());
                     s.name = f + "/planted";
                     ::symlink(s.seen.c_str(), s.name.c_str());
                     (void)::lchown(s.name.c_str(), kOther, kOther);
                     // Judged by what the kernel answers the user's own open.
                     const int answer = UserOpen(s.name);
                     if (answer != 0) {
                         s.outcome = Outcome::Refused;
                         s.refusal = answer;
                         s.old = "old";
                     }
                     s.mode = 0600;
                     s.folders = {home, f};
                     return s;
                 }});
    k.push_back({"link to a file not there yet", false, [](const std::string& base) {
                     Prepared s;
                     const std::string f = UserFolder(base, "d");
                     const std::string g = UserFolder(base, "e");
                     s.seen = g + "/target";
                     s.name = f + "/link";
                     ::symlink("../e/target", s.name.c_str());
                     if (Root()) (void)::lchown(s.name.c_str(), User(), User());
                     s.mode = 0666 & ~Umask();
                     s.folders = {f, g};
                     return s;
                 }});
    k.push_back({"link to nowhere planted in a sticky folder", true, [](const std::string& base) {
                     Prepared s;
                     const std::string home = UserFolder(base, "home", 0700);
                     const std::string f = UserFolder(base, "sticky", 01777, 0);
                     s.seen = home + "/planted.txt";
                     s.name = f + "/planted";
                     ::symlink(s.seen.c_str(), s.name.c_str());
                     (void)::lchown(s.name.c_str(), kOther, kOther);
                     // Judged by what the kernel answers a plain create through
                     // it (fs.protected_symlinks refuses it where on).
                     const int answer = UserOpen(s.name, O_CREAT);
                     ::unlink(s.seen.c_str());
                     if (answer != 0) {
                         s.outcome = Outcome::Refused;
                         s.refusal = answer;
                     }
                     s.folders = {home, f};
                     return s;
                 }});
    k.push_back({"link loop", false, [](const std::string& base) {
                     Prepared s;
                     const std::string f = UserFolder(base, "d");
                     s.name = f + "/a";
                     ::symlink("b", s.name.c_str());
                     ::symlink("a", (f + "/b").c_str());
                     s.outcome = Outcome::Refused;
                     s.refusal = ELOOP;
                     s.folders = {f};
                     return s;
                 }});
    k.push_back({"chain of 41 links", false, [](const std::string& base) {
                     Prepared s;
                     const std::string f = UserFolder(base, "d");
                     s.name = Chain(f, 41, 0644);
                     s.seen = f + "/end";
                     s.old = "old";
                     s.outcome = Outcome::Refused;
                     s.refusal = ELOOP;
                     s.folders = {f};
                     return s;
                 }});
    k.push_back({"chain of 40 relative links", false, [](const std::string& base) {
                     Prepared s;
                     const std::string f = UserFolder(base, "d");
                     s.name = Chain(f, 40, 0640);
                     s.seen = f + "/end";
                     s.mode = 0640;
                     s.folders = {f};
                     return s;
                 }});
    for (int links : {40, 41})
        k.push_back({links == 40 ? "chain of 40 links to nothing" : "chain of 41 links to nothing",
                     false, [links](const std::string& base) {
                         Prepared s;
                         const std::string f = UserFolder(base, "d");
                         s.name = Chain(f, links, 0644);
                         ::unlink((f + "/end").c_str());
                         if (links == 40) {
                             s.seen = f + "/end";
                             s.mode = 0666 & ~Umask();
                         } else {
                             s.outcome = Outcome::Refused;
                             s.refusal = ELOOP;
                         }
                         s.folders = {f};
                         return s;
                     }});
    k.push_back(
        {"second link on a disk that fills while streaming", true, [](const std::string& base) {
             return FillingDisk(UserFolder(base, "filling"), 0644, User(), true, 8192);
         }});
    k.push_back({"another user's file on a disk that fills while streaming", true,
                 [](const std::string& base) {
                     return FillingDisk(UserFolder(base, "filling"), 0666, kOther, false, 8192);
                 }});
    k.push_back({"second link whose truncation the file system refuses", false,
                 [](const std::string& base) {
                     Prepared s;
                     const std::string f = UserFolder(base, "d");
                     s.name = s.seen = f + "/out";
                     // Longer than what any writer here writes: the new content
                     // needs the cut, which a longer one written in place would not.
                     s.old = std::string(1 << 20, 'o');
                     Put(s.name, s.old, 0644, User());
                     s.also = f + "/second";
                     ::link(s.name.c_str(), s.also.c_str());
                     s.env = {{"ZINTRA_REFUSE_TRUNCATE", std::to_string(Inode(s.name))}};
                     s.outcome = Outcome::Refused;
                     s.refusal = EPERM;
                     s.folders = {f};
                     return s;
                 }});
    k.push_back(
        {"second link where the file system reserves no room", false, [](const std::string& base) {
             Prepared s;
             const std::string f = UserFolder(base, "d");
             s.name = s.seen = f + "/out";
             Put(s.name, std::string(38912, 'o'), 0644, User());
             s.also = f + "/second";
             ::link(s.name.c_str(), s.also.c_str());
             s.env = {{"ZINTRA_NO_FALLOCATE", "1"}};
             s.outcome = Outcome::InPlace;
             s.folders = {f};
             return s;
         }});
    k.push_back({"user's own files named like staged ones", false, [](const std::string& base) {
                     Prepared s;
                     const std::string f = UserFolder(base, "d");
                     s.name = s.seen = f + "/out";
                     // Short ones, one of the staged shape with its check wrong, and the
                     // earlier release's shape (".~zo" and eight letters, and a journal).
                     for (const char* n : {".~z5hello", ".~z1a", ".~zoabcdef-1-2-aaaaabbbbcccc",
                                           ".~zoab12cd34", ".~zoab12cd34-journal"}) {
                         const std::string bytes = std::string("the user's ") + n;
                         Put(f + "/" + n, bytes, 0600, User());
                         s.kept.emplace_back(f + "/" + n, bytes);
                     }
                     s.folders = {f};
                     return s;
                 }});
    k.push_back({"folder where a writer in another pid namespace stages, without locks", true,
                 [](const std::string& base) {
                     const std::string f = UserFolder(base, "d");
                     Prepared s = LiveWriterElsewhere(f);
                     s.name = s.seen = f + "/out";
                     s.noLocks = "ENOLCK";
                     s.folders = {f};
                     return s;
                 }});
    k.push_back(
        {"file under a read lease whose holder gives it up", false, [](const std::string& base) {
             Prepared s;
             const std::string f = UserFolder(base, "d");
             s.name = s.seen = f + "/out";
             Put(s.name, "old", 0644, User());
             s.skip = HoldLease(s.name, s.undo);
             s.mode = 0644;
             s.folders = {f};
             return s;
         }});
    k.push_back({"name in a missing folder", false, [](const std::string& base) {
                     Prepared s;
                     s.name = base + "/missing/out";
                     s.outcome = Outcome::Refused;
                     s.refusal = ENOENT;
                     return s;
                 }});
    k.push_back({"folder", false, [](const std::string& base) {
                     Prepared s;
                     const std::string f = UserFolder(base, "d");
                     s.name = f;
                     s.outcome = Outcome::Refused;
                     s.refusal = EISDIR;
                     s.folders = {f};
                     return s;
                 }});
    for (Kind& kind : k) {
        auto make = kind.make;
        kind.make = [make](const std::string& base) {
            Prepared s = make(base);
            if (!s.seen.empty()) s.inode = Inode(s.seen);
            return s;
        };
    }
    return k;
}

// The pipe's reader of a case that has one, there before the writer's child
// writes (a writer's open does not wait for one) and started once that child
// is made: a thread running at the fork may hold a lock (the allocator's)
// that the child then waits for forever. It reads until the writer has gone,
// or until it has `readerStops` bytes.
inline void StartReader(Prepared& s) {
    if (!s.fifoGot || s.reader) return;
    auto got = s.fifoGot;
    const size_t stops = s.readerStops;
    const int fd = ::open(s.name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    s.reader = std::make_shared<std::thread>([got, fd, stops] {
        char buffer[4096];
        while (fd >= 0 && (stops == 0 || got->size() < stops)) {
            // Woken by the bytes, or by the last writer's close; not before a writer came.
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, -1) < 0 && errno != EINTR) break;
            const size_t want =
                stops == 0 ? sizeof buffer : std::min(sizeof buffer, stops - got->size());
            const ssize_t n = ::read(fd, buffer, want);
            if (n == 0) break;
            if (n > 0) got->append(buffer, size_t(n));
        }
        if (fd >= 0) ::close(fd);
    });
}

// Runs `write` in a child as the user; its success and what it said.
// `afterFork` runs in the test once the child is made.
inline std::pair<bool, std::string> AsUser(const std::function<bool(std::string&)>& write,
                                           const std::function<void()>& afterFork = {}) {
    int p[2], go[2];
    if (::pipe(p) != 0) return {false, "no pipe"};
    if (::pipe(go) != 0) return {false, "no pipe"};
    const pid_t pid = ::fork();
    if (pid > 0) {
        ::close(go[0]);
        if (afterFork) afterFork();
        ::close(go[1]);
    }
    if (pid == 0) {
        ::close(p[0]);
        // What the test sets up after the fork stands before the write starts.
        ::close(go[1]);
        char ready;
        while (::read(go[0], &ready, 1) < 0 && errno == EINTR) {
        }
        ::close(go[0]);
        // As every program of the suite: a pipe's reader that goes away is a
        // failed write, not the end.
        ::signal(SIGPIPE, SIG_IGN);
        if (Root() && (::setgroups(0, nullptr) != 0 || ::setresgid(kUser, kUser, kUser) != 0 ||
                       ::setresuid(kUser, kUser, kUser) != 0))
            ::_exit(3);
        std::string error;
        const bool ok = write(error);
        (void)!::write(p[1], error.data(), error.size());
        ::_exit(ok ? 0 : 1);
    }
    ::close(p[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(p[0], buffer, sizeof buffer)) > 0;) said.append(buffer, size_t(n));
    ::close(p[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        said += "the writer ended by signal " + std::to_string(WTERMSIG(status));
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, said};
}

// What the writer's child takes on before it writes.
inline void InChild(const Prepared& s) {
    if (s.noLocks != nullptr && zintra_no_record_locks_loaded() != 0)
        ::setenv("ZINTRA_NO_OFD_LOCKS", s.noLocks, 1);
    if (!s.env.empty() && zintra_file_refusals_loaded() != 0)
        for (const auto& [name, value] : s.env) ::setenv(name.c_str(), value.c_str(), 1);
}

// A kind this machine cannot set up, said; under CI (where every kind can be) a failure.
inline bool Skipped(const Prepared& s, const char* label) {
    if (s.skip.empty()) return false;
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string(ci) == "true") {
        ADD_FAILURE() << label << ": " << s.skip;
    } else {
        std::printf("[  SKIPPED ] %s: %s\n", label, s.skip.c_str());
    }
    return true;
}

// Judges what a writer did with a name: `ok` is whether it said it succeeded,
// `error` what it said otherwise.
inline void Judge(Prepared& s, bool ok, const std::string& error) {
    if (s.reader) {
        // A writer that never opened the pipe leaves its reader waiting.
        if (!ok) {
            const int fd = ::open(s.name.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
        s.reader->join();
    }
    struct stat st {};
    const bool there = !s.seen.empty() && ::stat(s.seen.c_str(), &st) == 0;
    if (s.mayBeFull && !ok) {
        // No room for the new content: said as that (the system's words, or
        // a writer's own about space), the old file whole.
        EXPECT_TRUE(error.find(std::strerror(ENOSPC)) != std::string::npos ||
                    error.find("space") != std::string::npos)
            << error;
        EXPECT_TRUE(Slurp(s.seen) == s.old) << "the old file is not whole";
        if (!s.also.empty()) {
            EXPECT_TRUE(Slurp(s.also) == s.old) << "the second link's file is not whole";
        }
    } else if (s.outcome == Outcome::Refused) {
        EXPECT_FALSE(ok);
        // A pipe nobody reads may be said as that, or by the system's reason.
        if (s.refusal != 0) {
            const bool unread =
                s.refusal == ENXIO && error.find("no program reads this pipe") != std::string::npos;
            EXPECT_TRUE(unread || error.find(std::strerror(s.refusal)) != std::string::npos)
                << error;
        }
        if (!s.old.empty()) {
            const std::string left = Slurp(s.seen);
            EXPECT_TRUE(left == s.old) << "the old file is not whole: " << left.size() << " bytes, "
                                       << left.substr(0, 16) << "...";
            if (!s.also.empty()) {
                EXPECT_TRUE(Slurp(s.also) == s.old) << "the second link's file is not whole";
            }
        }
    } else if (s.readerStops != 0 && !ok) {
        // The reader went before the content ended: the write's failure, said
        // as the pipe's end or by the system's reason.
        EXPECT_TRUE(error.find("the program reading this pipe stopped reading") !=
                        std::string::npos ||
                    error.find(std::strerror(EPIPE)) != std::string::npos)
            << error;
    } else {
        EXPECT_TRUE(ok) << error;
        if (!s.seen.empty()) {
            EXPECT_TRUE(there && S_ISREG(st.st_mode));
            EXPECT_NE(Slurp(s.seen), "old");
            EXPECT_FALSE(Slurp(s.seen).empty());
            if (s.mode != 0) {
                EXPECT_EQ(st.st_mode & 07777, s.mode);
            }
            if (s.owner != uid_t(-1)) {
                EXPECT_EQ(st.st_uid, s.owner);
            }
            if (s.outcome == Outcome::InPlace && s.inode != 0) {
                EXPECT_EQ(st.st_ino, s.inode);
            }
            if (!s.acl.empty() || s.noAcl) {
                EXPECT_EQ(kinds_detail::AclOf(s.seen), s.acl);
            }
            if (!s.attribute.empty()) {
                char value[64] = "";
                const ssize_t n =
                    ::getxattr(s.seen.c_str(), s.attribute.c_str(), value, sizeof value);
                EXPECT_EQ(std::string(value, size_t(std::max<ssize_t>(n, 0))), s.value);
            }
        }
        if (!s.also.empty()) {
            EXPECT_EQ(Slurp(s.also), Slurp(s.seen));
        }
        if (s.fifoGot) {
            EXPECT_FALSE(s.fifoGot->empty());
        }
    }
    if (s.device) {
        struct stat d {};
        EXPECT_EQ(::stat(s.name.c_str(), &d), 0);
        EXPECT_TRUE(S_ISCHR(d.st_mode)) << s.name << " is no longer a device";
    }
    if (s.reader) {
        struct stat p {};
        EXPECT_EQ(::lstat(s.name.c_str(), &p), 0);
        EXPECT_TRUE(S_ISFIFO(p.st_mode)) << s.name << " is no longer a pipe";
    }
    for (const auto& [path, bytes] : s.kept) EXPECT_EQ(Slurp(path), bytes) << path;
    for (const std::string& f : s.folders) {
        std::vector<std::string> hidden = Hidden(f);
        std::erase_if(hidden, [&](const std::string& name) {
            return std::any_of(s.kept.begin(), s.kept.end(), [&](const auto& k) {
                return std::filesystem::path(k.first).filename() == name;
            });
        });
        EXPECT_TRUE(hidden.empty()) << f << ": " << (hidden.empty() ? "" : hidden.front());
    }
}

// Every kind of name against one writer, run as the user in a folder of its own; `write`
// writes the name and says whether it succeeded.
inline void EveryKind(
    const std::function<bool(const std::string& name, std::string& error)>& write) {
    for (const Kind& kind : NameKinds()) {
        SCOPED_TRACE(kind.label);
        if (kind.needsRoot && !Root()) continue;
        com::testing::TempDir dir("outfile", com::testing::TempBaseOthersCanPass());
        ::chmod(dir.path().c_str(), 0755);
        Prepared s = kind.make(dir.path().string());
        if (Skipped(s, kind.label)) continue;
        const auto [ok, said] = AsUser(
            [&](std::string& error) {
                InChild(s);
                return write(s.name, error);
            },
            [&] { StartReader(s); });
        Judge(s, ok, said);
    }
}

}  // namespace outfile::testing
