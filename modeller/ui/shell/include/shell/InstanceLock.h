// The lock that the running program holds in its temporary folder, so that a
// second start finds it. The kernel drops it when the process that took it
// ends, a crash or a kill included, and a copy of the process made by fork
// (a plug-in's child left behind) does not hold it: only a running program
// keeps a start out.
#pragma once

#include <memory>
#include <string>

namespace shell {

class InstanceLock {
public:
    // The lock on `file`, taken by this process; null when another process
    // holds it (`heldByAnother` true) or it cannot be had (false, with `why`).
    // A link, a FIFO or a device at `file` is replaced.
    static std::unique_ptr<InstanceLock> Take(const std::string& file, bool* heldByAnother,
                                              std::string* why = nullptr);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    const std::string& File() const { return file_; }

private:
    InstanceLock(std::string file, int fd) : file_(std::move(file)), fd_(fd) {}
    std::string file_;
    int fd_;
};

}  // namespace shell
