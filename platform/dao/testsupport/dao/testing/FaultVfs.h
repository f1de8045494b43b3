// A SQLite file layer for tests that fails on purpose: the Nth read, write or
// sync, or a write that finds the disk full, as a failing disk would. While
// an instance lives it is the default for every database the layer opens;
// it forwards to the layer it replaced.
//
// Also counts the steps that change files (writes, truncations, syncs), and
// runs a hook before each, so a test can end a process at any step.
#pragma once

#include <functional>

namespace dao::testing {

enum class Fault {
    Read,   // the read fails (disk error)
    Write,  // the write fails (disk error)
    Sync,   // the sync fails (disk error)
    Full,   // the write fails: the disk is full
};

class FaultVfs {
public:
    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // Fails the nth (from 1) operation of the kind from now on; with
    // `persistent` every later one too, as a full disk stays full.
    void Arm(Fault kind, int n, bool persistent = false);
    void Disarm();
    // Whether an armed failure was injected since Arm.
    bool Fired() const;
    // Operations of the kind since Arm (or since the layer was installed).
    int Count(Fault kind) const;

    // Called with the step's number (from 1) before each write, truncation or
    // sync.
    void OnChange(std::function<void(int step)> hook);
};

}  // namespace dao::testing
