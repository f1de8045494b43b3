#include "Names.h"

#include <cctype>

namespace convert {

std::string VrmlName(const std::string& name) {
    std::string out;
    for (const unsigned char c : name)
        out += std::isalnum(c) || c == '_' || c == '-' || c >= 0x80 ? static_cast<char>(c) : '_';
    if (out.empty() || std::isdigit(static_cast<unsigned char>(out[0])) || out[0] == '-')
        out = "_" + out;
    return out;
}

std::string DxfName(const std::string& name) {
    std::string out;
    for (const unsigned char c : name)
        out += std::isalnum(c) || c == '_' || c == '-' || c == '$'
                   ? static_cast<char>(std::toupper(c))
                   : '_';
    if (out.empty()) out = "0";
    return out.substr(0, 31);
}

}  // namespace convert
