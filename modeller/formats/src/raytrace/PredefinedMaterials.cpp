#include "formats/frmMaterialExtended.h"

namespace formats {

namespace {

std::vector<std::string> Stones() {
    std::vector<std::string> names;
    for (int i = 0; i <= 9; ++i) names.push_back("Granite #" + std::to_string(i + 1));
    for (int i = 10; i <= 29; ++i) names.push_back("Stone #" + std::to_string(i - 9));
    names.push_back("Pink Alabaster");
    return names;
}

}  // namespace

const std::vector<std::string>& PredefinedMaterialNames(int32_t type) {
    static const std::vector<std::string> glass = {
        "Clear",      "Clear #2",  "Plexiglas",   "Lead Crystal", "Green",
        "Dark Green", "Old Glass", "Wine Bottle", "Beer Bottle",  "Ruby",
        "Yellow",     "Orange",    "Vicks"};
    static const std::vector<std::string> metal = {
        "Chrome",      "Brass",       "Bronze",           "Gold",
        "Silver",      "Copper",      "Polished Chrome",  "Polished Brass",
        "New Brass",   "Spun Brass",  "Brushed Aluminum", "Silver #1",
        "Silver #2",   "Silver #3",   "Brass Valley",     "Rust",
        "Rusty Iron",  "Soft Silver", "New Penny",        "Tinny Brass",
        "Gold Nugget", "Aluminum",    "Bright Bronze"};
    static const std::vector<std::string> stone = Stones();
    static const std::vector<std::string> wood = {"Wood #1", "Wood #2", "Yellow Pine", "Rosewood",
                                                  "SandalWood"};
    static const std::vector<std::string> miscellaneous = {
        "Shadow Clouds", "Clouds",        "Water",         "Water #2",
        "Cork",          "Lightening #1", "Lightening #2", "Starfield"};
    switch (type) {
        case 0:
            return glass;
        case 1:
            return metal;
        case 2:
            return stone;
        case 3:
            return wood;
        default:
            return miscellaneous;
    }
}

}  // namespace formats
