// The chunks of a LightWave file as the model library walks them, so that
// what is checked or changed before the library reads a file is what the
// library reads.
#pragma once

#include "IffSpan.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace convert {

// How the library reads the file: LWOB, or LWO2 (LWO3 and LXOB alike).
enum class LwoKind { None, Lwob, Lwo2 };

inline LwoKind KindOfLwo(const std::string& bytes) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "FORM") != 0) return LwoKind::None;
    const std::string type = bytes.substr(8, 4);
    if (type == "LWOB") return LwoKind::Lwob;
    if (type == "LWO2" || type == "LWO3" || type == "LXOB") return LwoKind::Lwo2;
    return LwoKind::None;
}

struct LwoChunk {
    std::string_view id;
    IffSpan data;
    size_t begin, next;  // the chunk's first byte, and where the next one begins
};

// Calls visit(chunk) for each chunk with data, in the library's order: from
// the end of the file's head to the end of the file, whatever the FORM's
// length says; each chunk straight after the one before (no padding byte);
// in LWO2, a FORM inside read as a chunk of the form's type whose data, as
// long as the form's length, begins after the type, while the next chunk
// begins that length after the type. False, with the walk ended, at a chunk
// that runs past the end of the file (the library refuses the file there,
// or reads past its end).
template <typename Visit>
bool WalkLwoChunks(const std::string& bytes, LwoKind kind, Visit&& visit) {
    const size_t end = bytes.size();
    size_t at = 12;
    while (at <= end && end - at >= 8) {
        IffSpan head(bytes, at + 4, at + 8);
        const uint32_t length = *head.U(4);
        std::string_view id = std::string_view(bytes).substr(at, 4);
        size_t from = at + 8, data = at + 8;
        if (kind == LwoKind::Lwo2 && id == "FORM") {
            if (end - at < 12) return false;
            id = std::string_view(bytes).substr(at + 8, 4);
            data = at + 12;
            if (length > end - data) return false;
        }
        if (length > end - from) return false;
        const size_t next = from + length;
        // The library passes over a chunk of no length in LWO2; in LWOB such
        // a chunk holds nothing to read.
        if (length != 0) visit(LwoChunk{id, IffSpan(bytes, data, data + length), at, next});
        at = next;
    }
    return true;
}

}  // namespace convert
