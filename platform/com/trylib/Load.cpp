#include "Load.h"

#include <dlfcn.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>

#include "Descendants.h"

namespace trylib {

namespace {

[[noreturn]] void Answer(const std::string& text) {
    std::string line = text;
    for (char& c : line)
        if (c == '\n') c = ' ';
    Tell(line + "\n");
}

}  // namespace

void Tell(const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(kAnswer, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ::_exit(2);
        done += size_t(n);
    }
    ::_exit(0);
}

void Load(const char* path, const char* symbol) {
    // Every descendant comes to this process when its own parent ends, so
    // that a helper started through a process that ended at once is seen.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    void* handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* text = ::dlerror();
        Answer("!" + std::string(text ? text : "cannot load " + std::string(path)));
    }
    if (LeftAProcess()) {
        EndDescendants(std::chrono::seconds(1));
        Answer("+");
    }
    if (!symbol) Answer("=");
    const auto* number = static_cast<const int32_t*>(::dlsym(handle, symbol));
    Answer(number ? "=" + std::to_string(*number) : "?");
}

}  // namespace trylib
