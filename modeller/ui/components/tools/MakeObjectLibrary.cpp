// Writes the empty object library the program ships: make_object_library
// PATH. The file is written beside PATH and renamed over it, so a failed run
// leaves no half-written library.
#include "components/ObjectLibraryFile.h"

#include <com/Error.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_object_library PATH\n");
        return 2;
    }
    const std::filesystem::path path(argv[1]);
    const std::filesystem::path written = path.string() + ".new";
    try {
        std::filesystem::create_directories(path.parent_path());
        components::ObjectLibraryFile::Create(written.string());
        std::filesystem::rename(written, path);
    } catch (const com::Error& e) {
        std::fprintf(stderr, "make_object_library: %s\n", e.Description().c_str());
        std::error_code ignored;
        std::filesystem::remove(written, ignored);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_object_library: %s\n", e.what());
        std::error_code ignored;
        std::filesystem::remove(written, ignored);
        return 1;
    }
    return 0;
}
