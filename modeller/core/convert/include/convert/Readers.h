// The converter's readers of formats the model library does not read (or,
// for DXF, reads without its colours and hidden edges). Each
// throws BadFile with the reason for a file it cannot read; limits on
// nesting and size keep a damaged file from exhausting the machine.
#pragma once

#include "convert/Model.h"

#include <cstdint>
#include <string>

namespace convert {

Model ReadVrml(const std::string& path);
Model ReadRwx(const std::string& path);
Model ReadDxf(const std::string& path);

// The bytes of a model file from elsewhere, a regular file of at most
// `most` bytes, or its first `count` bytes only; opened without waiting on
// a FIFO. Throws Unreadable.
std::string ReadModelFile(const std::string& path, uint64_t most, uint64_t count = UINT64_MAX);

// Upper bounds of what a reader accepts.
inline constexpr int kMaxNesting = 64;
inline constexpr size_t kMaxFaces = 5'000'000;
inline constexpr size_t kMaxObjects = 100'000;
// What a compressed file may inflate to, and the files an Inline may pull in.
inline constexpr size_t kMaxText = 256u << 20;
inline constexpr int kMaxInlineDepth = 8;

}  // namespace convert
