// Names that a format accepts, made unique within one file.
#pragma once

#include <functional>
#include <set>
#include <string>

namespace convert {

// A VRML identifier: no blanks, quotes or punctuation it reserves, not
// starting with a digit.
std::string VrmlName(const std::string& name);
// A drawing layer name: upper-case letters, digits, '_', '-' and '$'.
std::string DxfName(const std::string& name);

class UniqueNames {
public:
    explicit UniqueNames(std::function<std::string(const std::string&)> clean)
        : clean_(std::move(clean)) {}
    std::string Make(const std::string& name) {
        const std::string base = clean_(name);
        std::string made = base;
        for (int n = 2; !used_.insert(made).second; ++n) made = base + "_" + std::to_string(n);
        return made;
    }

private:
    std::function<std::string(const std::string&)> clean_;
    std::set<std::string> used_;
};

}  // namespace convert
