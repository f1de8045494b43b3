// A plug-in whose factory, once the process has begun to exit, ends it with a
// fault if any of it is still run: the registry keeps nothing of a library
// it refused to run then.
#include <csignal>
#include <cstdlib>

#include "com/ClassRegistry.h"

namespace {

bool exiting = false;

// Held by the factory: destroyed with it.
struct Held {
    Held() = default;
    Held(const Held&) = default;
    ~Held() {
        if (exiting) std::raise(SIGSEGV);
    }
};

// After whatever the program set up before loading this library.
__attribute__((constructor)) void OnLoad() {
    std::atexit([] { exiting = true; });
}

}  // namespace

extern "C" void zintra_register_classes(com::ClassRegistry& registry) {
    registry.Register("ZintraTest.RunsAtExit",
                      [held = Held()] { return com::Ref<com::Object>(new com::Object); });
}
