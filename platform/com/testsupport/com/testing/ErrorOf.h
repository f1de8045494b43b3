// For tests: what a call raises.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "com/Error.h"

namespace com::testing {

// The number of the error f raises, 0 when it raises none; `source` receives the error's source.
inline int32_t ErrorOf(const std::function<void()>& f, std::string* source = nullptr) {
    try {
        f();
    } catch (const Error& e) {
        if (source != nullptr) *source = e.Source();
        return e.Number();
    }
    return 0;
}

}  // namespace com::testing
