// What the text readers share: the file's text as another program may have
// saved it (gzip-compressed, with a byte-order mark), and names of other
// files resolved within the model's folder.
#pragma once

#include <string>

namespace convert {

// The file's text, inflated when it is gzip-compressed (to at most
// kMaxText bytes) and without a UTF-8 byte-order mark. Throws BadFile.
std::string ReadText(const std::string& path);

// `name`, relative to `from` (a folder), as a path that lies inside
// `within`; "" when it is absolute, leaves `within` or is a URL.
std::string ResolveInside(const std::string& within, const std::string& from,
                          const std::string& name);

}  // namespace convert
