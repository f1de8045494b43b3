// The chunk sizes a 3D Studio file announces, checked against the file
// before the model library reads it: the library sizes its tables by the
// counts the file gives (a key track of 2^31 keys is a 48 GB table) and
// trusts a chunk to lie within its parent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace documents {

// Whether the bytes open with a 3D Studio main chunk.
bool LooksLikeStudio(std::string_view bytes);

// Every chunk within its parent and every vertex, face, texture
// coordinate, material face and key count within its chunk; false with
// why (the chunk and its offset) when not. Only the chunks that hold
// others are entered; unknown chunks are passed over whole. `materials`,
// when given, gets the count of material chunks walked.
bool StudioChunksFit(std::string_view bytes, std::string* why, uint64_t* materials = nullptr);

}  // namespace documents
