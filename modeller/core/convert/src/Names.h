// Names that a format accepts, made unique within one file.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace convert {

// A VRML identifier: no blanks, quotes or punctuation it reserves, not
// starting with a digit.
std::string VrmlName(const std::string& name);
// A drawing layer name: upper-case letters, digits, '_', '-' and '$'.
std::string DxfName(const std::string& name);

// A name within one line of a text format: control characters (line ends
// among them) become '_'.
std::string LineName(const std::string& name);
// An OBJ or MTL name: as LineName, and no '\\' at the end, which would join
// the next line to it.
std::string ObjName(const std::string& name);
// A name between double quotes in a 3D Studio ASCII file: as LineName, and
// no '"', which would end it.
std::string QuotedName(const std::string& name);

// Names made unique by a suffix "_2", "_3", ...: the first one free, found
// from where the last search for the same name stopped, so that many
// objects of one name take linear time.
class UniqueNames {
public:
    explicit UniqueNames(std::function<std::string(const std::string&)> clean)
        : clean_(std::move(clean)) {}
    std::string Make(const std::string& name) {
        const std::string base = clean_(name);
        if (used_.insert(base).second) return base;
        // Names are never given back, so every suffix below `next` is taken.
        int& next = next_.try_emplace(base, 2).first->second;
        for (;; ++next) {
            std::string made = base + "_" + std::to_string(next);
            if (used_.insert(made).second) {
                ++next;
                return made;
            }
        }
    }

private:
    std::function<std::string(const std::string&)> clean_;
    std::unordered_set<std::string> used_;
    std::unordered_map<std::string, int> next_;
};

}  // namespace convert
