// The looks of faces as declared POV-Ray textures: a face's colour, alpha,
// material and texture files make a signature of 38 values; each new one is
// declared once as "Tex<row>", made of up to three layered blocks (image,
// overlay, colour).
#include "PovWriter.h"

#include <ZintraSG/ZintraMaterialTwo.h>
#include <ZintraSG/ZintraTexture2.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modMaterial.h>
#include <scene/KeyedCollection.h>
#include <scene/SceneObjects.h>
#include <scene/TextureFiles.h>
#include <scene/clsSceneDataBase.h>
#include <util/FileNumbers.h>
#include <util/modFile.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace formats::modExportPOV {

namespace {

// The file as the scene's search folders give it to POV-Ray, and its image
// type. Names that cannot stand between quotes in the scene file give none.
struct FileReference {
    std::string reference, type;
};

// The characters are taken as unsigned, so bytes from 0x80 up, as in UTF-8 names, pass. As signed
// values they would count as below 0x20 and the whole name would be refused.
bool Quotable(const std::string& name) {
    return std::none_of(name.begin(), name.end(), [](unsigned char c) {
        return c == '"' || c == '\\' || c < 0x20 || c == 0x7F;
    });
}

FileReference Reference(const std::string& path) {
    if (path.empty()) return {};
    // The name as the file is called on disk: file names are case-sensitive
    // here, and the export's copy beside the scene file has that name.
    std::string file = scene::TextureExportName(path);
    std::string folder, name, extension;
    modFile::SplitPath(file, folder, name, extension);
    if (file.find('.') == std::string::npos) file += ".";
    if (file.empty() || !Quotable(file)) return {};
    std::string type;
    // The image keyword of POV-Ray is not always the extension: JPG has to become jpeg and TIF
    // tiff. An extension outside these three serves as its own keyword in lower case, so PNG gives
    // png.
    if (extension == "BMP")
        type = "bmp";
    else if (extension == "JPG")
        type = "jpeg";
    else if (extension == "TIF")
        type = "tiff";
    else
        for (char c : extension) type += char(std::tolower(static_cast<unsigned char>(c)));
    return {file, type};
}

// The values one texture block is written from.
struct Layer {
    // Pigment reads transparency in two ways: an image takes it as its filter amount, while a
    // plain colour gets 1 - transparency as its filter. A colour layer therefore carries its
    // opacity in this field.
    float red = 0, green = 0, blue = 0, transparency = 0;
    FileReference image, bump;
    // 0 means no pattern; any other value makes Pigment pass over the image.
    int32_t colourPattern = 0;
    // Borrowed, so the array must outlive the layer. It is read only when colourPattern is not 0.
    const float* patternColours = nullptr;  // 12 values
    float patternFrequency = 0, patternTurbulence = 0;
};

// Stands in for the pattern colours of the overlay and colour layers, whose colourPattern stays 0.
constexpr float kWhite[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

struct PatternKind {
    const char* keyword;
    bool colourMap;
    // Bounds on how many of the four colours are written; with least at 4, white ones are kept
    // too.
    int least, greatest;
};

// Numbers count from 1, so 1 is agate and 22 is wood; a number outside that range gives wrinkles.
// Checker takes exactly two colours and no colour map, and crackle keeps all four.
PatternKind ColourPattern(int32_t n) {
    static const char* const words[] = {
        " agate",       " boxed",     " bozo",       " cells",   " checker", " crackle metric 2",
        " cylindrical", " dents",     " gradient x", " granite", " leopard", " marble",
        " onion",       " planar",    " quilted",    " radial",  " ripples", " spherical",
        " spiral1 5",   " spiral2 5", " waves",      " wood"};
    if (n == 5) return {words[4], false, 2, 2};
    if (n == 6) return {words[5], true, 4, 4};
    if (n >= 1 && n <= 22) return {words[n - 1], true, 2, 4};
    return {" wrinkles", true, 2, 4};
}

// Only the sum of the channels is compared with 3, which singles out white as long as no channel
// exceeds 1.
bool IsWhite(const float* c) {
    return std::fabs(3 - c[0] - c[1] - c[2]) <= 0.0001f;
}

// Spiral patterns want a number of arms where the others take a depth. Signature stores the depth
// as (setting + 1) / 12, so multiplying by 12 brings back setting + 1: a setting of 4 gives about
// 5 arms.
std::string ArmCount(const std::string& depthText) {
    const double arms = util::ParseFileDouble(depthText).value() * 12;
    return util::FileNumberText(arms, std::chars_format::general, 15);
}

// A pattern goes before an image, and an image before the plain colour, so a layer that has both a
// pattern and an image shows the pattern alone.
void Pigment(PovWriter& w, const Layer& l) {
    w.out << "   pigment {";
    if (l.colourPattern != 0) {
        const PatternKind kind = ColourPattern(l.colourPattern);
        w.out << kind.keyword;
        // Agate has a turbulence keyword of its own; the other patterns share the general one.
        if (l.patternTurbulence > 0)
            w.out << (l.colourPattern == 1 ? " agate_turb  " : " turbulence ")
                  << w.number(l.patternTurbulence);
        if (l.patternFrequency > 1) w.out << " frequency " << w.number(l.patternFrequency);
        const float* c = l.patternColours;
        // White colours at the end count as unused. Marble with red, blue, white, white is written
        // with two colours, but red, white, blue, white keeps three, because only the tail is cut.
        int k = 4;
        if (kind.least < 4 && IsWhite(c + 9)) {
            k = 3;
            if (kind.least < 3 && IsWhite(c + 6)) k = 2;
        }
        // Only checker is cut here: four colours that are not white come down to its two.
        k = std::min(k, kind.greatest);
        const auto rgb = [&](int i) {
            w.out << "<" << w.number(c[3 * i]) << ", " << w.number(c[3 * i + 1]) << ", "
                  << w.number(c[3 * i + 2]) << ">";
        };
        if (kind.colourMap) {
            w.out << " color_map { ";
            float position = 0;
            for (int i = 0; i < k; ++i) {
                // Each entry is placed at the end of its share of the range: four colours stand at
                // 0.25, 0.5, 0.75 and 1, two at 0.5 and 1.
                position += 1.0f / float(k);
                w.out << " [ " << w.number(position)
                      << (i == 0   ? " rgb "
                          : i == 3 ? "color rgb "
                                   : " color rgb ");
                rgb(i);
                w.out << "]";
            }
            w.out << " }";
        } else {
            w.out << " color rgb ";
            rgb(0);
            w.out << ", color rgb ";
            rgb(1);
        }
    } else if (l.image.reference.empty()) {
        // The fourth number is the filter: a colour layer with opacity 1 gives 0, which lets no
        // light through.
        w.out << "rgbf <" << w.number(l.red) << ", " << w.number(l.green) << ", "
              << w.number(l.blue) << ", " << w.number(1 - l.transparency) << ">";
    } else {
        w.out << "image_map { " << l.image.type << " \"" << l.image.reference << "\"";
        if (l.transparency != 0) w.out << " filter all " << w.number(l.transparency);
        w.out << " interpolate 2}";
    }
    w.out << "}";
    w.out.EndLine();
}

// Writes one complete block: the pigment comes from the layer, the finish and the normal pattern
// from the look. The layers of one face thus differ in pigment but share their surface.
void WriteTexture(PovWriter& w, const Layer& l, const Look& look) {
    const auto& v = look.values;
    w.out.Line("texture {");
    Pigment(w, l);
    // The pattern number travels as a float among the signature's values and is rounded back to a
    // whole number here.
    const int32_t normalPattern = int32_t(std::lround(v[15]));
    const float depth = v[16];
    // A bump file takes the place of the normal pattern. Its size is twice the depth, so a depth
    // of 0.5 gives bump_size 1.
    if (!l.bump.reference.empty()) {
        w.out << "   normal { bump_map { " << l.bump.type << " \"" << l.bump.reference
              << "\" bump_size " << w.number(2 * depth) << " interpolate 2 } }";
        w.out.EndLine();
    } else if (normalPattern != 0) {
        static const char* const words[] = {"bumps ",   "dents ",   "ripples ",        "wrinkles ",
                                            "bozo ",    "checker ", "crackle metric ", "granite ",
                                            "hexagon ", "onion ",   "quilted ",        "spiral1 ",
                                            "spiral2 "};
        w.out << "   normal { ";
        const std::string& depthText = w.number(depth);
        // Numbers count from 1 again, but in a list unlike that of ColourPattern. Numbers 12 and
        // 13 are the spirals, which need ArmCount, and one outside the list becomes waves.
        if (normalPattern >= 1 && normalPattern <= 13) {
            w.out << words[normalPattern - 1]
                  << (normalPattern >= 12 ? ArmCount(depthText) : depthText);
        } else {
            w.out << "waves " << depthText;
        }
        w.out << " scale " << w.number(v[17]);
        if (v[37] > 0) w.out << " turbulence " << w.number(v[37]);
        if (v[36] > 1) w.out << " frequency " << w.number(v[36]);
        w.out << " }";
        w.out.EndLine();
    }
    w.out << "   finish {ambient " << w.number(v[4]) << " diffuse " << w.number(v[5])
          << " brilliance " << w.number(v[11]);
    // Roughness and metallic shape the highlight, so they are written only together with a
    // specular value.
    if (v[6] != 0) {
        w.out << " specular " << w.number(v[6]);
        if (v[8] != 0) w.out << " roughness " << w.number(v[8]);
        if (v[10] != 0) w.out << " metallic ";
    }
    if (v[7] != 0) w.out << " reflection " << w.number(v[7]);
    if (v[12] != 0)
        w.out << " irid { " << w.number(v[12]) << " thickness " << w.number(v[13]) << " turbulence "
              << w.number(v[14]) << " }";
    w.out << "}";
    w.out.EndLine();
    w.out.Line("}");
}

// The texture files of a textured face: the scene's record or, without a
// scene, the preview's files.
struct Files {
    FileReference image, overlay, bump;
    float overlayTransparency = 0;
};

// A scene takes precedence over the preview. A texture whose key has no record, or a writer with
// neither source, gives empty references, and the face then counts as untextured.
Files TextureFiles(PovWriter& w, ZintraSG::ZintraTexture2& texture) {
    Files f;
    if (w.scene) {
        const auto record = w.scene->colTextures().Item(scene::KeyOf(texture.GetAppData()));
        if (!record) return f;
        f.image = Reference(record->strTexture);
        f.overlay = Reference(record->strTextureOverlay);
        f.bump = Reference(record->strTextureBumpMap);
        f.overlayTransparency = float(record->lngOverlayTransparency) / 100;
    } else if (w.preview) {
        f.image = Reference(w.preview->textureFile);
        f.overlay = Reference(w.preview->overlayFile);
        f.bump = Reference(w.preview->bumpMapFile);
        f.overlayTransparency = float(w.preview->overlayTranslucency) / 100;
    }
    return f;
}

// Gathers everything that decides how a face looks. The places in values are fixed: WriteTexture
// and DeclareFaceTexture read them by number, so moving one here means changing it there as well.
// Values 22 to 33 are the four pattern colours, three channels each.
Look Signature(ZintraSG::ZintraFace2& face, int32_t textureKey) {
    const int32_t colour = face.GetColor();
    // The face's own material, read without giving the face one: a face
    // without shows as a new material would.
    com::Ref<ZintraSG::ZintraMaterialTwo> material =
        face.RMFace()->GetMaterial() ? face.GetMaterial()
                                     : meshedit::SharedSceneGraph().CreateMaterial(0);
    std::string name;
    material->GetName(name);
    // The raytrace settings are kept as text in the material's name and decoded from there.
    const auto a = modMaterial::DecodeRaytraceAttributes(name);
    Look l;
    auto& v = l.values;
    // Unsigned, so that the shift for alpha brings in no sign bits: 0x80FF0000 gives alpha 128 /
    // 255, about 0.5, and red 1.
    const uint32_t c = uint32_t(colour);
    v[0] = float((c >> 16) & 255u) / 255.0f;
    v[1] = float((c >> 8) & 255u) / 255.0f;
    v[2] = float(c & 255u) / 255.0f;
    v[3] = float(c >> 24) / 255.0f;
    // The editor's percentages hold [0, 100], an imported material's may
    // not: every coefficient written stays in [0, 1].
    const auto percent = [](int32_t p) { return double(std::clamp(p, 0, 100)) / 100; };
    // The square root lifts low percentages: 25 percent ambient becomes 0.5. Diffuse is scaled the
    // other way, 100 percent to 0.8, and specular reaches its cap of 1 at 80 percent.
    v[4] = float(std::sqrt(percent(modMaterial::GetAmbientPercent(material, colour))));
    v[5] = float(percent(modMaterial::GetDiffusePercent(material, colour)) * 0.8);
    v[6] = float(std::min(percent(modMaterial::GetSpecularPercent(material)) * 1.25, 1.0));
    v[7] = a[1] / 10;
    // A setting of 0 counts as 5, giving 6 cubed / 1728 = 0.125; a setting of 10 gives 1.
    const double r = a[5] == 0 ? 5 : a[5];
    v[8] = float(std::pow(r * 1.2, 3) / 1728);
    v[9] = 0;  // the identity is kept whole beside the values
    v[10] = a[9];
    // Here too 0 counts as 5, which gives 6^4 / 1296 = 1.
    const double b = a[0] == 0 ? 5 : a[0];
    v[11] = float(std::pow(b + 1, 4) / 1296);
    v[12] = a[2] / 20;
    v[13] = (a[3] + 1) / 12;
    v[14] = (a[4] + 1) / 12;
    v[15] = a[8];
    v[16] = (a[6] + 1) / 12;
    // The + 1 keeps the scale above zero for a setting of 0; a setting of 10 gives 11^4 / 14641 =
    // 1.
    v[17] = float(std::pow(double(a[7]) + 1, 4) / 14641);
    v[18] = a[10];
    v[19] = a[11];
    v[20] = a[12];
    v[21] = a[13];
    for (int i = 0; i < 12; ++i) v[size_t(22 + i)] = a[size_t(14 + i)];
    // A setting of 0 gives frequency 1, which Pigment leaves out. The turbulence below grows with
    // the square: 5 gives 0.25 and 10 gives 1.
    v[34] = a[26] + 1;
    v[35] = float(double(a[27]) * a[27] / 100);
    v[36] = a[28] + 1;
    v[37] = float(double(a[29]) * a[29] / 100);
    l.textureKey = textureKey;
    return l;
}

// Leaves out textureKey, so only rows of the same key may be passed in. Neighbouring colour steps
// differ by 1 / 255, far more than the tolerance, and stay apart. The negated test makes a NaN
// count as a difference.
bool Matches(const Look& row, const Look& s) {
    for (size_t i = 0; i < 38; ++i)
        if (!(std::fabs(row.values[i] - s.values[i]) < 0.0001f)) return false;
    return true;
}

}  // namespace

// The returned row is both the index into w.looks and the number in the declared name. Equal faces
// get the row of the first one, and nothing more is written for them.
FaceLook DeclareFaceTexture(PovWriter& w, ZintraSG::ZintraFace2& face) {
    Files files;
    int32_t key = 0;
    bool textured = false;
    if (const auto texture = face.GetTexture()) {
        files = TextureFiles(w, *texture);
        textured = !files.image.reference.empty() || !files.overlay.reference.empty() ||
                   !files.bump.reference.empty();
        // Without a usable file the key stays 0, so such a face shares its rows with faces that
        // have no texture.
        if (textured) key = texture->GetAppData();
    }
    const Look signature = Signature(face, key);
    auto& rows = w.looksByTexture[key];
    for (int32_t row : rows)
        if (Matches(w.looks[size_t(row)], signature)) return {row, textured};
    // Taken before the push, so it is the index the new look is about to get.
    const int32_t row = int32_t(w.looks.size());
    w.looks.push_back(signature);
    rows.push_back(row);
    const auto& v = signature.values;
    // The row is kept so that later faces find it, but no Tex name is declared for it. The numbers
    // in the file can therefore have gaps, such as Tex0 followed by Tex2.
    if (std::lround(v[18]) != 0) return {row, textured};

    w.out.Line(" ");
    // The texture blocks that follow belong to this one declaration, the first being the lowest
    // layer. At least one is always written: with no image, pattern or overlay, layered stays
    // false and the colour block is due.
    w.out << "#declare Tex" << row << " =";
    w.out.EndLine();
    const float alpha = v[3];
    const int32_t pattern = int32_t(std::lround(v[21]));
    bool layered = false;
    if (!files.image.reference.empty() || pattern != 0) {
        Layer l;
        l.transparency = 1 - alpha;
        l.image = files.image;
        l.bump = files.bump;
        l.colourPattern = pattern;
        // Points into the local signature, which lives until the function returns.
        l.patternColours = &v[22];
        l.patternFrequency = v[34];
        l.patternTurbulence = v[35];
        WriteTexture(w, l, signature);
        layered = true;
    }
    if (!files.overlay.reference.empty()) {
        Layer l;
        // Over a first layer the overlay lets through slightly less than the face does: alpha 0.5
        // and overlayTransparency 0.5 give 0.5 * 0.95 = 0.475.
        l.transparency =
            layered ? (1 - alpha) * (1 - (1 - files.overlayTransparency) / 10) : 1 - alpha;
        l.image = files.overlay;
        l.bump = files.bump;
        l.patternColours = kWhite;
        WriteTexture(w, l, signature);
        layered = true;
    }
    const bool white = (uint32_t(face.GetColor()) & 0xFFFFFFu) == 0xFFFFFFu;
    // A white layer over an image or pattern would not tint it and is left out. Any other colour
    // goes on top with 0.01, written as a filter of 0.99, so that the layers below show through.
    if (!(layered && white)) {
        Layer l;
        l.red = v[0];
        l.green = v[1];
        l.blue = v[2];
        l.transparency = layered ? 0.01f : alpha;
        l.bump = files.bump;
        l.patternColours = kWhite;
        WriteTexture(w, l, signature);
    }
    return {row, textured};
}

// Group 2 is built from numbers: index 0 gives T_Grnt1, 10 gives T_Stone1, 19 gives T_Stone10, and
// 20 jumps to T_Stone21. Its empty list in the table only keeps group 3 in its place. A group
// outside 0 to 3 uses the last list, and an index outside its list gives an empty name.
std::string GetPredefinedTextureName(int32_t group, int32_t index) {
    static const std::vector<std::vector<const char*>> names = {
        {"Glass", "NB_Glass", "Glass2", "Glass3", "Green_Glass", "Dark_Green_Glass", "NBoldglass",
         "NBWinebottle", "NBBeerbottle", "Ruby_Glass", "Yellow_Glass", "Orange_Glass",
         "Vicks_Bottle_Glass"},
        {"Chrome_Metal", "Brass_Metal",  "Bronze_Metal",     "Gold_Metal",
         "Silver_Metal", "Copper_Metal", "Polished_Chrome",  "Polished_Brass",
         "New_Brass",    "Spun_Brass",   "Brushed_Aluminum", "Silver1",
         "Silver2",      "Silver3",      "Brass_Valley",     "Rust",
         "Rusty_Iron",   "Soft_Silver",  "New_Penny",        "Tinny_Brass",
         "Gold_Nugget",  "Aluminum",     "Bright_Bronze"},
        {},
        {"DMFWood6", "EMBWood1", "Yellow_Pine", "Rosewood", "Sandalwood"},
        {"Shadow_Clouds", "FBM_Clouds", "Water", "M_Water", "Cork", "Lightning1", "Lightning2",
         "Starfield"}};
    if (group == 2) {
        if (index >= 0 && index < 10) return "T_Grnt" + std::to_string(index + 1);
        if (index >= 10 && index < 20) return "T_Stone" + std::to_string(index - 9);
        if (index >= 20 && index < 30) return "T_Stone" + std::to_string(index + 1);
        return index == 30 ? "PinkAlabaster" : "";
    }
    const auto& list = names[size_t(group >= 0 && group <= 3 ? group : 4)];
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : "";
}

}  // namespace formats::modExportPOV
