// Compressed .x files (the "tzip" and "bzip" formats): the body after the
// 16-byte header is a run of deflate blocks, each inflated with the block
// before it as its dictionary.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rm::xfile::detail {

// What a compressed file may inflate to; a larger declared size is refused
// before anything is inflated.
inline constexpr uint64_t kMaxInflatedSize = uint64_t(256) << 20;

/// Inflates the body of a compressed .x file (the bytes after its header).
/// \throw com::Error (err::BadFile) naming `source` when the blocks are
/// damaged, inflate to another size than the file declares, or would pass
/// `limit` bytes.
std::string Inflate(std::string_view body, const std::string& source,
                    uint64_t limit = kMaxInflatedSize);

}  // namespace rm::xfile::detail
