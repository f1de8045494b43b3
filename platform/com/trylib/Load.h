// The trial itself: loads one library in this process, reads the int32_t
// `symbol` when asked for, runs its entry point and makes each class it
// registered as the program would (asking each what the program asks as it
// lists it, when told how), and writes on descriptor 3 how that
// went, one line: "=" (and the number), "?" when the library lacks
// `symbol`, "!" and the loader's text when it refuses the library (or the
// reason when the library lowered a hard limit of the process), "+" when
// loading it or its entry started a process that lives on. After "=" it
// ends through exit, running the library's finalisers.
#pragma once

#include <atomic>
#include <string>

namespace trylib {

constexpr int kAnswer = 3;

// When the answer cannot be sent, its errno goes to `unsent`, memory the
// keeper shares. With `questions`, the library whose
// "zintra_trial_questions" is called with each object made.
[[noreturn]] void Load(const char* path, const char* symbol, const char* questions,
                       std::atomic<int>* unsent);

// Whether all of `text` was written on `fd`.
bool WriteAll(int fd, const std::string& text);

// Writes all of `text` on kAnswer and ends this process, running no exit
// handler.
[[noreturn]] void Tell(const std::string& text);

}  // namespace trylib
