/*
 * Presents a material to scripts as one colour plus percentages for ambient, diffuse and specular.
 * The colour lives packed in color_, while inner_ holds the already scaled results, so the
 * percentages are not stored but worked out by dividing one by the other. A change of colour must
 * therefore read the percentages first and apply them again afterwards. Texture names stay in the
 * wrapper's own fields and are not passed to inner_ here. Script setters report their edits
 * through Changed(), while the internal setters bind or load state without it.
 */
#include "Zintra6/ZintraMaterial.h"

#include "ObjectModel.h"

#include <rm/Math.h>

#include <bit>

namespace Zintra6 {
namespace {

using com::Variant;

// The lighting values are the colour scaled by a percentage.
float Percentage(float r, float g, float b, float red, float green, float blue) {
    const float sum = red + green + blue;
    // Written as a negated test so that NaN is caught together with zero. Black has no ratio to
    // recover and yields 0, which the two callers interpret differently.
    if (!(sum > 0)) return 0;
    return (r + g + b) / sum * 100;
}

}  // namespace

ZintraMaterial::ZintraMaterial() {
    Trap(kMaterialClass, [&] {
        inner_ = Host().SceneGraph().CreateMaterial(0);
        // White must be packed before the setters below run, as they scale the current colour.
        // With it, ambient 20 stores 0.2 per channel and diffuse 60 stores 0.6.
        Pack(1, 1, 1, 1);
        Variant ambient(int16_t(20)), diffuse(int16_t(60)), specular(int16_t(0));
        SetAmbient(ambient);
        SetDiffuse(diffuse);
        SetSpecular(specular);
    });
    // The setters above have called Changed(), so the count is put back last and a new material
    // starts at revision 0.
    revision_ = 0;
}

float ZintraMaterial::Red() const {
    return rm::ColorGetRed(std::bit_cast<rm::Color>(color_));
}
float ZintraMaterial::Green() const {
    return rm::ColorGetGreen(std::bit_cast<rm::Color>(color_));
}
float ZintraMaterial::Blue() const {
    return rm::ColorGetBlue(std::bit_cast<rm::Color>(color_));
}
float ZintraMaterial::Alpha() const {
    return rm::ColorGetAlpha(std::bit_cast<rm::Color>(color_));
}
// The only place that builds color_ from channels. It neither rescales the colours in inner_ nor
// calls Changed(); both are left to the caller.
void ZintraMaterial::Pack(float red, float green, float blue, float alpha) {
    color_ = std::bit_cast<int32_t>(rm::CreateColorRGBA(red, green, blue, alpha));
}

void ZintraMaterial::SetColor(Variant& Red, Variant& Green, Variant& Blue) {
    Trap(kMaterialClass, [&] {
        const float red = com::CSng(Red), green = com::CSng(Green), blue = com::CSng(Blue);
        // Alpha is carried over, since the colour members deal in three channels and Pack needs
        // four.
        const float alpha = Alpha();
        // Both percentages must be read while color_ still holds the old colour. White with a
        // stored 0.2 per channel reads as 20; after a change to red, SetAmbient stores (0.2, 0,
        // 0). Reading after Pack would measure the old scaled values against the new colour. From
        // black, ambient reads as 0 and diffuse as 100.
        Variant ambient = GetAmbient();
        Variant diffuse = GetDiffuse();
        Pack(red, green, blue, alpha);
        SetAmbient(ambient);
        SetDiffuse(diffuse);
        Changed();
    });
}

void ZintraMaterial::GetColor(Variant& Red, Variant& Green, Variant& Blue) {
    Trap(kMaterialClass, [&] {
        Red = this->Red();
        Green = this->Green();
        Blue = this->Blue();
    });
}

void ZintraMaterial::SetTranslucent(Variant& Translucent) {
    Trap(kMaterialClass, [&] {
        // Translucency is the reverse of alpha in percent: 25 gives alpha 0.75. Only alpha
        // changes, so the scaled colours in inner_ need no update.
        const float alpha = com::CSng(Variant(1.0 - com::CDbl(Translucent) / 100.0));
        Pack(Red(), Green(), Blue(), alpha);
        Changed();
    });
}

// Rounding to a Long hides the precision lost when alpha was packed, so a whole percentage does
// not come back with a stray fraction.
Variant ZintraMaterial::GetTranslucent() {
    return Trap(kMaterialClass,
                [&] { return Variant(com::RoundToLong((1.0 - double(Alpha())) * 100.0)); });
}

// The diffuse percentage is kept in the ambient colour of inner_, and GetDiffuse reads it from
// there. SetAmbient uses the emissive colour, so the two do not overwrite each other.
void ZintraMaterial::SetDiffuse(Variant& Diffuse) {
    Trap(kMaterialClass, [&] {
        const float d = com::CSng(Diffuse);
        const float red = Red(), green = Green(), blue = Blue();
        // Zero stores the unscaled colour, the same result as 100, and GetDiffuse then reports 100
        // for it.
        if (d == 0)
            inner_->SetAmbient(red, green, blue);
        else
            inner_->SetAmbient(d * red / 100, d * green / 100, d * blue / 100);
        Changed();
    });
}

void ZintraMaterial::SetAmbient(Variant& Ambient) {
    Trap(kMaterialClass, [&] {
        const float a = com::CSng(Ambient);
        inner_->SetEmissive(a * Red() / 100, a * Green() / 100, a * Blue() / 100);
        Changed();
    });
}

void ZintraMaterial::SetSpecular(Variant& Specular) {
    Trap(kMaterialClass, [&] {
        const float s = com::CSng(Specular);
        // Maps 1 through 100 onto a falling power: 1 gives 247.51 and 100 gives 1. Zero is kept
        // apart as power 0, which GetSpecular turns back into 0.
        inner_->SetPower(s == 0 ? 0.0f : float(250.0 - double(s) * 2.49));
        Changed();
    });
}

Variant ZintraMaterial::GetDiffuse() {
    return Trap(kMaterialClass, [&] {
        float r = 0, g = 0, b = 0;
        inner_->GetAmbient(r, g, b);
        const float value = Percentage(r, g, b, Red(), Green(), Blue());
        if (value != 0) return Variant(value);
        Variant full(int16_t(100));
        // This read can write: a result of zero, as under a black colour, is replaced by 100 and
        // stored through SetDiffuse, which also calls Changed().
        SetDiffuse(full);
        return full;
    });
}

Variant ZintraMaterial::GetAmbient() {
    return Trap(kMaterialClass, [&] {
        float r = 0, g = 0, b = 0;
        inner_->GetEmissive(r, g, b);
        const float value = Percentage(r, g, b, Red(), Green(), Blue());
        // Zero is a valid ambient value, so unlike GetDiffuse nothing is stored. It is returned as
        // a Long, other values as a single.
        return value != 0 ? Variant(value) : Variant(int32_t(0));
    });
}

Variant ZintraMaterial::GetSpecular() {
    return Trap(kMaterialClass, [&] {
        const float power = inner_->GetPower();
        if (power == 0) return Variant(int16_t(0));
        // Inverse of the formula in SetSpecular: power 1 gives 249 / 2.49, or 100. Rounding
        // removes the error left by the single.
        return Variant(com::RoundToLong((250.0 - double(power)) / 2.49));
    });
}

Variant ZintraMaterial::GetTextureFileName() {
    return InternalTextureFileName.shown;
}
Variant ZintraMaterial::GetSecondaryTextureFileName() {
    return InternalSecondaryTextureFileName.shown;
}
Variant ZintraMaterial::GetSecondaryTextureTranslucent() {
    return InternalSecondaryTextureTranslucent;
}
Variant ZintraMaterial::GetTranslucentMapFileName() {
    return InternalTranslucentMapFileName.shown;
}
Variant ZintraMaterial::GetBumpMapFileName() {
    return InternalBumpMapFileName.shown;
}

namespace {
void SetName(TextureName& name, const Variant& value) {
    // Replaces both parts of the name, so whatever the second part held for the previous file is
    // emptied. CStr runs before the assignment; if it fails, the old name stays and the caller
    // never reaches Changed().
    name = {com::CStr(value), {}};
}
}  // namespace

void ZintraMaterial::SetTextureFileName(Variant& FileName) {
    SetName(InternalTextureFileName, FileName);
    Changed();
}
void ZintraMaterial::SetSecondaryTextureFileName(Variant& FileName) {
    SetName(InternalSecondaryTextureFileName, FileName);
    Changed();
}
void ZintraMaterial::SetSecondaryTextureTranslucent(Variant& Translucent) {
    InternalSecondaryTextureTranslucent = com::CLng(Translucent);
    Changed();
}
void ZintraMaterial::SetTranslucentMapFileName(Variant& FileName) {
    SetName(InternalTranslucentMapFileName, FileName);
    Changed();
}
void ZintraMaterial::SetBumpMapFileName(Variant& FileName) {
    SetName(InternalBumpMapFileName, FileName);
    Changed();
}

// Swaps the inner material alone. The percentages are measured against color_, so SetInternalColor
// must supply the matching colour or the getters will report wrong ratios.
void ZintraMaterial::SetInternalObject(const com::Ref<ZintraSG::ZintraMaterialTwo>& material) {
    inner_ = material;
}
void ZintraMaterial::SetInternalColor(int32_t color) {
    color_ = color;
}
// The attributes travel in the name of the inner material, so setting that name for another
// purpose would overwrite them.
std::string ZintraMaterial::InternalRaytraceAttributes() {
    std::string name;
    inner_->GetName(name);
    return name;
}
void ZintraMaterial::SetInternalRaytraceAttributes(const std::string& attributes) {
    inner_->SetName(attributes);
}

const com::MemberTable* ZintraMaterial::Members() const noexcept {
    using Self = ZintraMaterial;
    using Args = com::MemberTableOf<Self>::Args;
    // One table serves every instance and is built on first use. Arguments reach the lambdas by
    // reference, which is how GetColor hands its three results back. Keep the entries in slot
    // order.
    static const com::MemberTableOf<Self> table =
        com::MemberTableOf<Self>(kMaterialClass)
            .Method("SetColor", 3, [](Self& s, Args& a) { s.SetColor(a[0], a[1], a[2]); })
            .Method("GetColor", 3, [](Self& s, Args& a) { s.GetColor(a[0], a[1], a[2]); })
            .Method("SetTranslucent", 1, [](Self& s, Args& a) { s.SetTranslucent(a[0]); })
            .Method("GetTranslucent", 0, [](Self& s, Args&) { return s.GetTranslucent(); })
            .Method("SetDiffuse", 1, [](Self& s, Args& a) { s.SetDiffuse(a[0]); })
            .Method("SetAmbient", 1, [](Self& s, Args& a) { s.SetAmbient(a[0]); })
            .Method("SetSpecular", 1, [](Self& s, Args& a) { s.SetSpecular(a[0]); })
            .Method("GetDiffuse", 0, [](Self& s, Args&) { return s.GetDiffuse(); })
            .Method("GetAmbient", 0, [](Self& s, Args&) { return s.GetAmbient(); })
            .Method("GetSpecular", 0, [](Self& s, Args&) { return s.GetSpecular(); })
            .Method("GetTextureFileName", 0, [](Self& s, Args&) { return s.GetTextureFileName(); })
            .Method("GetSecondaryTextureFileName", 0,
                    [](Self& s, Args&) { return s.GetSecondaryTextureFileName(); })
            .Method("GetSecondaryTextureTranslucent", 0,
                    [](Self& s, Args&) { return s.GetSecondaryTextureTranslucent(); })
            .Method("GetTranslucentMapFileName", 0,
                    [](Self& s, Args&) { return s.GetTranslucentMapFileName(); })
            .Method("GetBumpMapFileName", 0, [](Self& s, Args&) { return s.GetBumpMapFileName(); })
            .Method("SetTextureFileName", 1, [](Self& s, Args& a) { s.SetTextureFileName(a[0]); })
            .Method("SetSecondaryTextureFileName", 1,
                    [](Self& s, Args& a) { s.SetSecondaryTextureFileName(a[0]); })
            .Method("SetSecondaryTextureTranslucent", 1,
                    [](Self& s, Args& a) { s.SetSecondaryTextureTranslucent(a[0]); })
            .Method("SetTranslucentMapFileName", 1,
                    [](Self& s, Args& a) { s.SetTranslucentMapFileName(a[0]); })
            .Method("SetBumpMapFileName", 1, [](Self& s, Args& a) { s.SetBumpMapFileName(a[0]); });
    return &table;
}

}  // namespace Zintra6
