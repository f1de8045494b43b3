#include "meshedit/modMaterial.h"

#include "meshedit/modOrientation.h"

#include <ZintraSG/ZintraMaterialTwo.h>
#include <rm/Math.h>
#include <util/ErrorTrap.h>
#include <util/VbNumber.h>

#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>

namespace modMaterial {
namespace {

constexpr const char* kSource = "modMaterial";

struct Rgb {
    float r, g, b;
    float Sum() const { return r + g + b; }
};

// The scene graph's colour: red in bits 16-23, green 8-15, blue 0-7.
Rgb SceneChannels(int32_t color) {
    const auto c = static_cast<rm::Color>(color);
    return {rm::ColorGetRed(c), rm::ColorGetGreen(c), rm::ColorGetBlue(c)};
}

// The nearest Long, a half to the even one; beyond a Long the nearest one.
int32_t NearestLong(double v) {
    if (std::isnan(v)) return 0;
    v = std::nearbyint(v);
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// 250 - p x 2.49 of two singles, formed wider: 100 gives 0.99999905.
float SpecularPower(float p) {
    return static_cast<float>(250.0 - double(p) * double(2.49f));
}

// The share of `part` in `whole` in percent, formed wider than a single.
int32_t PercentOf(float part, float whole) {
    return NearestLong(100.0 * double(part) / double(whole));
}

}  // namespace

void SetDiffusePercent(ZintraSG::ZintraMaterialTwo& material, int32_t percent, int32_t color) {
    if (percent == 0) return;
    const Rgb c = SceneChannels(color);
    const float f = static_cast<float>(percent) / 100.0f;
    material.SetAmbient(c.r * f, c.g * f, c.b * f);
}

void SetAmbientPercent(ZintraSG::ZintraMaterialTwo& material, int32_t percent, int32_t color) {
    const Rgb c = SceneChannels(color);
    const float f = static_cast<float>(percent) / 100.0f;
    material.SetEmissive(c.r * f, c.g * f, c.b * f);
}

void SetSpecularPercent(ZintraSG::ZintraMaterialTwo& material, int32_t percent) {
    material.SetPower(percent == 0 ? 0.0f : SpecularPower(static_cast<float>(percent)));
}

int32_t GetDiffusePercent(const com::Ref<ZintraSG::ZintraMaterialTwo>& material, int32_t color) {
    const float whole = SceneChannels(color).Sum();
    if (!material || whole <= 0.0f) return 100;
    Rgb a{};
    material->GetAmbient(a.r, a.g, a.b);
    const int32_t percent = PercentOf(a.Sum(), whole);
    return percent == 0 ? 100 : percent;
}

int32_t GetAmbientPercent(const com::Ref<ZintraSG::ZintraMaterialTwo>& material, int32_t color) {
    const float whole = SceneChannels(color).Sum();
    if (!material || whole <= 0.0f) return 0;
    Rgb e{};
    material->GetEmissive(e.r, e.g, e.b);
    return PercentOf(e.Sum(), whole);
}

int32_t GetSpecularPercent(const com::Ref<ZintraSG::ZintraMaterialTwo>& material) {
    if (!material) return 0;
    const float power = material->GetPower();
    if (power == 0.0f) return 0;
    return NearestLong(double(250.0f - power) / 2.49);
}

}  // namespace modMaterial

// ---- material layers ----

namespace modMaterial {
namespace {

float Clamp01(float v) {
    return !(v >= 0) ? 0 : v > 1 ? 1 : v;  // NaN too
}
int32_t ClampPercent(int32_t v) {
    return v < 0 ? 0 : v > 100 ? 100 : v;
}
int32_t Channel(float v) {
    return static_cast<int32_t>(std::nearbyint(Clamp01(v) * 255.0f));
}
float Extent(float v) {
    return v == 0 ? 1 : v;
}
bool Same(const meshedit::ZGXVector& a, const meshedit::ZGXVector& b) {
    return std::fabs(a.x - b.x) <= 0.0001f && std::fabs(a.Y - b.Y) <= 0.0001f &&
           std::fabs(a.Z - b.Z) <= 0.0001f;
}
meshedit::ZGXVector Unit(const meshedit::ZGXVector& v) {
    const float n = std::sqrt(v.x * v.x + v.Y * v.Y + v.Z * v.Z);
    if (n == 0) return v;
    return {v.x / n, v.Y / n, v.Z / n};
}

// The raytrace values in the order both the layer data and the attribute text store them.
std::array<float, 8> ShadingValues(const MaterialSettings& s) {
    return {s.Brilliance,
            s.Reflection,
            s.IridescenceFactor,
            s.IridescenceThickness,
            s.IridescenceTurbulence,
            s.Roughness,
            s.NormalSize,
            s.NormalScale};
}
// The pattern's twelve colour values, then its and the normal's frequency and
// turbulence, in the same shared order.
std::array<float, 16> PatternValues(const MaterialSettings& s) {
    std::array<float, 16> v;
    std::copy(std::begin(s.ColorPatternColors), std::end(s.ColorPatternColors), v.begin());
    v[12] = s.ColorPatternFrequency, v[13] = s.ColorPatternTurbulence;
    v[14] = s.NormalFrequency, v[15] = s.NormalTurbulence;
    return v;
}

}  // namespace

void EncodeMaterialLayerData(const MaterialSettings& s, std::vector<float>& ds,
                             std::vector<int32_t>& dl) {
    ds.resize(46, 0);
    const float singles[16] = {s.TilesPerUnit,    s.FlipU,
                               s.FlipV,           s.OriginU,
                               s.OriginV,         s.ScaleU,
                               s.ScaleV,          s.WrapDirection.x,
                               s.WrapDirection.Y, s.WrapDirection.Z,
                               s.WrapUp.x,        s.WrapUp.Y,
                               s.WrapUp.Z,        s.Red,
                               s.Green,           s.Blue};
    const auto shading = ShadingValues(s);
    const auto pattern = PatternValues(s);
    auto out = std::copy(std::begin(singles), std::end(singles), ds.begin() + 6);
    out = std::copy(shading.begin(), shading.end(), out);
    std::copy(pattern.begin(), pattern.end(), out);
    dl = {s.ApplyRelative ? 1 : 0, s.WrapType,        s.FlatWrapType,       s.DiffusePercent,
          s.AmbientPercent,        s.SpecularPercent, s.TranslucentPercent, s.OrientToFaces ? 1 : 0,
          s.NormalPattern,         s.Metallic,        s.RaytraceType,       s.PredefinedType,
          s.PredefinedMaterial,    s.ColorPattern};
}

void DecodeMaterialLayerData(const std::vector<float>& ds, const std::vector<int32_t>& dl,
                             MaterialSettings& s, bool raytrace) {
    meshedit::Step(kSource, [&] {
        if (ds.size() < 22 || dl.size() < 7) com::Raise(com::err::SubscriptOutOfRange, "");
    });
    s.ApplyRelative = dl[0] == 1;
    s.WrapType = std::max(dl[1], 0);
    s.FlatWrapType = std::max(dl[2], 0);
    s.TilesPerUnit = ds[6] >= 0 ? ds[6] : 0;
    s.FlipU = ds[7], s.FlipV = ds[8];
    s.OriginU = ds[9], s.OriginV = ds[10], s.ScaleU = ds[11], s.ScaleV = ds[12];
    s.WrapDirection = {ds[13], ds[14], ds[15]};
    s.WrapUp = {ds[16], ds[17], ds[18]};
    s.Red = Clamp01(ds[19]), s.Green = Clamp01(ds[20]), s.Blue = Clamp01(ds[21]);
    s.DiffusePercent = ClampPercent(dl[3]);
    s.AmbientPercent = ClampPercent(dl[4]);
    s.SpecularPercent = ClampPercent(dl[5]);
    s.TranslucentPercent = ClampPercent(dl[6]);
    s.OrientToFaces = dl.size() < 8 || dl[7] == 1;
    if (!raytrace) return;
    if (ds.size() > 22) {
        float* r[8] = {&s.Brilliance,
                       &s.Reflection,
                       &s.IridescenceFactor,
                       &s.IridescenceThickness,
                       &s.IridescenceTurbulence,
                       &s.Roughness,
                       &s.NormalSize,
                       &s.NormalScale};
        for (size_t i = 0; i < 8 && 22 + i < ds.size(); ++i) *r[i] = ds[22 + i];
    }
    if (ds.size() > 30) {
        for (size_t i = 0; i < 12 && 30 + i < ds.size(); ++i)
            s.ColorPatternColors[i] = Clamp01(ds[30 + i]);
        float* r[4] = {&s.ColorPatternFrequency, &s.ColorPatternTurbulence, &s.NormalFrequency,
                       &s.NormalTurbulence};
        for (size_t i = 0; i < 4 && 42 + i < ds.size(); ++i) *r[i] = ds[42 + i];
    }
    if (dl.size() > 8) {
        s.NormalPattern = dl[8];
        if (dl.size() > 9) s.Metallic = dl[9];
    }
    if (dl.size() > 10) {
        int32_t* r[4] = {&s.RaytraceType, &s.PredefinedType, &s.PredefinedMaterial,
                         &s.ColorPattern};
        for (size_t i = 0; i < 4 && 10 + i < dl.size(); ++i) *r[i] = dl[10 + i];
    }
}

std::array<float, 30> RaytraceValuesOf(const MaterialSettings& s) {
    const float kinds[6] = {float(s.NormalPattern),      float(s.Metallic),
                            float(s.RaytraceType),       float(s.PredefinedType),
                            float(s.PredefinedMaterial), float(s.ColorPattern)};
    const auto shading = ShadingValues(s);
    const auto pattern = PatternValues(s);
    std::array<float, 30> values;
    float* out = std::copy(shading.begin(), shading.end(), values.begin());
    out = std::copy(std::begin(kinds), std::end(kinds), out);
    std::copy(pattern.begin(), pattern.end(), out);
    return values;
}

void SetRaytraceValues(MaterialSettings& s, const std::array<float, 30>& v) {
    float* shading[8] = {&s.Brilliance,
                         &s.Reflection,
                         &s.IridescenceFactor,
                         &s.IridescenceThickness,
                         &s.IridescenceTurbulence,
                         &s.Roughness,
                         &s.NormalSize,
                         &s.NormalScale};
    int32_t* kinds[6] = {&s.NormalPattern,  &s.Metallic,           &s.RaytraceType,
                         &s.PredefinedType, &s.PredefinedMaterial, &s.ColorPattern};
    for (size_t i = 0; i < 8; ++i) *shading[i] = v[i];
    for (size_t i = 0; i < 6; ++i) *kinds[i] = int32_t(v[8 + i]);
    std::copy(v.begin() + 14, v.begin() + 26, std::begin(s.ColorPatternColors));
    s.ColorPatternFrequency = v[26], s.ColorPatternTurbulence = v[27];
    s.NormalFrequency = v[28], s.NormalTurbulence = v[29];
}

std::string EncodeRaytraceAttributes(const MaterialSettings& s) {
    const std::array<float, 30> values = RaytraceValuesOf(s);
    float text[30];
    std::copy(values.begin(), values.end(), text);
    return EncodeRaytraceAttributes(text);
}

int32_t PackColour(float r, float g, float b) {
    return Channel(b) * 65536 + Channel(g) * 256 + Channel(r);
}

WrapSettings WrapOf(const MaterialSettings& s) {
    return {s.WrapType, s.FlatWrapType, s.TilesPerUnit, s.FlipU, s.FlipV,
            s.OriginU,  s.OriginV,      s.ScaleU,       s.ScaleV};
}

MaterialLook LookOf(const MaterialSettings& s) {
    return {PackColour(s.Red, s.Green, s.Blue),
            s.DiffusePercent,
            s.AmbientPercent,
            s.SpecularPercent,
            s.TranslucentPercent,
            EncodeRaytraceAttributes(s)};
}

namespace {

// The editor colour: red in bits 0-7, green 8-15, blue 16-23.
struct Channels {
    float r, g, b;
};
Channels EditorChannels(int32_t colour) {
    return {float(colour % 256) / 255.0f, float((colour / 256) % 256) / 255.0f,
            float(colour / 65536) / 255.0f};
}

// A percentage box's text as a number; not a number raises Type mismatch.
double NumberOf(const std::string& text) {
    const auto v = vb::ParseDouble(text, QLocale::c());
    if (!v) com::Raise(com::err::TypeMismatch, kSource);
    return *v;
}
int32_t WholeOf(const std::string& text) {
    const double v = NumberOf(text);
    return util::Trapped(kSource, [&] { return vb::CLng(v); });
}

// The scene graph's colour of an editor colour with alpha (100 - t) / 100.
int32_t ColourWithAlpha(int32_t colour, const std::string& translucency) {
    const Channels c = EditorChannels(colour);
    // Wide, so that a stored -2147483648 stays a number.
    const float alpha = float(int64_t(100) - WholeOf(translucency)) / 100.0f;
    return static_cast<int32_t>(rm::CreateColorRGBA(c.r, c.g, c.b, alpha));
}

}  // namespace

void SetFaceColorAndTranslucency(meshedit::Face& face, int32_t colour,
                                 const std::string& translucency) {
    if (translucency.empty()) return;
    face.SetColor(ColourWithAlpha(colour, translucency));
}

void SetMeshColorAndTranslucency(meshedit::Mesh& mesh, int32_t colour,
                                 const std::string& translucency) {
    if (translucency.empty()) return;
    mesh.SetColor(ColourWithAlpha(colour, translucency));
}

void SetDiffuseFromText(ZintraSG::ZintraMaterialTwo& material, const std::string& diffuse,
                        int32_t colour) {
    if (diffuse.empty() || WholeOf(diffuse) == 0) return;
    const float p = float(NumberOf(diffuse));
    const Channels c = EditorChannels(colour);
    material.SetAmbient(p * c.r / 100, p * c.g / 100, p * c.b / 100);
}

void SetAmbientFromText(ZintraSG::ZintraMaterialTwo& material, const std::string& ambient,
                        int32_t colour) {
    if (ambient.empty()) return;
    const auto p = float(WholeOf(ambient));
    const Channels c = EditorChannels(colour);
    material.SetEmissive(p * c.r / 100, p * c.g / 100, p * c.b / 100);
}

void SetSpecularFromText(ZintraSG::ZintraMaterialTwo& material, const std::string& specular) {
    if (specular.empty()) return;
    const float p = float(NumberOf(specular));
    material.SetPower(p == 0 ? 0.0f : SpecularPower(p));
}

com::Ref<ZintraSG::ZintraMaterialTwo> CreateLookMaterial(meshedit::SceneGraph& sg,
                                                         const MaterialLook& look) {
    auto material = sg.CreateMaterial(0);
    SetDiffuseFromText(*material, std::to_string(look.DiffusePercent), look.Colour);
    SetAmbientFromText(*material, std::to_string(look.AmbientPercent), look.Colour);
    SetSpecularFromText(*material, std::to_string(look.SpecularPercent));
    material->SetName(look.Name);
    return material;
}

com::Ref<ZintraSG::ZintraWrap2> CreateMaterialWrap(meshedit::SceneGraph& sg,
                                                   const com::Ref<ZintraSG::ZintraGroup2>& camera,
                                                   const WrapSettings& w, float sx, float sy,
                                                   float sz) {
    sx = Extent(sx), sy = Extent(sy), sz = Extent(sz);
    float ou = 1 - w.OriginU, ov = 1 - w.ScaleV - w.OriginV;
    float o[3] = {0, 0, 0}, d[3] = {0, 1, 0}, u[3] = {0, 1, 0};
    float su = w.ScaleU, sv = -w.ScaleV;
    ZintraSG::ZGXWrapType type = ZintraSG::ZGXWrapChrome;
    switch (w.WrapType) {
        case ZintraSG::ZGXWrapFlat:
            type = ZintraSG::ZGXWrapFlat;
            o[0] = -sx / 2, o[1] = -sy / 2, o[2] = -sz / 2;
            d[1] = 0, d[2] = 1;
            if (w.FlatWrapType == 0) {
                su = w.ScaleU / sx, sv = -w.ScaleV / sy;
            } else if (w.FlatWrapType == 1) {
                if (std::fabs(sx - sy) < 0.0001f) {
                    su = 1 / sx, sv = -1 / sy;
                } else {
                    const float m = std::min(sx, sy);
                    su = 1 / m, sv = -1 / m;
                }
            } else {
                su = w.TilesPerUnit, sv = -w.TilesPerUnit;
            }
            break;
        case ZintraSG::ZGXWrapCylinder:
            type = ZintraSG::ZGXWrapCylinder;
            o[1] = -sy / 2;
            sv = -w.ScaleV / sy;
            break;
        case ZintraSG::ZGXWrapSphere:
            type = ZintraSG::ZGXWrapSphere;
            ou = -w.OriginU, ov = -w.OriginV;
            sv = w.ScaleV;
            break;
        default:
            u[1] = 0, u[2] = -1;
            break;
    }
    if (w.FlipU < 0) ou -= w.ScaleU;
    if (w.FlipV < 0) ov += type == ZintraSG::ZGXWrapSphere ? -w.ScaleV : w.ScaleV;
    const com::Ref<ZintraSG::ZintraGroup2> relative =
        type == ZintraSG::ZGXWrapChrome ? camera : com::Ref<ZintraSG::ZintraGroup2>();
    return sg.CreateWrap(type, relative, o[0], o[1], o[2], d[0], d[1], d[2], u[0], u[1], u[2], ou,
                         ov, w.FlipU * su, w.FlipV * sv);
}

void ApplyTextureWrap(meshedit::SceneGraph& sg, meshedit::Mesh& mesh,
                      com::Ref<ZintraSG::ZintraWrap2>& wrapOut, ZintraSG::ZintraGroup2& group,
                      const com::Ref<ZintraSG::ZintraGroup2>& camera,
                      const com::Ref<ZintraSG::ZintraTexture2>& texture, const WrapSettings& w,
                      meshedit::ZGXVector dir, meshedit::ZGXVector up, bool setTexture) {
    meshedit::Step(kSource, [&] {
        // A copy of the points (and faces, for the chrome wrap's normals)
        // in the wrap group's coordinates, numbered as the mesh's.
        auto root = sg.CreateGroup(com::Nothing);
        auto space = sg.CreateGroup(root);
        space->SetOrientation(root, dir.x, dir.Y, dir.Z, up.x, up.Y, up.Z);
        if (w.WrapType >= ZintraSG::ZGXWrapCylinder && w.WrapType <= ZintraSG::ZGXWrapChrome)
            space->AddRotation(ZintraSG::ZGXCombineAfter, up.x, up.Y, up.Z, -1.5707964f);
        int32_t n = mesh.GetPointCount();
        std::vector<meshedit::ZGXVector> p;
        if (n > 0) {
            mesh.GetPoints(0, n, p);
            group.TransformVectors(com::Nothing, n, p, p);
            space->InverseTransformVectors(root, n, p, p);
        }
        // Centred on their box in the wrap's axes.
        meshedit::ZGXVector lo{0, 0, 0}, hi{0, 0, 0};
        if (n > 0) lo = hi = p[0];
        for (const auto& q : p) {
            lo = {std::min(lo.x, q.x), std::min(lo.Y, q.Y), std::min(lo.Z, q.Z)};
            hi = {std::max(hi.x, q.x), std::max(hi.Y, q.Y), std::max(hi.Z, q.Z)};
        }
        const meshedit::ZGXVector centre{(lo.x + hi.x) / 2, (lo.Y + hi.Y) / 2, (lo.Z + hi.Z) / 2};
        for (auto& q : p) q = meshedit::Sub(q, centre);
        // Only the chrome wrap reads normals, and so needs the faces.
        std::vector<int32_t> data;
        if (w.WrapType == ZintraSG::ZGXWrapChrome) {
            const meshedit::MeshGeometry g = meshedit::ReadMeshGeometry(mesh);
            const int32_t stride = g.Stride();
            for (size_t i = 0; i < g.data.size() && g.data[i] > 0;) {
                const int32_t corners = g.data[i++];
                data.push_back(corners);
                for (int32_t k = 0; k < corners; ++k, i += size_t(stride))
                    data.push_back(g.data[i]);
            }
        }
        data.push_back(0);
        auto copy = sg.CreateObject();
        com::Ref<ZintraSG::ZintraFaceArray> added;
        if (n > 0) copy->AddFaces(n, p, 0, {}, data, added);
        if (w.WrapType == ZintraSG::ZGXWrapChrome) copy->CreaseApproximate();
        auto wrap = CreateMaterialWrap(sg, camera, w, hi.x - lo.x, hi.Y - lo.Y, hi.Z - lo.Z);
        if (w.WrapType == ZintraSG::ZGXWrapChrome && camera)
            wrap->ApplyRelative(space, copy);
        else
            wrap->Apply(copy);
        for (int32_t i = 0; i < n; ++i) {
            float tu = 0, tv = 0;
            copy->GetTextureCoordinates(i, tu, tv);
            mesh.SetTextureCoordinates(i, tu, tv);
        }
        if (setTexture) {
            mesh.SetTexture(texture);
            // Seams joined: none flat, u for the cylinder, both for the
            // sphere and chrome; none for an unknown type.
            const int32_t topology[5][2] = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 0}};
            const int32_t t = w.WrapType >= 0 && w.WrapType <= 3 ? w.WrapType : 4;
            mesh.SetTextureTopology(topology[t][0], topology[t][1]);
        }
        wrapOut = wrap;
    });
    meshedit::Step(kSource, [&] { mesh.SetPerspective(1); });
}

void ApplyMaterialToMesh(meshedit::SceneGraph& sg, meshedit::Mesh& mesh,
                         com::Ref<ZintraSG::ZintraWrap2>& wrapOut, ZintraSG::ZintraGroup2& group,
                         const com::Ref<ZintraSG::ZintraGroup2>& camera,
                         const com::Ref<ZintraSG::ZintraTexture2>& texture, const WrapSettings& w,
                         meshedit::ZGXVector dir, meshedit::ZGXVector up, const MaterialLook& look,
                         bool setTexture) {
    meshedit::Step(kSource, [&] {
        SetMeshColorAndTranslucency(mesh, look.Colour, std::to_string(look.TranslucentPercent));
        mesh.SetMaterial(com::Nothing);
        mesh.SetMaterial(CreateLookMaterial(sg, look));
        if (setTexture) mesh.SetTexture(com::Nothing);
    });
    if (texture)
        ApplyTextureWrap(sg, mesh, wrapOut, group, camera, texture, w, dir, up, setTexture);
    meshedit::Step(kSource, [&] { mesh.SetPerspective(1); });
}

void GetFaceSetFacing(meshedit::SceneGraph& sg, meshedit::Mesh& mesh, meshedit::ZGXVector& dir,
                      meshedit::ZGXVector& up) {
    meshedit::Step(kSource, [&] {
        meshedit::ZGXVector d{0, 0, 0}, u{0, 0, 0};
        for (int32_t f = 0; f < mesh.GetFaceCount(); ++f) {
            com::Ref<meshedit::Face> face;
            mesh.GetFace(f, face);
            meshedit::ZGXVector n;
            face->GetNormal(n);
            const auto fu = modOrientation::GetFaceUpVector(sg, *face);
            d = {d.x + n.x, d.Y + n.Y, d.Z + n.Z};
            u = {u.x + fu.x, u.Y + fu.Y, u.Z + fu.Z};
        }
        d = Unit(d);
        u = Unit(u);
        d = {-d.x, -d.Y, -d.Z};
        if (Same(d, {0, 0, 0})) d = {0, 0, 1}, u = {0, 1, 0};
        if (Same(d, u)) u = {-u.x, -u.Y, -u.Z};
        dir = d, up = u;
    });
}

}  // namespace modMaterial
