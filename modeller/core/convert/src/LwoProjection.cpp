#include "convert/LwoProjection.h"

#include "LwoChunks.h"

#include <assimp/material.h>
#include <assimp/scene.h>

#include <win/Files.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

namespace convert {

namespace {

// One texture of a surface as it is read: its channel, its place in the
// surface's order and its map.
struct Texture {
    bool colour = false;  // else diffuse
    std::string ordinal;  // LWO2's order of blocks
    bool projected = false;
    bool enabled = true;
    LwoProjection map;
};

// The map a surface's textures give, as the library picks its first
// diffuse picture: colour maps first, in their order, then diffuse ones.
std::optional<LwoProjection> Chosen(std::vector<Texture> textures) {
    std::stable_sort(textures.begin(), textures.end(), [](const Texture& a, const Texture& b) {
        return a.colour != b.colour ? a.colour : a.ordinal < b.ordinal;
    });
    for (const Texture& t : textures)
        if (t.enabled) return t.projected ? std::optional(t.map) : std::nullopt;
    return std::nullopt;
}

std::optional<LwoProjection::Kind> OldKind(const std::string& name) {
    if (name == "Planar Image Map") return LwoProjection::Kind::Planar;
    if (name == "Cylindrical Image Map") return LwoProjection::Kind::Cylindrical;
    if (name == "Spherical Image Map") return LwoProjection::Kind::Spherical;
    return std::nullopt;
}

// LWOB: a texture chunk (CTEX, DTEX, ...) names the kind, and the chunks
// after it up to the next texture give its flags, size, centre and repeats.
std::optional<LwoProjection> OldSurface(IffSpan s) {
    std::vector<Texture> textures;
    Texture* current = nullptr;
    while (auto chunk = s.Chunk(2)) {
        auto& [id, data] = *chunk;
        if (id == "CTEX" || id == "DTEX" || id == "STEX" || id == "RTEX" || id == "TTEX" ||
            id == "LTEX" || id == "BTEX") {
            current = nullptr;
            if (id != "CTEX" && id != "DTEX") continue;
            Texture t;
            t.colour = id == "CTEX";
            const auto name = data.S0();
            const auto kind = name ? OldKind(*name) : std::nullopt;
            t.projected = kind.has_value();
            if (kind) t.map.kind = *kind;
            textures.push_back(t);
            current = &textures.back();
        } else if (current && id == "TFLG") {
            if (const auto flags = data.U(2))
                current->map.axis = *flags & 1 ? 0 : *flags & 2 ? 1 : 2;
        } else if (current && (id == "TSIZ" || id == "TCTR")) {
            if (const auto v = data.Vec())
                (id == "TSIZ" ? current->map.size : current->map.centre) = *v;
        } else if (current && (id == "TFP0" || id == "TFP1")) {
            if (const auto v = data.F4())
                (id == "TFP0" ? current->map.wrapWidth : current->map.wrapHeight) = *v;
        } else if (current && id == "TIMG") {
            // A map without a picture is no picture map.
            const auto name = data.S0();
            if (!name || name->empty() || *name == "(none)") current->enabled = false;
        }
    }
    // The repeats count for the kinds that go round only.
    for (Texture& t : textures)
        if (t.map.kind == LwoProjection::Kind::Planar) t.map.wrapWidth = t.map.wrapHeight = 1;
    return Chosen(std::move(textures));
}

// LWO2: a BLOK whose header is an image map (IMAP) names its channel and
// ordinal; its TMAP, PROJ, AXIS, WRPW and WRPH give the map.
std::optional<Texture> NewBlock(IffSpan s) {
    Texture t;
    bool image = false;
    while (auto chunk = s.Chunk(2)) {
        auto& [id, data] = *chunk;
        if (id == "IMAP" || id == "PROC" || id == "GRAD" || id == "SHDR") {
            image = id == "IMAP";
            t.ordinal = data.S0().value_or("");
            std::string channel;
            while (auto sub = data.Chunk(2)) {
                auto& [subId, subData] = *sub;
                if (subId == "CHAN") {
                    if (const auto c = subData.U(4))
                        channel = {char(*c >> 24), char(*c >> 16), char(*c >> 8), char(*c)};
                } else if (subId == "ENAB") {
                    if (const auto on = subData.U(2)) t.enabled = *on != 0;
                }
            }
            if (channel != "COLR" && channel != "DIFF") return std::nullopt;
            t.colour = channel == "COLR";
        } else if (id == "TMAP") {
            while (auto sub = data.Chunk(2)) {
                auto& [subId, subData] = *sub;
                const auto v = subData.Vec();
                if (!v) continue;
                if (subId == "CNTR") t.map.centre = *v;
                if (subId == "SIZE") t.map.size = *v;
                if (subId == "ROTA") t.map.rotation = *v;
            }
        } else if (id == "PROJ") {
            const auto mode = data.U(2);
            t.projected = mode && *mode <= 2;
            if (t.projected) t.map.kind = LwoProjection::Kind(*mode);
        } else if (id == "AXIS") {
            if (const auto axis = data.U(2); axis && *axis <= 2) t.map.axis = int(*axis);
        } else if (id == "WRPW" || id == "WRPH") {
            if (const auto v = data.F4()) (id == "WRPW" ? t.map.wrapWidth : t.map.wrapHeight) = *v;
        }
    }
    if (!image) return std::nullopt;
    if (t.map.kind == LwoProjection::Kind::Planar) t.map.wrapWidth = t.map.wrapHeight = 1;
    return t;
}

std::optional<LwoProjection> NewSurface(IffSpan s) {
    std::vector<Texture> textures;
    while (auto chunk = s.Chunk(2))
        if (chunk->first == "BLOK")
            if (auto t = NewBlock(chunk->second)) textures.push_back(*t);
    return Chosen(std::move(textures));
}

// The fraction of a turn past the last whole one.
double Fraction(double v) {
    return v - std::floor(v);
}

// LightWave's heading of a direction, about y from +z, and its pitch.
double Heading(double x, double z) {
    return (x == 0 && z == 0) ? 0 : -std::atan2(x, z);
}
double Pitch(double x, double y, double z) {
    const double across = std::hypot(x, z);
    if (across == 0) return y == 0 ? 0 : std::copysign(std::numbers::pi / 2, y);
    return std::atan(y / across);
}

}  // namespace

std::map<std::string, LwoProjection> ReadLwoProjections(const std::string& bytes) {
    std::map<std::string, LwoProjection> maps;
    // The surfaces of LWOB and LWO2 files, found where the library finds them.
    const LwoKind kind = KindOfLwo(bytes);
    const bool old = kind == LwoKind::Lwob;
    if (kind == LwoKind::None || (!old && bytes.compare(8, 4, "LWO2") != 0)) return maps;
    WalkLwoChunks(bytes, kind, [&](LwoChunk chunk) {
        if (chunk.id != "SURF") return;
        IffSpan surface = chunk.data;
        const auto name = surface.S0();
        if (!name) return;
        if (!old && !surface.S0()) return;  // the surface it derives from
        const auto map = old ? OldSurface(surface) : NewSurface(surface);
        if (map) maps.emplace(*name, *map);
    });
    return maps;
}

Vec2 ProjectLwoPoint(const LwoProjection& p, const Vec3& point) {
    Vec3 v{point[0] - p.centre[0], point[1] - p.centre[1], point[2] - p.centre[2]};
    // Into the map's own axes: the map is turned by heading about y, pitch
    // about x and bank about z, in that order outwards.
    const auto turn = [&v](int a, int b, double angle) {
        const double c = std::cos(angle), s = std::sin(angle);
        const double va = v[a], vb = v[b];
        v[a] = c * va - s * vb;
        v[b] = s * va + c * vb;
    };
    turn(0, 2, p.rotation[0]);  // undo the heading (+z towards +x)
    turn(2, 1, p.rotation[1]);  // undo the pitch (+z towards -y)
    turn(1, 0, p.rotation[2]);  // undo the bank (+x towards +y)
    const auto& size = p.size;
    const auto over = [](double a, double b) { return b == 0 ? 0 : a / b; };
    const double x = v[0], y = v[1], z = v[2];
    double s = 0, t = 0;
    if (p.kind == LwoProjection::Kind::Planar) {
        s = p.axis == 0 ? over(z, size[2]) + 0.5 : over(x, size[0]) + 0.5;
        t = p.axis == 1 ? over(-z, size[2]) + 0.5 : over(-y, size[1]) + 0.5;
    } else {
        // The direction as if the axis were y: LightWave's own turn of it.
        const Vec3 d = p.axis == 0   ? Vec3{z, x, -y}
                       : p.axis == 1 ? Vec3{-x, y, z}
                                     : Vec3{-x, z, -y};
        s = Fraction(1 - Heading(d[0], d[2]) / (2 * std::numbers::pi));
        if (p.wrapWidth != 1) s *= p.wrapWidth;
        if (p.kind == LwoProjection::Kind::Cylindrical) {
            t = over(-v[size_t(p.axis)], size[size_t(p.axis)]) + 0.5;
        } else {
            t = 0.5 - Pitch(d[0], d[1], d[2]) / std::numbers::pi;
            if (p.wrapHeight != 1) t = Fraction(t) * p.wrapHeight;
        }
    }
    return {s, 1 - t};
}

void ProjectLwoTextures(const aiScene& scene, const std::string& path) {
    std::string bytes;
    if (!win::ReadFile(path, bytes)) return;
    const auto maps = ReadLwoProjections(bytes);
    if (maps.empty()) return;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        aiMesh& mesh = *scene.mMeshes[m];
        if (mesh.HasTextureCoords(0) || mesh.mMaterialIndex >= scene.mNumMaterials) continue;
        const aiMaterial& material = *scene.mMaterials[mesh.mMaterialIndex];
        aiString name;
        int mapping = aiTextureMapping_UV;
        if (material.Get(AI_MATKEY_NAME, name) != AI_SUCCESS ||
            material.Get(AI_MATKEY_MAPPING(aiTextureType_DIFFUSE, 0), mapping) != AI_SUCCESS ||
            (mapping != aiTextureMapping_PLANE && mapping != aiTextureMapping_CYLINDER &&
             mapping != aiTextureMapping_SPHERE))
            continue;
        const auto map = maps.find(name.C_Str());
        if (map == maps.end()) continue;
        std::vector<aiVector3D> uvs;
        uvs.reserve(mesh.mNumVertices);
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            // The library turns LightWave's left-handed axes right-handed by
            // mirroring z.
            const aiVector3D& p = mesh.mVertices[v];
            const Vec2 uv = ProjectLwoPoint(map->second, {p.x, p.y, -p.z});
            // A map too small to project onto the points leaves them
            // without coordinates; the faces still come in.
            const auto single = [](double c) {
                return std::fabs(c) <= double(std::numeric_limits<float>::max());
            };
            if (!single(uv[0]) || !single(uv[1])) break;
            uvs.emplace_back(float(uv[0]), float(uv[1]), 0);
        }
        if (uvs.size() != mesh.mNumVertices) continue;
        mesh.mTextureCoords[0] = new aiVector3D[mesh.mNumVertices];
        mesh.mNumUVComponents[0] = 2;
        std::copy(uvs.begin(), uvs.end(), mesh.mTextureCoords[0]);
    }
}

}  // namespace convert
