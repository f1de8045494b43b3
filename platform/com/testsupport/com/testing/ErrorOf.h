// For tests: what a call raises.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "com/Error.h"

namespace com::testing {

// The error f raises; number 0 when it raises none.
inline Error RaisedError(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e;
    }
    return Error(0, "", "");
}

// The number of the error f raises, 0 when it raises none; `source` receives the error's source.
inline int32_t ErrorOf(const std::function<void()>& f, std::string* source = nullptr) {
    Error e = RaisedError(f);
    if (source != nullptr && e.Number() != 0) *source = e.Source();
    return e.Number();
}

}  // namespace com::testing
