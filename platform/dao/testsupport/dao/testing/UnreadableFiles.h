// Files that every reader of documents must refuse, naming the file and the
// reason, without changing them: one nobody may read (left out when the
// tests run as root, who reads everything), a folder, a document cut short
// and random bytes.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace dao::testing {

struct UnreadableFile {
    std::string name;
    std::function<void(const std::string& path)> make;
    std::string reason;  // what the message says of it; empty: the reader's own words
};

// The cases; the cut-short one is made from `document`, a readable one.
std::vector<UnreadableFile> UnreadableFiles(const std::string& document);

// What a reader could have changed: the file's mode and bytes (a folder's
// entries) and the names beside it.
std::string FileState(const std::string& path);

}  // namespace dao::testing
