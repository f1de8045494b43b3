// Export files built in memory line by line (each ending CR LF) and put in
// place together: every file is written beside its target and all are
// renamed over their targets only when every one is complete, so a failure
// leaves the old files as they were.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace formats {

class ExportText {
public:
    // Appends to the current line.
    ExportText& operator<<(std::string_view text) {
        text_ += text;
        return *this;
    }
    ExportText& operator<<(int32_t value);
    // Ends the current line.
    void EndLine() { text_ += "\r\n"; }
    void Line(std::string_view text) {
        text_ += text;
        EndLine();
    }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// A number formatter that formats each distinct value once: export files
// repeat their coordinates (shared corners, equal normals) many times.
template <std::string (*Format)(float)>
class NumberTexts {
public:
    const std::string& operator()(float value) {
        auto [it, added] = texts_.try_emplace(std::bit_cast<uint32_t>(value));
        if (added) it->second = Format(value);
        return it->second;
    }

private:
    std::unordered_map<uint32_t, std::string> texts_;
};

// Writes each text to its path as described above. A file that cannot be
// made or written raises 75 (Path/File access error) or 61 (Disk full),
// with `source` and a description naming the file; no target changes then.
void WriteExportFiles(const std::vector<std::pair<std::string, const ExportText*>>& files,
                      const std::string& source);

// What goes with a file that names files beside it (an OBJ its materials):
// the text that leads the file, and the side files' paths and texts.
struct SideFiles {
    std::string head;
    std::vector<std::pair<std::string, const ExportText*>> files;
};
// As above, for `text` at `path` with side files beside the file written:
// `sides` is handed the path it is written at (where a link leads). A pipe or
// a device has nothing beside it: it gets the text alone, without the head,
// and the answer is false.
bool WriteExportFiles(const std::string& path, const ExportText& text,
                      const std::function<SideFiles(const std::string& written)>& sides,
                      const std::string& source);

}  // namespace formats
