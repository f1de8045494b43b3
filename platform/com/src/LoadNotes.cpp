#include "LoadNotes.h"

#include <atomic>

#include "com/CheckLibrary.h"

namespace com {

namespace {

std::atomic<LoadNotes*> installed{nullptr};

// One library loads at a time, so that the one note names it.
std::recursive_mutex& Loading() {
    static std::recursive_mutex mutex;
    return mutex;
}
int depth = 0;  // under Loading()

std::string Note(const std::string& path, const std::string& stamp) {
    return stamp + "\t" + path;
}

// A note that cannot be kept must not keep the program from loading.
void Keep(LoadNotes& notes, const std::string& note) {
    try {
        notes.Note(note);
    } catch (...) {
    }
}

}  // namespace

void SetLoadNotes(LoadNotes* notes) {
    installed = notes;
}

bool EndedAtLastStart(const std::string& path, const std::string& stamp) {
    LoadNotes* notes = installed;
    if (!notes) return false;
    try {
        return notes->Left() == Note(path, stamp);
    } catch (...) {
        return false;
    }
}

LoadingLibrary::LoadingLibrary(const std::string& path) : lock_(Loading()) {
    LoadNotes* notes = installed;
    if (depth++ > 0 || !notes) return;
    const std::optional<std::string> stamp = FileStamp(path);
    if (!stamp) return;
    Keep(*notes, Note(path, *stamp));
    noted_ = notes;
}

LoadingLibrary::~LoadingLibrary() {
    --depth;
    if (noted_) Keep(*noted_, {});
}

}  // namespace com
