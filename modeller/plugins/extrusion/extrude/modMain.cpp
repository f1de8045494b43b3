#include "modMain.h"

#include <OptionKit.h>

namespace modMain {

void LoadExtrudeOptions(const std::string& section, float& ExtrusionAmount, float& BevelAmount,
                        int32_t& Region) {
    ExtrusionAmount = zplugframe::LoadSingle(section, "FaceExtrudeAmount", kDefaultExtrusionAmount);
    BevelAmount = zplugframe::LoadSingle(section, "FaceBevelAmount", kDefaultBevelAmount);
    Region = zplugframe::LoadLong(section, "FaceRegion", kDefaultRegion);
}

void SaveExtrudeOptions(const std::string& section, float ExtrusionAmount, float BevelAmount,
                        int32_t Region) {
    zplugframe::SaveSingle(section, "FaceExtrudeAmount", ExtrusionAmount);
    zplugframe::SaveSingle(section, "FaceBevelAmount", BevelAmount);
    zplugframe::SaveLong(section, "FaceRegion", Region);
}

}  // namespace modMain
