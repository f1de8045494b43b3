// For tests of texts that must read and write "." whatever the user's
// locale: a Qt program takes the C library's locale from the environment, so
// on a German desktop printf writes "0,5" and strtod stops at "0.5"'s ".".
// The guard puts the whole C library into de_DE.UTF-8 (made by scripts/setup)
// and back at its end.
#pragma once

#include <com/testing/RequireTool.h>

#include <clocale>
#include <string>

namespace com::testing {

class CommaLocale {
public:
    CommaLocale() : saved_(std::setlocale(LC_ALL, nullptr)) {
        active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr &&
                  std::string(std::localeconv()->decimal_point) == ",";
    }
    ~CommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool Active() const { return active_; }

private:
    std::string saved_;
    bool active_ = false;
};

}  // namespace com::testing

// In a test body: goes on under the comma locale held by `guard`; skips
// without the locale, or fails under CI=true.
#define REQUIRE_COMMA_LOCALE(guard) \
    REQUIRE_OUTSIDE((guard).Active(), "the de_DE.UTF-8 locale (scripts/setup makes it)")
