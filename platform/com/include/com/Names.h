// Names that compare without regard to case, as COM, VB and the registry
// compare them (ASCII letters only; other bytes compare as they are).
#pragma once

#include <string>
#include <string_view>

namespace com {

bool SameName(std::string_view a, std::string_view b) noexcept;
std::string LowerAscii(std::string_view s);

}  // namespace com
