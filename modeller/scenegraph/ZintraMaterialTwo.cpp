/*
 * Passes the properties of a material through to the wrapped rm::Material, which the accessors
 * reach through M(). Colours travel as three separate floats, and the getters write them to the
 * caller's variables from one value read once.
 */
#include "ZintraSG/ZintraMaterialTwo.h"

#include "ZintraSG/SGTrap.h"

namespace ZintraSG {

rm::Material& ZintraMaterialTwo::M() {
    return Deref(material_);
}

float ZintraMaterialTwo::GetPower() {
    return M().GetPower();
}

void ZintraMaterialTwo::SetPower(float Power) {
    M().SetPower(Power);
}

void ZintraMaterialTwo::GetEmissive(float& Red, float& Green, float& Blue) {
    auto c = M().GetEmissive();
    Red = c.r, Green = c.g, Blue = c.b;
}

void ZintraMaterialTwo::SetEmissive(float Red, float Green, float Blue) {
    M().SetEmissive(Red, Green, Blue);
}

void ZintraMaterialTwo::GetSpecular(float& Red, float& Green, float& Blue) {
    auto c = M().GetSpecular();
    Red = c.r, Green = c.g, Blue = c.b;
}

void ZintraMaterialTwo::SetSpecular(float Red, float Green, float Blue) {
    M().SetSpecular(Red, Green, Blue);
}

void ZintraMaterialTwo::GetAmbient(float& Red, float& Green, float& Blue) {
    auto c = M().GetAmbient();
    Red = c.r, Green = c.g, Blue = c.b;
}

void ZintraMaterialTwo::SetAmbient(float Red, float Green, float Blue) {
    // Black is not passed on: with (0, 0, 0) the material keeps the ambient colour it had, while
    // (0, 0, 0.1) is set as given. The test comes before M(), so the material is not touched at
    // all.
    if (Red == 0 && Green == 0 && Blue == 0) return;
    M().SetAmbient(Red, Green, Blue);
}

void ZintraMaterialTwo::GetName(std::string& Name) {
    Trap([&] { Name = M().GetName(); });
}

void ZintraMaterialTwo::SetName(const std::string& Name) {
    Trap([&] { M().SetName(Name); });
}

int32_t ZintraMaterialTwo::GetAppData() {
    return Trap([&] { return M().GetAppData(); });
}

void ZintraMaterialTwo::SetAppData(int32_t Data) {
    Trap([&] { M().SetAppData(Data); });
}

}  // namespace ZintraSG
