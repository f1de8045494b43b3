#include "Load.h"

#include <dlfcn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../src/LimitNames.h"
#include "Descendants.h"
#include "com/ClassRegistry.h"

namespace trylib {

// No class derives from it: a cast to it walks all of an object's classes.
// Not local to this file, where the compiler would see that none does and
// leave the cast out.
struct NoInterface : com::Object {};

namespace {

// Where the trial notes why its answer could not be sent (the errno), which
// the keeper reads once it has ended: a library that closes every
// descriptor leaves it no other way.
std::atomic<int>* unsent = nullptr;

// Sends `text` as one line; false, noted for the keeper, when it cannot.
bool Send(const std::string& text) {
    std::string line = text;
    for (char& c : line)
        if (c == '\n') c = ' ';
    if (WriteAll(kAnswer, line + "\n")) return true;
    if (unsent) unsent->store(errno ? errno : EIO);
    return false;
}

// An answer that leaves the library out: nothing more of it runs.
[[noreturn]] void Answer(const std::string& text) {
    ::_exit(Send(text) ? 0 : 2);
}

// A process the library started and left running is its answer.
void AnswerIfAProcessLivesOn() {
    if (!LeftAProcess()) return;
    EndDescendants(std::chrono::seconds(1));
    Answer("+");
}

// The host's questions (CheckLibraries'), asked of one object.
using Questions = void (*)(com::Object*);

// What the program does next with each class the entry registered: it
// makes an object, asks it for its interface and releases it. A library
// whose relocations were skipped ends its process here (an object whose
// class data the loader never filled). With the host's questions, each
// object is asked them as the host's listing asks it.

void TryClasses(const com::ClassRegistry& registered, Questions ask) {
    registered.ForEachClass([ask](const std::string&, const com::ClassFactory& factory) {
        try {
            const com::Ref<com::Object> made = factory ? factory() : nullptr;
            // Kept, so that the cast is made: it has no other effect.
            [[maybe_unused]] const void* volatile cast = dynamic_cast<NoInterface*>(made.Get());
            if (made && ask) ask(made.Get());
        } catch (...) {
        }
    });
}

// The host's questions, from a library of its own, loaded before any of the
// tried library's code runs. Without them the trial would pass what the
// host's listing may be harmed by: the library is left out, with the reason.
Questions LoadQuestions(const char* questions) {
    if (!questions) return nullptr;
    void* handle = ::dlopen(questions, RTLD_NOW | RTLD_LOCAL);
    const auto ask =
        handle ? reinterpret_cast<Questions>(::dlsym(handle, "zintra_trial_questions")) : nullptr;
    if (!ask) {
        const char* text = ::dlerror();
        Answer("!the checker cannot ask the library's objects: " +
               std::string(text ? text : questions));
    }
    return ask;
}

// The hard limits the trial started with. A process without the right to
// cannot raise one again: a library that lowers one leaves the program so
// for the rest of its run, whatever it puts back after the library's calls.
class HardLimits {
public:
    HardLimits() {
        for (int resource = 0; resource < RLIM_NLIMITS; ++resource)
            known_[resource] = ::getrlimit(__rlimit_resource(resource), &limits_[resource]) == 0;
    }

    // Why the library is refused for the first limit whose hard value is
    // lower now; "" for none.
    std::string Lowered() const {
        for (int resource = 0; resource < RLIM_NLIMITS; ++resource) {
            struct rlimit now {};
            if (!known_[resource] || ::getrlimit(__rlimit_resource(resource), &now) != 0) continue;
            if (now.rlim_max < limits_[resource].rlim_max)
                return com::limits::LoweredLimit(resource);
        }
        return {};
    }

private:
    struct rlimit limits_[RLIM_NLIMITS] = {};
    bool known_[RLIM_NLIMITS] = {};
};

// A library that lowered a hard limit is refused: nothing more of it runs.
void AnswerIfALimitIsLowered(const HardLimits& before) {
    const std::string lowered = before.Lowered();
    if (!lowered.empty()) Answer("!" + lowered);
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

void Load(const char* path, const char* symbol, const char* questions,
          std::atomic<int>* unsentMark) {
    unsent = unsentMark;
    const Questions ask = LoadQuestions(questions);
    // Every descendant comes to this process when its own parent ends, so
    // that a helper started through a process that ended at once is seen.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    const HardLimits limits;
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
        TryClasses(recorded, ask);
    }
    AnswerIfAProcessLivesOn();
    AnswerIfALimitIsLowered(limits);
    // The trial ends as the program does, through exit: the library's
    // finalisers run here too, and what they do is its keeper's to judge.
    if (!Send(answer)) ::_exit(2);
    std::exit(0);
}

}  // namespace trylib
