// For tests: counts the folders this process lists, so that a test can tell
// a folder listed again from one kept. Linked into a test (or preloaded).
#include <dirent.h>
#include <dlfcn.h>

#include <atomic>

namespace {

std::atomic<int> listings{0};

}  // namespace

extern "C" {

DIR* fdopendir(int fd) {
    ++listings;
    static const auto next = reinterpret_cast<DIR* (*)(int)>(dlsym(RTLD_NEXT, "fdopendir"));
    return next(fd);
}

// The folders listed by descriptor since the process (or its fork) began.
int zintra_folder_listings() {
    return listings.load();
}
}
