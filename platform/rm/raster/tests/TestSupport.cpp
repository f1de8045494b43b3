#include "TestSupport.h"

#include <rm/testing/GoldenImage.h>

#include <QImage>

#include <algorithm>
#include <cstring>

namespace rm::raster::testing {

View PixelView(int width, int height) {
    View v;
    v.viewport = {0, 0, width, height};
    v.projection = Projection::Orthographic;
    v.front = 1;
    v.back = 100;
    v.field = 0.5f * float(std::max(width, height));
    return v;
}

Vec3 PixelPoint(int width, int height, float x, float y, float z) {
    return {x - 0.5f * float(width), 0.5f * float(height) - y, z};
}

Mesh PixelMesh(int width, int height, const std::vector<ScreenPoly>& polys) {
    Mesh m;
    for (const ScreenPoly& p : polys) {
        Face f;
        f.first = uint32_t(m.indices.size());
        f.count = uint32_t(p.corners.size());
        f.color = p.color;
        for (const Vec3& c : p.corners) {
            m.indices.push_back(uint32_t(m.vertices.size()));
            Vertex v;
            v.position = PixelPoint(width, height, c.x, c.y, c.z);
            v.normal = {0, 0, -1};
            v.color = p.color;
            m.vertices.push_back(v);
        }
        m.faces.push_back(f);
    }
    return m;
}

Mesh Cube(float h, const std::vector<Color>& colors) {
    Mesh m;
    for (int i = 0; i < 8; ++i) {
        Vertex v;
        v.position = {i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h};
        v.normal = Normalize(v.position);
        m.vertices.push_back(v);
    }
    const uint32_t faces[6][4] = {{2, 3, 1, 0}, {7, 6, 4, 5}, {3, 7, 5, 1},
                                  {6, 2, 0, 4}, {6, 7, 3, 2}, {0, 1, 5, 4}};
    for (int f = 0; f < 6; ++f) {
        Face face;
        face.first = uint32_t(m.indices.size());
        face.count = 4;
        face.color = colors.empty() ? Color{1, 1, 1, 1} : colors[f % colors.size()];
        for (uint32_t i : faces[f]) m.indices.push_back(i);
        m.faces.push_back(face);
    }
    return m;
}

Mesh Quad(float h, float uvScale) {
    Mesh m;
    const float xs[4] = {-h, h, h, -h}, ys[4] = {h, h, -h, -h};
    const float us[4] = {0, uvScale, uvScale, 0}, vs[4] = {0, 0, uvScale, uvScale};
    for (int i = 0; i < 4; ++i) {
        Vertex v;
        v.position = {xs[i], ys[i], 0};
        v.normal = {0, 0, -1};
        v.u = us[i];
        v.v = vs[i];
        m.vertices.push_back(v);
        m.indices.push_back(uint32_t(i));
    }
    Face f;
    f.count = 4;
    m.faces.push_back(f);
    return m;
}

Mesh Polygon(const std::vector<Vec3>& corners) {
    Mesh m;
    for (Vec3 c : corners) {
        Vertex v;
        v.position = c;
        m.indices.push_back(uint32_t(m.vertices.size()));
        m.vertices.push_back(v);
    }
    Face f;
    f.count = uint32_t(corners.size());
    m.faces.push_back(f);
    return m;
}

Scene MakeScene(const std::vector<DrawItem>& items, const std::vector<Light>& lights,
                const Fog& fog) {
    Scene s;
    s.items = items.data();
    s.itemCount = items.size();
    s.lights = lights.data();
    s.lightCount = lights.size();
    s.fog = fog;
    return s;
}

Target RenderItems(const View& view, const std::vector<DrawItem>& items,
                   const std::vector<Light>& lights, const Fog& fog, const RenderSettings& settings,
                   uint32_t background, int width, int height) {
    Target t(width ? width : view.viewport.width, height ? height : view.viewport.height);
    t.Clear(ClearTarget | ClearZBuffer, background);
    Render(t, view, MakeScene(items, lights, fog), settings);
    return t;
}

Rgb At(const Target& t, int x, int y) {
    uint32_t p = t.Pixel(x, y);
    return {int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff)};
}

Texture Checker(int cells, uint32_t a, uint32_t b, int size) {
    const int n = cells * size;
    std::vector<uint32_t> texels(size_t(n) * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) texels[size_t(y) * n + x] = ((x / size + y / size) & 1) ? b : a;
    return Texture(n, n, std::move(texels));
}

namespace {

QImage ToImage(const Target& t) {
    QImage img(t.Width(), t.Height(), QImage::Format_RGB32);
    for (int y = 0; y < t.Height(); ++y)
        memcpy(img.scanLine(y), t.Pixels() + size_t(y) * t.Width(), size_t(t.Width()) * 4);
    return img;
}

}  // namespace

std::string CompareGolden(const Target& t, const std::string& name, int tolerance) {
    return rmtest::CompareWithReference(ToImage(t), name, "rm_raster", "RM_RASTER_UPDATE_GOLDENS",
                                        tolerance);
}

}  // namespace rm::raster::testing
