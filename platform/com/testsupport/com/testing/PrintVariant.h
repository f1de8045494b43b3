// For tests: readable Variant values in failure messages (GoogleTest finds
// PrintTo beside the type).
#pragma once

#include <ostream>

#include "com/Variant.h"

namespace com {

inline void PrintTo(const Variant& v, std::ostream* os) {
    switch (v.Type()) {
        case VarType::Empty:
            *os << "Empty";
            return;
        case VarType::Null:
            *os << "Null";
            return;
        case VarType::Object:
            *os << "Object";
            return;
        case VarType::Array:
            *os << "Array(" << v.Elements().size() << ")";
            return;
        default:
            *os << static_cast<int>(v.Type()) << ":" << CStr(v);
    }
}

}  // namespace com
