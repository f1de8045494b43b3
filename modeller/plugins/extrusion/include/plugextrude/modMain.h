// The stored options of Extrude and ExtrudeTwo: application "Zintra", the
// plug-in's title as section. A missing key, or one that holds no number,
// gives the default.
#pragma once

#include <cstdint>
#include <string>

namespace plugextrude::modMain {

inline constexpr float kDefaultExtrusionAmount = 0.5f;
inline constexpr float kDefaultBevelAmount = 0.0f;
inline constexpr int32_t kDefaultRegion = 1;

void LoadExtrudeOptions(const std::string& section, float& ExtrusionAmount, float& BevelAmount,
                        int32_t& Region);
// Writes the three keys in the order "FaceExtrudeAmount", "FaceBevelAmount",
// "FaceRegion".
void SaveExtrudeOptions(const std::string& section, float ExtrusionAmount, float BevelAmount,
                        int32_t Region);

}  // namespace plugextrude::modMain
