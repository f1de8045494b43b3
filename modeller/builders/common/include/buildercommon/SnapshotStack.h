// The builder windows' own undo history: whole snapshots on an undo and a
// redo stack, each holding at most `limit` entries (the oldest is dropped).
// Undo lowers the undo count without removing the entry, so that Redo can
// step back up to it; the next push cuts the stack back to the count.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace buildercommon {

template <class Snapshot>
class SnapshotStack {
public:
    // At least 1 entry, whatever the setting says.
    void SetLimit(int32_t limit) { limit_ = std::max<int32_t>(limit, 1); }
    int32_t Limit() const { return limit_; }

    bool CanUndo() const { return undoCount_ > 0; }
    bool CanRedo() const { return !redo_.empty(); }
    int32_t UndoCount() const { return undoCount_; }
    int32_t UndoSize() const { return int32_t(undo_.size()); }
    int32_t RedoCount() const { return int32_t(redo_.size()); }

    // Before a change: the state as it is now.
    void Push(const Snapshot& current) {
        PushOn(undo_, current);
        undoCount_ = int32_t(undo_.size());
        redo_.clear();
    }
    // The state to restore; the current one goes on the redo stack.
    const Snapshot& Undo(const Snapshot& current) {
        PushOn(redo_, current);
        return undo_[size_t(--undoCount_)];
    }
    Snapshot Redo() {
        Snapshot s = redo_.back();
        redo_.pop_back();
        ++undoCount_;
        return s;
    }
    void Clear() {
        undo_.clear();
        redo_.clear();
        undoCount_ = 0;
    }

private:
    void PushOn(std::vector<Snapshot>& stack, const Snapshot& s) {
        if (&stack == &undo_) stack.resize(size_t(undoCount_));
        if (int32_t(stack.size()) >= limit_) stack.erase(stack.begin());
        stack.push_back(s);
    }
    std::vector<Snapshot> undo_, redo_;
    int32_t undoCount_ = 0;
    int32_t limit_ = 100;
};

}  // namespace buildercommon
