// The companion programs' answer to --help and -h.
#pragma once

#include <cstdio>
#include <cstring>

namespace vireo_tools {

// True when the only argument asks for the usage.
inline bool help_asked(int argc, char** argv) {
    return argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
}

// Prints the usage on standard output; the exit code of a help request.
inline int print_usage(const char* usage) {
    std::fputs(usage, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace vireo_tools
