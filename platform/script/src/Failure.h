// A script failure with the place it happened.
#pragma once

#include <cstdint>
#include <string>

#include "Lexer.h"
#include "com/Error.h"

namespace script::detail {

struct Failure {
    com::Error error;
    Pos pos;             // line 0 until a statement claims it (and for Run's 438/450)
    bool fatal = false;  // not trappable: the time-out
};

// Source of errors the engine raises itself.
inline const std::string& RuntimeSource() {
    static const std::string s = "Script runtime error";
    return s;
}
inline const std::string& CompileSource() {
    static const std::string s = "Script compilation error";
    return s;
}

// Raises a run-time error of the engine: `number` with `description` (the
// default text of the number when empty), optionally naming what failed.
[[noreturn]] void Fail(int32_t number, const std::string& description = {});
[[noreturn]] void FailNamed(int32_t number, const std::string& description,
                            const std::string& name);

}  // namespace script::detail
