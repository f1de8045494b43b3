// The program's version and the per-version settings key that carries it;
// apart from the start-up so that the dialogs naming it need none of it.
#pragma once

#include <cstdint>
#include <string>

namespace modMain {

inline constexpr int kMajor = 6, kMinor = 0, kRevision = 1;

// major * 100 + minor * 10 + revision in 16-bit arithmetic.
inline int32_t VersionNumber(int major, int minor, int revision) {
    return static_cast<int16_t>(major * 100 + minor * 10 + revision);
}
// The key of the per-version validation flag ("601ValidSystem"). The system
// validation and the start-up's compatibility question both write it
// through here.
inline std::string ValidationKey() {
    return std::to_string(VersionNumber(kMajor, kMinor, kRevision)) + "ValidSystem";
}

}  // namespace modMain
