/*
 * Turns one textured scene object into an MD2 model file and copies its single skin beside it.
 * ExportObject drives the work: it asks for the options, reads the settings, checks textures and
 * point counts, samples the geometry and hands the result to BuildModel, which reads no scene data
 * itself. BuildModel packs each frame's points into bytes with a scale and offset of that frame's
 * own, while triangles and texture coordinates are shared by all frames. Each refusal returns
 * before the model file is written.
 */
#include "formats/modExportMD2.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraTexture2.h>
#include <animation/AnimationTime.h>
#include <com/Error.h>
#include <program/SettingValues.h>
#include <scene/SceneObjects.h>
#include <scene/TextureFiles.h>
#include <scene/clsSceneDataBase.h>
#include <util/modFile.h>
#include <win/Prompt.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace formats::modExportMD2 {

namespace {

constexpr const char* kListKey = "IntegralMD2Export";

// Clamped before the cast, since converting a double outside the int16_t range is undefined. A u
// of 200 on a skin 256 wide gives 51200 and is stored as 32767.
int16_t ToInt16(double v) {
    const double r = std::nearbyint(v);
    return int16_t(std::clamp(r, double(std::numeric_limits<int16_t>::min()),
                              double(std::numeric_limits<int16_t>::max())));
}

// A coordinate at or below 0.0001 is raised by 1, as the format's readers
// expect a wrapped one.
float Wrap(float c) {
    float r = c + 1.0f;
    if (r > 1.0f + 0.0001f) r = r - 1.0f;
    return r;
}

std::string Lower(std::string s) {
    // tolower is undefined for negative char values, hence the cast.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Takes the table entry with the largest dot product, which among unit vectors is the one at the
// smallest angle. On a tie the lower index wins, so a zero vector gives 0.
uint8_t NearestNormalIndex(const ZintraSG::ZGXVector& n) {
    const auto& table = MD2NormalTable();
    float best = -1e14f;
    int index = 0;
    for (int i = 0; i < 162; ++i) {
        const float d = n.x * table[i][0] + n.Y * table[i][1] + n.Z * table[i][2];
        if (d > best) {
            best = d;
            index = i;
        }
    }
    return uint8_t(index);
}

// Finds the animation slot that frame f falls in. A next start of 0 counts as unset and leaves the
// current slot open-ended. With starts 0, 10 and then zeros, frame 5 stops at slot 0 and frame 12
// at slot 1. Slot 19 is the last resort, so Start is not asked for a slot beyond it.
int32_t FrameSlot(int32_t f, const AnimationList& list) {
    if (f == 0) return 0;
    int32_t k = 0;
    while (k < 19 && (f < list.Start(k) || (list.Start(k + 1) != 0 && f >= list.Start(k + 1)))) ++k;
    return k;
}

std::string SkinPath(const std::string& sceneName, const std::string& textureName) {
    return Lower("players/" + (sceneName.empty() ? std::string() : sceneName + "/") + textureName);
}

MD2Model BuildModel(const SampledGeometry& g, const MD2Options& o, const AnimationList& list,
                    const std::string& skin, int32_t skinWidth, int32_t skinHeight) {
    MD2Model m;
    m.skinwidth = skinWidth;
    m.skinheight = skinHeight;
    m.skins = {skin};
    const int32_t N = g.pointCount;
    m.s.resize(size_t(N));
    m.t.resize(size_t(N));
    for (int32_t i = 0; i < N; ++i) {
        const float u = Wrap(g.textureCoordinates[size_t(2 * i)]);
        const float v = Wrap(g.textureCoordinates[size_t(2 * i + 1)]);
        m.s[size_t(i)] = ToInt16(double(u * float(skinWidth)));
        m.t[size_t(i)] = ToInt16(double(v * float(skinHeight)));
    }
    // Each face is a corner count followed by that many pairs, of which only the first value, the
    // point, is used here. A count of 0 or less, or a face that would run past the end, stops the
    // walk.
    for (size_t at = 0; at < g.faceData.size();) {
        const int32_t n = g.faceData[at++];
        if (n <= 0 || at + 2 * size_t(n) > g.faceData.size()) break;
        const int32_t* c = &g.faceData[at];
        // A polygon becomes a fan around its first corner: a quad gives corners 0, 1, 2 and 0, 2,
        // 3.
        for (int32_t j = 0; j + 2 < n; ++j) {
            if (FlatInEveryFrame(g, c[0], c[2 * (j + 1)], c[2 * (j + 2)])) continue;
            // Nothing here checks that the indexes fit 16 bits; ExportObject limits the point
            // count beforehand.
            uint16_t p[3] = {uint16_t(c[0]), uint16_t(c[2 * (j + 1)]), uint16_t(c[2 * (j + 2)])};
            // Swapping the outer corners reverses the winding. The mirror options leave the corner
            // order as it is.
            if (o.invert) std::swap(p[0], p[2]);
            MD2Triangle t;
            // BuildModel keeps one s and t per point, so both indexes are the same number.
            for (int i = 0; i < 3; ++i) t.index_xyz[i] = t.index_st[i] = p[i];
            m.triangles.push_back(t);
        }
        at += 2 * size_t(n);
    }
    const float sx = o.mirrorX ? -1.0f : 1.0f, sy = o.mirrorY ? -1.0f : 1.0f,
                sz = o.mirrorZ ? -1.0f : 1.0f;
    // File axes 1 and 2 carry the scene's Y and Z, or Z and Y.
    const int a1 = o.flipYZ ? 2 : 1, a2 = o.flipYZ ? 1 : 2;
    const float sign[3] = {sx, sy, sz};
    m.frames.resize(size_t(g.frameCount));
    for (int32_t f = 0; f < g.frameCount; ++f) {
        MD2Frame& frame = m.frames[size_t(f)];
        const ZintraSG::ZGXBox& box = g.boxes[size_t(f)];
        float lo[3] = {box.Min.x, box.Min.Y, box.Min.Z}, hi[3] = {box.Max.x, box.Max.Y, box.Max.Z};
        for (int a = 0; a < 3; ++a)
            if (sign[a] < 0) {
                // Negating an axis also exchanges its ends: -2 to 5 becomes -5 to 2.
                const float l = lo[a];
                lo[a] = -hi[a];
                hi[a] = -l;
            }
        // From file axis to scene axis. lo, hi, sign and pos are in scene order, scale and
        // translate in file order.
        const int axis[3] = {0, a1, a2};
        for (int i = 0; i < 3; ++i) {
            frame.translate[i] = lo[axis[i]];
            // Spreads the frame's extent over the byte range. For -5 to 2 the scale is 7/255, and
            // a point at 0 becomes 182.
            frame.scale[i] = (hi[axis[i]] - lo[axis[i]]) / 255.0f;
        }
        const int32_t k = FrameSlot(f, list);
        std::string name = list.Name(k);
        if (name.empty()) {
            name = "animation";
            if (o.numberFrames) name += std::to_string(f + 1);
        } else if (o.numberFrames) {
            // Numbers restart at 1 in each slot: frame 12 of a slot starting at 10 gets 3.
            name += std::to_string(f - list.Start(k) + 1);
        }
        frame.name = name;
        frame.verts.resize(size_t(N));
        const auto& P = g.positions[size_t(f)];
        const auto& Nrm = g.normals[size_t(f)];
        for (int32_t v = 0; v < N; ++v) {
            MD2Vertex& out = frame.verts[size_t(v)];
            // The sampler swapped the normals' Y and Z already with Flip YZ.
            const ZintraSG::ZGXVector& n = Nrm[size_t(v)];
            // With Flip YZ n.Y already holds the scene's Z, so it takes the sign of that axis
            // through a1.
            const ZintraSG::ZGXVector scaled{n.x * sx, n.Y * sign[a1], n.Z * sign[a2]};
            out.lightnormalindex = NearestNormalIndex(scaled);
            const float pos[3] = {P[size_t(v)].x * sx, P[size_t(v)].Y * sy, P[size_t(v)].Z * sz};
            for (int i = 0; i < 3; ++i) {
                // A flat axis has scale 0: every point at its place.
                if (frame.scale[i] == 0.0f) {
                    // Any byte decodes to translate here, and the division below would be by zero.
                    out.v[i] = 0;
                    continue;
                }
                const double q =
                    (double(pos[axis[i]]) - double(frame.translate[i])) / double(frame.scale[i]);
                // Rounding in the float scale can push the farthest point just past 255, which the
                // cast alone would wrap to 0.
                out.v[i] = uint8_t(std::clamp(animation::RoundEven(q), 0, 255));
            }
        }
    }
    return m;
}

void ExportObject(const std::string& fileName, scene::clsSceneDataBase& scene,
                  ZintraSG::ZintraObject2& object, GameExportHost& host) {
    const RenderModeScope render;
    if (!host.ShowOptions(frmGameExportOptions::Kind::MD2)) return;
    const AnimationList list =
        scene.dbsScene() ? ReadAnimationList(*scene.dbsScene(), kListKey) : AnimationList{};
    SampleOptions sampling;
    // Keeps the rate at 1 or more, whatever the setting holds.
    sampling.framesPerSecond = std::max(program::GetAppBoxLong("MD2AnimationFPS", 15), 1);
    sampling.animation = program::GetAppBool("MD2ExportAnimation", true);
    sampling.exportMode = program::GetAppLong("MD2ExportMode", 0);
    sampling.scale = float(program::GetAppBoxNumber("MD2AnimationScaleFactor", 10));
    MD2Options o;
    o.flipYZ = program::GetAppBool("MD2FlipYZ", true);
    o.mirrorX = program::GetAppBool("MD2MirrorX", false);
    o.mirrorY = program::GetAppBool("MD2MirrorY", false);
    o.mirrorZ = program::GetAppBool("MD2MirrorZ", false);
    o.invert = program::GetAppBool("MD2Invert", false);
    o.numberFrames = program::GetAppBool("MD2NumberFrames", false);
    // Must follow flipYZ, because BuildModel picks the signs of the normals as if they were
    // swapped already.
    sampling.swapNormalYZ = o.flipYZ;

    std::vector<std::string> names;
    std::string skinFile;  // the first texture as the scene stores it
    int32_t width = 0, height = 0;
    for (int32_t i = 0, faces = object.GetFaceCount(); i < faces; ++i) {
        com::Ref<ZintraSG::ZintraFace2> face;
        object.GetFace(i, face);
        const auto texture = face->GetTexture();
        // Untextured faces are passed over; only an object without any texture is refused below.
        if (!texture) continue;
        const auto entry = scene.colTextures().Item(scene::KeyOf(texture->GetAppData()));
        if (!entry)
            com::Raise(com::err::InvalidProcedureCall, kSource,
                       "The face's texture is not in the scene.");
        const std::string name = modFile::GetFileName(entry->strTexture);
        width = entry->lngWidth;
        height = entry->lngHeight;
        if (names.empty()) skinFile = entry->strTexture;
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    if (names.size() > 1) {
        win::MsgBox(kManyTextures, win::vbExclamation);
        return;
    }
    if (names.empty()) {
        win::MsgBox(kNotTextured, win::vbExclamation);
        return;
    }
    // Spares the sampling for an object that is already too large.
    if (object.GetPointCount() > kMD2MostPoints) {
        win::MsgBox(kTooManyPoints, win::vbExclamation);
        return;
    }
    SampledGeometry geometry;
    if (!SampleAnimatedGeometry(object, geometry, sampling, host)) {
        win::MsgBox(kNotStatic, win::vbCritical);
        return;
    }
    // Checked again on the sampled count, as this is the one BuildModel writes.
    if (geometry.pointCount > kMD2MostPoints) {
        win::MsgBox(kTooManyPoints, win::vbExclamation);
        return;
    }
    if (geometry.frameCount < 1 || geometry.pointCount < 1)
        com::Raise(5, kSource, "The selected object has no points to export.");
    const std::string skin = SkinPath(host.SceneName(), names[0]);
    const MD2Model model = BuildModel(geometry, o, list, skin, width, height);
    PutExportFile(fileName, WriteMD2(model));
    // The skin names the game's folder; readers take its last part beside
    // the model, in the letters (and the 64 characters) the file gives it.
    const std::string written = skin.substr(0, 64);
    // Scene Tank with texture Hull.pcx gives the skin players/tank/hull.pcx, and the copy is named
    // hull.pcx.
    scene::CopyTextureBeside(skinFile, fileName, written.substr(written.find_last_of('/') + 1));
}

}  // namespace formats::modExportMD2
