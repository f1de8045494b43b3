// Replacing a file a user names. The name is opened through the kernel as a
// plain create would be, so that links are followed by its rules (protected
// links, ELOOP), its protections of sticky folders hold, and what they lead
// to is the file written. The new content goes to a staged file beside it,
// renamed over it at Commit, only where that loses nothing: a regular file
// with one link, in a folder the user may write, whose mode, owner, ACL and
// attributes the staged file keeps. Where such a file's staged file cannot be
// made (a full disk, no inode), the write is refused and the old file stays.
// Any other regular file (a second link, another user's file, one in a folder
// the user may not write) is written in place and never replaced: its new
// content is staged beside it (or in the temp folder) and copied in at Commit,
// once room for all of it is reserved, so that it keeps its old content until
// then. A pipe or a device takes the stream itself. A new name, or one whose
// link leads to nothing yet, appears only at Commit.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace outfile {

struct Options {
    // Added to the staged file's open where the system takes them (O_DIRECT).
    int stagedFlags = 0;
    // The longest path the staged file's may be; its name shrinks to fit.
    size_t longest = std::string::npos;
    // The writer opens StagedPath() by name itself (SQLite, an image writer).
    bool byName = false;
};

class Output {
public:
    Output() = default;
    // Open(name, options); IsOpen() and Error() say how it went.
    explicit Output(const std::string& name, const Options& options = {}) { Open(name, options); }
    ~Output();  // Abandon() unless committed
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Opens `name` for replacing; false with Error() and Errno() when the
    // user may not write it (the system's reason) or nothing can be staged.
    bool Open(const std::string& name, const Options& options = {});
    bool IsOpen() const noexcept { return fd_ >= 0; }

    // The descriptor the new content goes to: for a regular file a staged
    // one (seekable), for a pipe or a device the file itself.
    int Fd();
    // All of `data` to Fd(); false with Error() and Errno() when it cannot.
    bool Write(std::string_view data);
    // True when the new content is staged and renamed over the file.
    bool Staged() const noexcept { return staged_; }
    // A regular file (offsets, sizes and truncation mean something).
    bool Seekable() const noexcept { return regular_; }
    // The staged flags were taken.
    bool FlagsTaken() const noexcept { return flagsTaken_; }
    // The staged file: where a by-name writer writes; empty for a pipe or a
    // device written by descriptor.
    const std::string& StagedPath() const noexcept { return stagedPath_; }
    // The file written, its links resolved; the name itself before Open.
    const std::string& Path() const noexcept { return real_; }
    const std::string& Name() const noexcept { return name_; }
    // Open made the file: no file was there.
    bool Created() const noexcept { return created_; }

    // Syncs, puts the staged file in place (or copies its bytes into a file
    // written in place) and closes; false with Error() and Errno() on failure,
    // after which the old file is as it was (a file written in place too,
    // unless it cannot be put back: Error() then says it is half written and
    // names where its old content and its whole new content are kept, beside
    // it as `<name>~` and `<name>.new~`, or `<name>.~N~` and `<name>.new.~N~`
    // where the user has such names). While the copy-in runs those two copies stand, so that
    // a writer killed meanwhile leaves them.
    bool Commit();
    // Drops the new content: a staged file is removed, a file that Open
    // created is removed again. A pipe or a device keeps what it got.
    void Abandon();

    const std::string& Error() const noexcept { return error_; }
    int Errno() const noexcept { return errno_; }
    // The reason alone, for a caller that names the file itself: the system's
    // text, or "no program reads this pipe".
    const std::string& Reason() const noexcept { return reason_; }

private:
    void Reset();
    bool Fail(const char* what, int code);
    // What the staged file of an existing file keeps of it.
    struct Kept {
        unsigned mode, uid, gid;
        int from;  // the old file, whose ACL and attributes it takes
    };
    enum class Staging { Made, Failed, CannotKeep };
    bool OpenNew(const std::string& path, const Options& options);
    Staging StageIn(int dirfd, const std::string& folder, const Kept* kept, const Options& options,
                    unsigned mode = 0600);
    static int DanglingEnd(const std::string& name, std::string& end);
    static int CarryAttributes(int from, int to);
    void DropStaged();
    int CopyAll(int in, int out) const;
    int KeepOld(std::string& name);
    std::string KeepAs(const std::string& from, const char* tag);
    std::string NoRoomWords(unsigned long long size, bool atLeast = false) const;
    bool CopyStagedIn();
    int CloseAll(bool sync);

    std::string name_, real_, stagedPath_, stagedName_;
    int fd_ = -1;        // the named file
    int stagedFd_ = -1;  // the staged file, holding its lock
    int dirfd_ = -1;     // the staged file's folder
    bool staged_ = false, regular_ = false, pipe_ = false, created_ = false;
    bool flagsTaken_ = false, done_ = false;
    bool intoStaged_ = false;  // a by-name writer writes the staged file it was named
    unsigned long dev_ = 0, ino_ = 0;
    std::string error_, reason_;
    int errno_ = 0;
};

// The whole file in one write through Output.
bool WriteWhole(const std::string& name, std::string_view data, std::string* error = nullptr);

// Removes the staged files (with an SQLite journal beside them) that writers
// of this user which have ended left in `folder`; a live writer's stay.
void RemoveDeadStaged(const std::string& folder);

// The prefix of every staged file's name.
inline constexpr std::string_view kStagedPrefix = ".~z";

}  // namespace outfile
