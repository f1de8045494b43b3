// The material colour's names: a fixed table of 157 colours, looked up by
// name (case counts) for the colour list and by value for the swatch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace material_editor {

struct NamedColor {
    const char* name;
    int32_t red, green, blue;
    // red + green x 256 + blue x 65536
    int32_t Value() const { return red + green * 256 + blue * 65536; }
};

// The table in its order of addition, "Black" first.
const std::vector<NamedColor>& NamedColorTable();

// The colour of the entry named exactly `name`; 0 when there is none.
int32_t GetNamedColorValue(const std::string& name);
// The name of the first entry with that colour, or "Custom".
std::string NameOfColor(int32_t color);

// The colour list's entries: "Custom", then the names sorted without regard
// to case, as a sorted list box shows them.
std::vector<std::string> ColorListEntries();

}  // namespace material_editor
