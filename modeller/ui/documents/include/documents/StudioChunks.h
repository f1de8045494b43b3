// The chunk sizes a 3D Studio file announces, checked against the file
// before the model library reads it: the library sizes its tables by the
// counts the file gives (a key track of 2^31 keys is a 48 GB table) and
// trusts a chunk to lie within its parent.
#pragma once

#include "documents/ReaderMemory.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace documents {

// Whether the bytes open with a 3D Studio main chunk.
bool LooksLikeStudio(std::string_view bytes);

// Every chunk within its parent and every vertex, face, texture
// coordinate, material face and key count within its chunk; false with
// why (the chunk and its offset) when not. Only the chunks that hold
// others are entered; unknown chunks are passed over whole. `contents`,
// when given, gets the counts of what was walked: materials (those of a
// name alone apart), named objects and key-frame nodes.
bool StudioChunksFit(std::string_view bytes, std::string* why,
                     reader::Contents* contents = nullptr);

}  // namespace documents
