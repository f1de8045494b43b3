// Leaves memory of the system's font library unfreed at its exit, as Qt's
// programs do: in a sanitizer build only the suppressions let it end with
// status 0. The library is opened at run time, so that the program needs
// no headers of it.
#include <dlfcn.h>

#include <cstdio>

int main() {
    void* library = ::dlopen("libfontconfig.so.1", RTLD_NOW);
    const auto create =
        library ? reinterpret_cast<void* (*)()>(::dlsym(library, "FcPatternCreate")) : nullptr;
    if (!create) {
        std::fprintf(stderr, "no font library: %s\n", ::dlerror());
        return 3;
    }
    for (int i = 0; i < 8; ++i) create();
    return 0;
}
