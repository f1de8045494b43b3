/*
 * Passes the properties of a light through to the wrapped rm::Light, which the accessors reach
 * through L(), so a value read here is the one the light holds at that moment. The setters that
 * take a Variant share SetSingle, which turns the value into a float first. ZintraLightArray makes
 * its wrappers on demand from a list of lights.
 */
#include "ZintraSG/ZintraLight2.h"

#include "ZintraSG/SGTrap.h"

namespace ZintraSG {

rm::Light& ZintraLight2::L() {
    return Deref(light_);
}

int32_t ZintraLight2::GetAppData() {
    return L().GetAppData();
}

void ZintraLight2::SetAppData(int32_t Data) {
    L().SetAppData(Data);
}

com::Variant ZintraLight2::GetID() {
    // The identifier is the application data without its last two decimal digits: 1234 gives 12,
    // and 99 gives 0. Whoever sets the application data therefore sets the identifier too.
    return com::Variant(int32_t(L().GetAppData() / 100));
}

com::Variant ZintraLight2::GetType() {
    return Trap([&] { return com::Variant(int32_t(L().GetType())); });
}

int32_t ZintraLight2::GetColor() {
    return Trap([&] { return int32_t(L().GetColor()); });
}

void ZintraLight2::GetColorRGB(float& Red, float& Green, float& Blue) {
    Trap([&] {
        // The colour is read once, so the three parts belong to one value even if the light
        // changes later.
        rm::Color c = L().GetColor();
        Red = rm::ColorGetRed(c);
        Green = rm::ColorGetGreen(c);
        Blue = rm::ColorGetBlue(c);
    });
}

void ZintraLight2::SetColor(int32_t Color) {
    Trap([&] { L().SetColor(rm::Color(Color)); });
}

void ZintraLight2::SetColorRGB(float Red, float Green, float Blue) {
    Trap([&] { L().SetColorRGB(Red, Green, Blue); });
}

namespace {
// The conversion runs inside Trap together with the call, and before it: a value that CSng rejects
// never reaches the light.
template <class Set>
void SetSingle(const com::Variant& value, Set set) {
    Trap([&] { set(com::CSng(value)); });
}
}  // namespace

com::Variant ZintraLight2::GetConstantAttenuation() {
    return com::Variant(L().GetConstantAttenuation());
}
void ZintraLight2::SetConstantAttenuation(const com::Variant& Value) {
    SetSingle(Value, [&](float v) { L().SetConstantAttenuation(v); });
}
com::Variant ZintraLight2::GetLinearAttenuation() {
    return com::Variant(L().GetLinearAttenuation());
}
void ZintraLight2::SetLinearAttenuation(const com::Variant& Value) {
    SetSingle(Value, [&](float v) { L().SetLinearAttenuation(v); });
}
com::Variant ZintraLight2::GetQuadraticAttenuation() {
    return com::Variant(L().GetQuadraticAttenuation());
}
void ZintraLight2::SetQuadraticAttenuation(const com::Variant& Value) {
    SetSingle(Value, [&](float v) { L().SetQuadraticAttenuation(v); });
}
com::Variant ZintraLight2::GetRange() {
    return com::Variant(L().GetRange());
}
void ZintraLight2::SetRange(const com::Variant& Value) {
    SetSingle(Value, [&](float v) { L().SetRange(v); });
}
com::Variant ZintraLight2::GetUmbra() {
    return com::Variant(L().GetUmbra());
}
void ZintraLight2::SetUmbra(const com::Variant& Value) {
    SetSingle(Value, [&](float v) { L().SetUmbra(v); });
}
com::Variant ZintraLight2::GetPenumbra() {
    return com::Variant(L().GetPenumbra());
}
void ZintraLight2::SetPenumbra(const com::Variant& Value) {
    SetSingle(Value, [&](float v) { L().SetPenumbra(v); });
}

// Index counts from 0. Each call wraps the light anew, so two calls with one index give two
// wrappers.
com::Ref<ZintraLight2> ZintraLightArray::GetElement(int32_t Index) {
    if (Index < 0 || size_t(Index) >= lights_.size())
        com::Raise(com::err::SubscriptOutOfRange, "rm");
    return com::New<ZintraLight2>(lights_[size_t(Index)]);
}

}  // namespace ZintraSG
