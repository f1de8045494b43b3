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

std::string LineName(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
    return out;
}

std::string ObjName(const std::string& name) {
    std::string out = LineName(name);
    const size_t last = out.find_last_not_of(' ');
    if (last != std::string::npos && out[last] == '\\') out[last] = '_';
    return out;
}

std::string QuotedName(const std::string& name) {
    std::string out = LineName(name);
    for (char& c : out)
        if (c == '"') c = '\'';
    return out;
}

}  // namespace convert
