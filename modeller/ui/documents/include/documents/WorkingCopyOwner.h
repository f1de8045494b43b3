// Who works on a working copy: a small file beside it names the process
// (its number and start time, with the system's boot and host) and is locked
// for as long as that process works on the copy, so that another start
// offers a copy for recovery only once its owner has gone, also where two
// programs run side by side.
#pragma once

#include <fcntl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace documents {

// The file beside the working copy that names its owner.
std::string OwnerFile(const std::string& workingCopy);

struct OwnerRecord {
    long pid = 0;
    unsigned long long started = 0;  // in clock ticks since the boot
    std::string boot, host;
    bool locked = false;  // the owner holds the file's lock
};

// This process as an owner (unlocked).
OwnerRecord ThisProcess();
// The start time of a running process, none when there is no such process.
std::optional<unsigned long long> ProcessStarted(long pid);

std::optional<OwnerRecord> ReadOwnerRecord(const std::string& workingCopy);
// False, with the reason, when the file cannot be written whole.
bool WriteOwnerRecord(const std::string& workingCopy, const OwnerRecord& record, std::string* why);

// The lock calls (fcntl's); tests put in one that refuses as a file system
// without a lock service does. Answers the one it replaces; {} puts the
// system's back.
using OwnerLockCall = std::function<int(int fd, int command, struct flock* lock)>;
OwnerLockCall SetOwnerLockCall(OwnerLockCall call);

// This process's claim on its working copy, released (and its file removed)
// when it goes. A record lock, which a forked child does not share: a
// plug-in's helper that outlives the program holds no claim.
class WorkingCopyOwner {
public:
    // None, with the reason, when the owner file cannot be made.
    static std::unique_ptr<WorkingCopyOwner> Claim(const std::string& workingCopy,
                                                   std::string* why);
    ~WorkingCopyOwner();
    WorkingCopyOwner(const WorkingCopyOwner&) = delete;
    WorkingCopyOwner& operator=(const WorkingCopyOwner&) = delete;

private:
    WorkingCopyOwner(std::string file, int fd) : file_(std::move(file)), fd_(fd) {}
    std::string file_;
    int fd_;
};

enum class Owner { Gone, Alive, Unknown };

// Whether the owner of the working copy has gone: its lock is free where it
// held one, or its process on this system has ended (a process of that
// number with another start time is another). A copy whose owner cannot be
// judged (no record, another host's process and no lock to tell) is Unknown.
// Never asked of a copy this process owns: closing the file it looks through
// would drop this process's own lock.
Owner JudgeOwner(const std::string& workingCopy);

}  // namespace documents
