#include "program/FormatRegistry.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace program::ModelFormats {

namespace {

struct Registry {
    std::map<std::string, Exporter> exporters;
    std::map<int32_t, Importer> importers;
};
Registry& Formats() {
    static Registry registry;
    return registry;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

void RegisterExporter(const std::string& word, Exporter exporter) {
    if (exporter)
        Formats().exporters[Lower(word)] = std::move(exporter);
    else
        Formats().exporters.erase(Lower(word));
}

const Exporter* FindExporter(const std::string& word) {
    const auto it = Formats().exporters.find(Lower(word));
    return it == Formats().exporters.end() ? nullptr : &it->second;
}

void RegisterImporter(int32_t type, Importer importer) {
    if (importer)
        Formats().importers[type] = std::move(importer);
    else
        Formats().importers.erase(type);
}

const Importer* FindImporter(int32_t type) {
    const auto it = Formats().importers.find(type);
    return it == Formats().importers.end() ? nullptr : &it->second;
}

}  // namespace program::ModelFormats
