// The look of a snapshot's faces: one fixed-width entry of Longs per distinct
// look and the entry index of every face.
#include "RecordsInternal.h"

#include <meshedit/modMaterial.h>
#include <util/VbNumber.h>

#include <algorithm>
#include <array>

namespace modDataBase {

namespace {

// Entry slot of each raytrace value.
constexpr std::array<int, document::kRaytraceValues> kSlot = {
    8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 23, 24,
    25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 21, 22};
constexpr int kLookSlots = 7;     // slots 0 to 6
constexpr int kPackedSlot = 7;    // width-8 entries: the packed raytrace codes
constexpr int kStoredSlots = 38;  // slots 0 to 37 carry data

using Entry = std::array<int32_t, kStoredSlots>;

// Any negative texture becomes -1, so that faces without one compare equal. Slot 7 stays 0, as no
// raytrace value maps to it. Raytrace values are kept as whole Longs and lose their fraction.
Entry Encode(const FaceLook& look) {
    Entry e{};
    e[0] = look.TextureID < 0 ? -1 : look.TextureID;
    e[1] = look.WrapU;
    e[2] = look.WrapV;
    e[3] = look.Color;
    e[4] = look.DiffusePercent;
    e[5] = look.AmbientPercent;
    e[6] = look.SpecularPercent;
    // Values 0 to 12 go to slots 8 to 20, values 13 to 27 to slots 23 to 37, and values 28 and 29
    // to slots 21 and 22.
    for (int k = 0; k < document::kRaytraceValues; ++k) e[kSlot[k]] = vb::CLng(look.Raytrace[k]);
    return e;
}

// Slot 7 is left out, so what an entry holds there does not keep it from matching.
bool SameLook(const Entry& e, const int32_t* stored) {
    if (!std::equal(e.begin(), e.begin() + kLookSlots, stored)) return false;
    return std::equal(e.begin() + kPackedSlot + 1, e.end(), stored + kPackedSlot + 1);
}

}  // namespace

// Accepts entries of different widths: slots past the width read as 0, so a width of 5 gives 0 for
// the ambient and specular percentages. The width also decides how the raytrace values are found.
FaceLook DecodeMaterialEntry(const int32_t* entry, int32_t width) {
    auto slot = [&](int i) { return i < width ? entry[i] : 0; };
    FaceLook look;
    look.TextureID = slot(0) < 0 ? -1 : slot(0);
    look.WrapU = slot(1);
    look.WrapV = slot(2);
    look.Color = slot(3);
    look.DiffusePercent = slot(4);
    look.AmbientPercent = slot(5);
    look.SpecularPercent = slot(6);
    look.Raytrace.fill(0);
    if (width > 8) {
        for (int k = 0; k < document::kRaytraceValues; ++k)
            look.Raytrace[k] = static_cast<float>(slot(kSlot[k]));
    } else if (width == 8) {
        // Earlier documents: the first ten values packed in one Long; the
        // rest is fixed.
        int32_t digits[8], normalPattern = 0, metallic = 0;
        modMaterial::UnpackRaytraceCodes(slot(kPackedSlot), digits, normalPattern, metallic);
        for (int k = 0; k < 8; ++k) look.Raytrace[k] = static_cast<float>(digits[k]);
        look.Raytrace[8] = static_cast<float>(normalPattern);
        look.Raytrace[9] = static_cast<float>(metallic);
        for (int k = 14; k <= 25; ++k) look.Raytrace[k] = 1.0f;
    } else {
        look.HasRaytrace = false;
    }
    return look;
}

// Adds to the entries the caller passes in and reuses those that match; count goes in and comes
// out as the number of entries. A mesh without faces changes nothing.
void BuildMaterialEntries(const MeshSnapshot& mesh, std::vector<int32_t>& entries, int32_t& count,
                          std::vector<int32_t>& faceMaterials) {
    Trapped([&] {
        if (mesh.Faces.empty()) return;
        // A count of 5 over a list with 2 whole entries becomes 2, and the resize drops what lies
        // beyond them, so that index and position in the list stay in step.
        count = std::clamp<int32_t>(count, 0,
                                    static_cast<int32_t>(entries.size() / kMaterialEntryWidth));
        entries.resize(static_cast<size_t>(count) * kMaterialEntryWidth);
        faceMaterials.assign(mesh.Faces.size(), 0);
        for (size_t f = 0; f < mesh.Faces.size(); ++f) {
            // Runs of faces share a look: the entry of the one before.
            if (f > 0 && mesh.Faces[f] == mesh.Faces[f - 1]) {
                faceMaterials[f] = faceMaterials[f - 1];
                continue;
            }
            Entry e = Encode(mesh.Faces[f]);
            int32_t found = -1;
            for (int32_t i = 0; i < count && found < 0; ++i)
                if (SameLook(e, &entries[static_cast<size_t>(i) * kMaterialEntryWidth])) found = i;
            if (found < 0) {
                // New entries start as zeros, so slots that Encode does not fill are 0. The index
                // is the count before it grows.
                entries.resize(entries.size() + kMaterialEntryWidth, 0);
                std::copy(e.begin(), e.end(), entries.end() - kMaterialEntryWidth);
                found = count++;
            }
            faceMaterials[f] = found;
        }
    });
}

// Paints in two passes: first the last entry on every face, then a different entry on the faces
// whose index names one.
void ApplyMaterialEntries(const std::function<bool(int32_t)>& hasTexture, MeshSnapshot& mesh,
                          const std::vector<int32_t>& entries, int32_t width,
                          const std::vector<int32_t>& faceMaterials) {
    Trapped([&] {
        if (width < 1) return;
        // Only whole entries: a damaged list never reads past its end.
        size_t c = entries.size() / static_cast<size_t>(width);
        if (c == 0) return;
        std::vector<FaceLook> looks;
        looks.reserve(c);
        for (size_t i = 0; i < c; ++i)
            looks.push_back(DecodeMaterialEntry(&entries[i * width], width));

        // A texture the scene no longer has is left out: the face keeps its own.
        auto paint = [&](FaceLook& face, const FaceLook& look, bool noneClears) {
            int32_t texture = face.TextureID;
            face = look;
            face.TextureID = texture;
            if (look.TextureID >= 0) {
                if (hasTexture && hasTexture(look.TextureID)) face.TextureID = look.TextureID;
            } else if (noneClears) {
                face.TextureID = -1;
            }
        };
        const size_t last = c - 1;
        // A last entry without a texture does not clear here: each face keeps the texture it came
        // with.
        for (auto& face : mesh.Faces) paint(face, looks[last], false);
        if (c < 2) return;
        size_t n = std::min(mesh.Faces.size(), faceMaterials.size());
        for (size_t f = 0; f < n; ++f) {
            int32_t e = faceMaterials[f];
            // With 3 entries, only indexes 0 and 1 repaint a face; 2, a negative index or one out
            // of range leaves it with the last entry's look.
            if (e < 0 || static_cast<size_t>(e) >= last) continue;
            paint(mesh.Faces[f], looks[static_cast<size_t>(e)], true);
        }
    });
}

}  // namespace modDataBase
