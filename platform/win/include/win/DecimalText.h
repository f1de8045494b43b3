// Decimal numbers as the user types them: with "." or with the decimal sign
// of the user's locale (the environment's LC_NUMERIC), so that "0,5" on a
// German desktop and "0.5" anywhere are one half.
#pragma once

#include <string>
#include <string_view>

namespace win {

// The decimal sign of the user's locale; "." where it names none.
std::string UserDecimalSign();

// `text` as one number ("-0.5", "+2", "1e3", "inf", or "0,5" where the
// user's sign is ","), spaces around it aside; false for anything else, such
// as a number with more after it or with thousands grouped ("1.000,5").
bool ReadDecimal(std::string_view text, double& value);

}  // namespace win
