// Opens a plug-in library to read its ABI number before its entry point
// runs, so that a library built for another layout never registers anything.
// The library stays open while the probe lives, so that the registry's own
// load maps it once. Shared by the hosts of tool and outside plug-ins.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace scene {

class AbiProbe {
public:
    // symbol: the name of the library's exported int32_t ABI number.
    AbiProbe(const std::string& path, const char* symbol);
    ~AbiProbe();
    AbiProbe(const AbiProbe&) = delete;
    AbiProbe& operator=(const AbiProbe&) = delete;

    // Empty, with the reason, when the library or its number cannot be read.
    const std::optional<int32_t>& Abi() const { return abi_; }
    const std::string& Reason() const { return reason_; }

    // The reason a library is passed over when it does not carry `wanted`,
    // or "" when it does.
    std::string Mismatch(int32_t wanted) const;

private:
    void* handle_;
    std::optional<int32_t> abi_;
    std::string reason_;
};

}  // namespace scene
