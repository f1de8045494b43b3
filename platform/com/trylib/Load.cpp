#include "Load.h"

#include <dlfcn.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>

#include "Descendants.h"
#include "com/ClassRegistry.h"

namespace trylib {

namespace {

[[noreturn]] void Answer(const std::string& text) {
    std::string line = text;
    for (char& c : line)
        if (c == '\n') c = ' ';
    Tell(line + "\n");
}

// A process the library started and left running is its answer.
void AnswerIfAProcessLivesOn() {
    if (!LeftAProcess()) return;
    EndDescendants(std::chrono::seconds(1));
    Answer("+");
}

}  // namespace

bool WriteAll(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

void Tell(const std::string& text) {
    ::_exit(WriteAll(kAnswer, text) ? 0 : 2);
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
    AnswerIfAProcessLivesOn();
    std::string answer = "=";
    if (symbol) {
        const auto* number = static_cast<const int32_t*>(::dlsym(handle, symbol));
        // The program loads no further a library without its number.
        if (!number) Answer("?");
        answer += std::to_string(*number);
    }
    // What the program runs next: the entry point, here against a registry
    // of this process that only records, so that an entry that ends its
    // process (a call through a slot the loader never filled) ends this one.
    // What it throws the program's registry catches, and refuses it for.
    if (auto entry = reinterpret_cast<ZintraRegisterClassesFn>(
            ::dlsym(handle, ZINTRA_REGISTER_CLASSES_SYMBOL))) {
        com::ClassRegistry recorded;
        try {
            entry(recorded);
        } catch (...) {
        }
    }
    AnswerIfAProcessLivesOn();
    Answer(answer);
}

}  // namespace trylib
