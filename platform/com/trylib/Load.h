// The trial itself: loads one library in this process, reads the int32_t
// `symbol` when asked for, runs its entry point as the program would, and
// writes on descriptor 3 how that went, one line: "=" (and the number), "?"
// when the library lacks `symbol`, "!" and the loader's text when it refuses
// the library, "+" when loading it or its entry started a process that lives
// on.
#pragma once

#include <string>

namespace trylib {

constexpr int kAnswer = 3;

[[noreturn]] void Load(const char* path, const char* symbol);

// Whether all of `text` was written on `fd`.
bool WriteAll(int fd, const std::string& text);

// Writes all of `text` on kAnswer and ends this process, running no exit
// handler (a library's destructors are not tried).
[[noreturn]] void Tell(const std::string& text);

}  // namespace trylib
