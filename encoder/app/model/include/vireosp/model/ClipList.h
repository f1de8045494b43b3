// A job's source clips as the Files list edits them: copies of the job's
// clips that Add, drop, Copy, Delete and the moves change, and that OK hands
// to the job. Until then the job is untouched. Refusals are shown through
// the prompt service.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vireo/sources/Job.h"

namespace vireosp {

class ClipList {
public:
    explicit ClipList(const sources::job& j);
    ~ClipList();
    ClipList(const ClipList&) = delete;
    ClipList& operator=(const ClipList&) = delete;

    size_t size() const { return clips_.size(); }
    sources::clip& at(size_t i) { return *clips_[i]; }
    bool changed() const { return changed_; }
    void mark_changed() { changed_ = true; }

    // Appends the file's video stream as a clip when its picture size and
    // frame rate are the job's (a file without pictures is taken as it is);
    // false when nothing was added.
    bool add_file(const std::string& path);
    void add_dropped(const std::vector<std::string>& paths);
    // The copy (with its chapters) goes right after clip i.
    void copy(size_t i);
    void remove(std::vector<size_t> indexes);
    void move(size_t from, size_t to);

    // Replaces the job's clips by the list's, in order, with their start
    // positions, the total frame count and the output audio format of
    // separate audio files. The list is empty afterwards.
    void commit(sources::job& j);

private:
    struct deleter {
        void operator()(sources::clip* c) const;
    };
    using clip_ptr = std::unique_ptr<sources::clip, deleter>;
    const sources::job& job_;
    std::vector<clip_ptr> clips_;
    bool changed_ = false;
};

}  // namespace vireosp
