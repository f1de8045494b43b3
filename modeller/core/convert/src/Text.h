// What the text readers share: the file's text as another program may have
// saved it (gzip-compressed, with a byte-order mark), and names of other
// files resolved within the model's folder.
#pragma once

#include "convert/Model.h"

#include <string>

namespace convert {

// The file's text, inflated when it is gzip-compressed (to at most
// kMaxText bytes) and without a UTF-8 byte-order mark. Throws BadFile.
std::string ReadText(const std::string& path);

// `name`, relative to `from` (a folder), as a path that lies inside
// `within`; "" when it is absolute, leaves `within` or is a URL.
std::string ResolveInside(const std::string& within, const std::string& from,
                          const std::string& name);

// How the import road's OBJ names the model's texture: read against the
// model's own folder, a picture in a subfolder of it keeps its relative
// path ("tex/wood.jpg"), any other its file name.
std::string ObjTextureName(const Model& model, const std::string& texture);

}  // namespace convert
