/*
 * Decides whether work from an earlier render can stand again, and keeps the pixels that make this
 * possible. The Take functions copy the inputs of a frame or an item; the matching Same functions
 * later hold new inputs against that copy, so a comparison has to come before the next Take
 * overwrites it. TileStore does the same for finished pixels: Save copies a rectangle of colour
 * and depth out of the target, Holds compares it with the target, and Restore puts it back.
 * LayOver merges a separately kept layer into the target by depth.
 */
#include "Reuse.h"

#include <bit>
#include <cstring>

namespace rm::raster::detail {

namespace {

// A NaN matches another with the same bits, where == would report a change every time.
bool Same(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

bool Same(Vec3 a, Vec3 b) {
    return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z);
}

bool Same(const Matrix4& a, const Matrix4& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!Same(a.m[r][c], b.m[r][c])) return false;
    return true;
}

// The comparison goes field by field, so a field added to View has to be added here too, or a
// change to it would pass unnoticed.
bool Same(const View& a, const View& b) {
    return a.viewport.left == b.viewport.left && a.viewport.top == b.viewport.top &&
           a.viewport.width == b.viewport.width && a.viewport.height == b.viewport.height &&
           a.projection == b.projection && Same(a.front, b.front) && Same(a.back, b.back) &&
           Same(a.field, b.field) && Same(a.camera, b.camera);
}

bool Same(const Light& a, const Light& b) {
    return a.type == b.type && Same(a.color, b.color) && Same(a.position, b.position) &&
           Same(a.direction, b.direction) && Same(a.constant, b.constant) &&
           Same(a.linear, b.linear) && Same(a.quadratic, b.quadratic) && Same(a.range, b.range) &&
           Same(a.umbra, b.umbra) && Same(a.penumbra, b.penumbra);
}

bool Same(const Fog& a, const Fog& b) {
    return a.enabled == b.enabled && a.mode == b.mode && Same(a.color, b.color) &&
           Same(a.start, b.start) && Same(a.end, b.end) && Same(a.density, b.density);
}

bool Same(const DrawState& a, const DrawState& b) {
    return a.shade == b.shade && a.lighting == b.lighting && a.fill == b.fill && a.cull == b.cull &&
           a.zTest == b.zTest && a.zWrite == b.zWrite;
}

// A null texture becomes revision 0, empty and without alpha, so two null slots compare equal.
ItemInputs::TextureState StateOf(const Texture* t) {
    return {t, t ? t->Revision() : 0, !t || t->Empty(), t && t->HasAlpha()};
}

}  // namespace

bool FrameInputs::Same(const View& v, const Scene& scene, const RenderSettings& settings, int width,
                       int height) const {
    // A null light array counts as no lights whatever lightCount says, just as Take stores it.
    const size_t count = scene.lights ? scene.lightCount : 0;
    // The member Same hides the free overloads, hence the detail:: prefix. blended, filter and mip
    // are not compared, so a change in those alone still gives true and has to be checked
    // separately.
    if (!taken || width != targetWidth || height != targetHeight || settings.sorted != sorted ||
        settings.localViewer != localViewer || !detail::Same(v, view) ||
        !detail::Same(scene.fog, fog) || count != lights.size())
        return false;
    for (size_t i = 0; i < count; ++i)
        if (!detail::Same(scene.lights[i], lights[i])) return false;
    return true;
}

void FrameInputs::Take(const View& v, const Scene& scene, const RenderSettings& settings, int width,
                       int height) {
    taken = true;
    view = v;
    targetWidth = width;
    targetHeight = height;
    lights.assign(scene.lights, scene.lights + (scene.lights ? scene.lightCount : 0));
    fog = scene.fog;
    sorted = settings.sorted;
    localViewer = settings.localViewer;
    blended = settings.blended;
    filter = settings.filter;
    mip = settings.mip;
}

bool ItemInputs::Same(const DrawItem& item) const {
    // The mesh is known by address and revision, not by its contents, so an edit has to change the
    // revision to be seen.
    if (!item.mesh || item.mesh->revision == 0 || item.mesh != mesh ||
        item.mesh->revision != revision || !detail::Same(item.world, world) ||
        !detail::Same(item.state, state) || item.mesh->textures.size() != textures.size())
        return false;
    return SameTextures(item.mesh->textures);
}

// Compares surface properties without looking at the mesh's address or revision, so it can still
// hold after the revision has moved on.
bool ItemInputs::SameSurface(const Mesh& m) const {
    if (m.colorSource != colorSource || m.wrapU != wrapU || m.wrapV != wrapV ||
        m.materials.size() != materials.size())
        return false;
    for (size_t i = 0; i < materials.size(); ++i) {
        const Material &a = m.materials[i], &b = materials[i];
        if (!detail::Same(a.emissive, b.emissive) || !detail::Same(a.specular, b.specular) ||
            !detail::Same(a.power, b.power) || a.ambient.has_value() != b.ambient.has_value() ||
            (a.ambient && !detail::Same(*a.ambient, *b.ambient)))
            return false;
    }
    return SameTextures(m.textures);
}

bool ItemInputs::SameTextures(const std::vector<const Texture*>& now) const {
    // SameSurface arrives here without having compared the counts, and the loop indexes both
    // lists.
    if (now.size() != textures.size()) return false;
    for (size_t i = 0; i < textures.size(); ++i) {
        // The stored pointer is only compared, never followed; the state is read afresh from the
        // current texture.
        const TextureState is = StateOf(now[i]);
        const TextureState& then = textures[i];
        if (is.texture != then.texture || is.revision != then.revision || is.empty != then.empty ||
            is.alpha != then.alpha)
            return false;
    }
    return true;
}

// Unlike Same, lets the two revisions differ as long as neither is 0: same mesh object, matrix and
// draw state, perhaps with edited contents.
bool ItemInputs::SamePlace(const DrawItem& item) const {
    return item.mesh && item.mesh->revision != 0 && item.mesh == mesh && revision != 0 &&
           detail::Same(item.world, world) && detail::Same(item.state, state);
}

void ItemInputs::Take(const DrawItem& item) {
    mesh = item.mesh;
    revision = item.mesh ? item.mesh->revision : 0;
    world = item.world;
    state = item.state;
    textures.clear();
    materials.clear();
    // With no mesh the remaining fields keep their old values, but the null mesh already makes
    // Same and SamePlace false.
    if (!item.mesh) return;
    for (const Texture* t : item.mesh->textures) textures.push_back(StateOf(t));
    materials = item.mesh->materials;
    colorSource = item.mesh->colorSource;
    wrapU = item.mesh->wrapU;
    wrapV = item.mesh->wrapV;
}

bool TileStore::Holds(int state, const Area& a) const {
    const size_t w = size_t(a.x1 - a.x0 + 1);
    // A state that was never saved is empty and fails here, as does one saved for another tile
    // size.
    if (color[state].size() != w * size_t(a.y1 - a.y0 + 1)) return false;
    for (int y = a.y0; y <= a.y1; ++y) {
        // The target is addressed by its stride, the store is packed. With x0 = y0 = 64, x1 = 127
        // and stride 640, w is 64 and line y = 65 starts at 41664 in the target and at 64 in the
        // store.
        const size_t row = size_t(y) * a.stride + a.x0, at = size_t(y - a.y0) * w;
        if (std::memcmp(a.color + row, color[state].data() + at, w * sizeof(uint32_t)) != 0 ||
            std::memcmp(a.depth + row, depth[state].data() + at, w * sizeof(float)) != 0)
            return false;
    }
    return true;
}

void TileStore::Save(int state, const Area& a) {
    const size_t w = size_t(a.x1 - a.x0 + 1);
    color[state].resize(w * size_t(a.y1 - a.y0 + 1));
    depth[state].resize(color[state].size());
    for (int y = a.y0; y <= a.y1; ++y) {
        const size_t row = size_t(y) * a.stride + a.x0, at = size_t(y - a.y0) * w;
        std::memcpy(color[state].data() + at, a.color + row, w * sizeof(uint32_t));
        std::memcpy(depth[state].data() + at, a.depth + row, w * sizeof(float));
    }
}

// Needs an earlier Save of the same state for an area of the same size, since sizes are not
// checked here.
void TileStore::Restore(int state, const Area& a) const {
    const size_t w = size_t(a.x1 - a.x0 + 1);
    for (int y = a.y0; y <= a.y1; ++y) {
        const size_t row = size_t(y) * a.stride + a.x0, at = size_t(y - a.y0) * w;
        std::memcpy(a.color + row, color[state].data() + at, w * sizeof(uint32_t));
        std::memcpy(a.depth + row, depth[state].data() + at, w * sizeof(float));
    }
}

bool SameFace(const Face& a, const Face& b) {
    return a.first == b.first && a.count == b.count && a.triangleFirst == b.triangleFirst &&
           a.triangleCount == b.triangleCount && Same(a.color.r, b.color.r) &&
           Same(a.color.g, b.color.g) && Same(a.color.b, b.color.b) && Same(a.color.a, b.color.a) &&
           a.material == b.material && a.texture == b.texture &&
           a.normal.has_value() == b.normal.has_value() &&
           (!a.normal || Same(*a.normal, *b.normal));
}

void LayOver(const TileStore::Area& a, const uint32_t* color, const float* depth) {
    const size_t w = size_t(a.x1 - a.x0 + 1);
    for (int y = a.y0; y <= a.y1; ++y) {
        uint32_t* c = a.color + size_t(y) * a.stride + a.x0;
        float* d = a.depth + size_t(y) * a.stride + a.x0;
        const size_t at = size_t(y - a.y0) * w;
        for (size_t x = 0; x < w; ++x) {
            const float z = depth[at + x];
            // kNothing marks a pixel the layer leaves alone. Equal depth lets the layer win, as in
            // DepthPass: 0.5 over 0.5 replaces, 0.7 over 0.6 does not. Colour is copied whole,
            // without blending.
            if (z != TileStore::kNothing && z <= d[x]) {
                d[x] = z;
                c[x] = color[at + x];
            }
        }
    }
}

}  // namespace rm::raster::detail
