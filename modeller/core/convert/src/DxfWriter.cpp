// AutoCAD DXF R12, ASCII: a 3DFACE per triangle or quad (larger polygons
// fanned), a layer per object, colours as the nearest colour index.
// Written by hand: the entities are a few group codes each, and the DXF
// library's writer would add only the section bookkeeping done below.
#include "Names.h"
#include "Output.h"
#include "convert/Writers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace convert {

namespace {

// The 255 index colours: 1–9 named, 10–249 24 hues in five shades, each
// full and half saturated, 250–255 greys.
std::array<Vec3, 256> AciPalette() {
    std::array<Vec3, 256> p{};
    const Vec3 named[10] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},       {0, 1, 1},
                            {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0.5, 0.5, 0.5}, {0.75, 0.75, 0.75}};
    for (int i = 0; i < 10; ++i) p[i] = named[i];
    const double shade[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
    for (int i = 10; i < 250; ++i) {
        const double hue = (i - 10) / 10 * 15.0;
        const int k = i % 10;
        const double v = shade[k / 2];
        const double s = k % 2 ? 0.5 : 1.0;
        const double h6 = hue / 60.0;
        const double x = 1 - std::fabs(std::fmod(h6, 2.0) - 1);
        Vec3 c{};
        if (h6 < 1)
            c = {1, x, 0};
        else if (h6 < 2)
            c = {x, 1, 0};
        else if (h6 < 3)
            c = {0, 1, x};
        else if (h6 < 4)
            c = {0, x, 1};
        else if (h6 < 5)
            c = {x, 0, 1};
        else
            c = {1, 0, x};
        for (double& ch : c) ch = v * (1 - s * (1 - ch));
        p[i] = c;
    }
    const double grey[6] = {0.2, 0.36, 0.52, 0.68, 0.84, 1.0};
    for (int i = 0; i < 6; ++i) p[250 + i] = {grey[i], grey[i], grey[i]};
    return p;
}

void Group(std::string& s, int code, const std::string& value) {
    s += std::to_string(code) + "\n" + value + "\n";
}

// The model is Y-up, a drawing Z-up: (x, y, z) is written (x, -z, y), so
// that the model stands upright in the drawing.
void Point(std::string& s, int first, const Vec3& p) {
    Group(s, first, Num(p[0]));
    Group(s, first + 10, Num(-p[2]));
    Group(s, first + 20, Num(p[1]));
}

}  // namespace

int32_t NearestAci(const Vec3& rgb) {
    static const std::array<Vec3, 256> palette = AciPalette();
    int32_t best = 7;
    double bestDistance = 1e9;
    for (int i = 1; i < 256; ++i) {
        double d = 0;
        for (int c = 0; c < 3; ++c) d += (palette[i][c] - rgb[c]) * (palette[i][c] - rgb[c]);
        if (d < bestDistance) bestDistance = d, best = i;
    }
    return best;
}

bool WriteDxf(const Model& model, const std::string& path, std::string* error) {
    Vec3 low{0, 0, 0}, high{0, 0, 0};
    Bounds(model, low, high);
    std::swap(low[2], high[2]);  // z is negated in the drawing
    auto colourOf = [&](int32_t material) {
        return material >= 0 ? NearestAci(model.materials[material].diffuse) : 7;
    };
    std::string s;
    Group(s, 0, "SECTION");
    Group(s, 2, "HEADER");
    Group(s, 9, "$ACADVER");
    Group(s, 1, "AC1009");
    Group(s, 9, "$EXTMIN");
    Point(s, 10, low);
    Group(s, 9, "$EXTMAX");
    Point(s, 10, high);
    Group(s, 0, "ENDSEC");

    UniqueNames names(DxfName);
    std::vector<std::string> layers;
    for (const Object& o : model.objects) layers.push_back(names.Make(o.name));
    Group(s, 0, "SECTION");
    Group(s, 2, "TABLES");
    Group(s, 0, "TABLE");
    Group(s, 2, "LAYER");
    Group(s, 70, std::to_string(layers.size()));
    for (size_t i = 0; i < layers.size(); ++i) {
        const auto& faces = model.objects[i].faces;
        Group(s, 0, "LAYER");
        Group(s, 2, layers[i]);
        Group(s, 70, "0");
        Group(s, 62, std::to_string(colourOf(faces.empty() ? -1 : faces[0].material)));
        Group(s, 6, "CONTINUOUS");
    }
    Group(s, 0, "ENDTAB");
    Group(s, 0, "ENDSEC");

    Group(s, 0, "SECTION");
    Group(s, 2, "ENTITIES");
    for (size_t i = 0; i < model.objects.size(); ++i) {
        const Object& o = model.objects[i];
        for (const Face& f : o.faces) {
            const size_t n = f.points.size();
            if (n < 3) continue;
            // A quad stays one face; more corners are fanned into triangles.
            const size_t pieces = n == 4 ? 1 : n - 2;
            for (size_t t = 0; t < pieces; ++t) {
                std::array<int32_t, 4> c{};
                if (n == 4)
                    c = {f.points[0], f.points[1], f.points[2], f.points[3]};
                else
                    c = {f.points[0], f.points[t + 1], f.points[t + 2], f.points[t + 2]};
                Group(s, 0, "3DFACE");
                Group(s, 8, layers[i]);
                Group(s, 62, std::to_string(colourOf(f.material)));
                for (int k = 0; k < 4; ++k) Point(s, 10 + k, o.points[c[k]]);
            }
        }
    }
    Group(s, 0, "ENDSEC");
    Group(s, 0, "EOF");
    return Emit(model, path, s, error);
}

}  // namespace convert
