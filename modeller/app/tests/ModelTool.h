// What the outside model tool reads of a file the journeys wrote.
#pragma once

#include <com/testing/RunProgram.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace journey {

// The faces the tool reads, -1 when it refuses the file.
inline int32_t ToolFaces(const std::string& path) {
    const std::string out =
        com::testing::RunProgram({"assimp", "info", path, "-r"}, {.errIntoOut = true}).out;
    const size_t at = out.find("\nFaces:");
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 8);
}

}  // namespace journey
