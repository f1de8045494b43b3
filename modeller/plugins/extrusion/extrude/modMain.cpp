/*
 * Keeps the amount, bevel and region as three separate settings under the caller's section, so
 * classes that pass different names do not share options.
 */
#include "plugextrude/modMain.h"

#include <plugframe/OptionKit.h>

namespace plugextrude::modMain {

void LoadExtrudeOptions(const std::string& section, float& ExtrusionAmount, float& BevelAmount,
                        int32_t& Region) {
    // The key strings must match those in SaveExtrudeOptions, or saved values would be read back
    // as defaults.
    ExtrusionAmount = plugframe::LoadSingle(section, "FaceExtrudeAmount", kDefaultExtrusionAmount);
    BevelAmount = plugframe::LoadSingle(section, "FaceBevelAmount", kDefaultBevelAmount);
    Region = plugframe::LoadLong(section, "FaceRegion", kDefaultRegion);
}

void SaveExtrudeOptions(const std::string& section, float ExtrusionAmount, float BevelAmount,
                        int32_t Region) {
    plugframe::SaveSingle(section, "FaceExtrudeAmount", ExtrusionAmount);
    plugframe::SaveSingle(section, "FaceBevelAmount", BevelAmount);
    plugframe::SaveLong(section, "FaceRegion", Region);
}

}  // namespace plugextrude::modMain
