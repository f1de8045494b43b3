// A GUID value: class and interface identifiers, read and written in the
// registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace com {

struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    std::array<uint8_t, 8> data4{};

    // Accepts exactly the braced form, hex digits in either case; nullopt for
    // anything else.
    static std::optional<Guid> Parse(std::string_view text);
    // Upper-case braced form.
    std::string ToString() const;
    bool IsNull() const noexcept { return *this == Guid{}; }

    auto operator<=>(const Guid&) const = default;
    bool operator==(const Guid&) const = default;
};

}  // namespace com

template <>
struct std::hash<com::Guid> {
    size_t operator()(const com::Guid& g) const noexcept;
};
