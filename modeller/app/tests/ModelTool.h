// What the outside model tool reads of a file the journeys wrote.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace journey {

// The faces the tool reads, -1 when it refuses the file.
inline int32_t ToolFaces(const std::string& path) {
    std::string out;
    if (std::FILE* p = ::popen(("assimp info '" + path + "' -r 2>&1").c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        ::pclose(p);
    }
    const size_t at = out.find("\nFaces:");
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 8);
}

}  // namespace journey
