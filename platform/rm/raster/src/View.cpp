/*
 * Maps points between world space, camera space and the viewport's pixels. The camera matrix leads
 * from camera to world: Transform inverts it, while InverseTransform applies it as it stands. Both
 * take their scale from PixelsPerUnit, as ProjectionMatrix does, so a change to the scale or the
 * depth formula in one must be matched in the others.
 */
#include "rm/raster/View.h"

#include <algorithm>

#include "MathDetail.h"

namespace rm::raster {

bool View::IsValid() const {
    if (!std::isfinite(field) || !std::isfinite(front) || !std::isfinite(back)) return false;
    if (!(field > 0) || !(back > front)) return false;
    // With front at 0 a perspective view would give every point the same depth; a parallel view
    // may start at or behind the camera.
    if (IsPerspective() && !(front > 0)) return false;
    for (const auto& row : camera.m)
        for (float v : row)
            if (!std::isfinite(v)) return false;
    return true;
}

float View::PixelsPerUnit() const {
    // field covers half the larger side: 160 by 120 pixels and field 1 give 80 pixels per unit on
    // both axes.
    int larger = std::max(std::max(viewport.width, viewport.height), 0);
    return field > 0 ? 0.5f * float(larger) / field : 0.0f;
}

Matrix4 View::ProjectionMatrix() const {
    double k = PixelsPerUnit();
    double sx = viewport.width > 0 ? 2 * k / viewport.width : 0;
    double sy = viewport.height > 0 ? 2 * k / viewport.height : 0;
    if (IsMirrored()) sx = -sx;
    double f = front, b = back;
    Matrix4 p;
    p.m[0][0] = float(sx);
    p.m[1][1] = float(sy);
    if (IsPerspective()) {
        p.m[2][2] = float(b / (b - f));
        p.m[3][2] = float(-f * b / (b - f));
        p.m[2][3] = 1;
        p.m[3][3] = 0;
    } else {
        p.m[2][2] = float(1 / (b - f));
        p.m[3][2] = float(-f / (b - f));
    }
    return p;
}

Vec4 View::Transform(Vec3 world) const {
    double inv[4][4], c4[4];
    if (!detail::InverseDouble(camera, inv)) return {};
    const double p[3] = {world.x, world.y, world.z};
    detail::TransformDouble(p, inv, c4);
    const struct { double x, y, z; } c{c4[0] / c4[3], c4[1] / c4[3], c4[2] / c4[3]};
    double k = PixelsPerUnit(), f = front, b = back;
    double mirror = IsMirrored() ? -1 : 1;
    double w, z;
    if (IsPerspective()) {
        w = c.z;
        z = (c.z - f) * b / (b - f);
    } else {
        w = 1;
        z = (c.z - f) / (b - f);
    }
    // x and y are still multiplied by w: dividing by w gives pixels, counted from the viewport's
    // corner.
    return {float(0.5 * viewport.width * w + mirror * k * c.x),
            float(0.5 * viewport.height * w - k * c.y), float(z), float(w)};
}

Vec3 View::InverseTransform(Vec4 s) const {
    double w = s.w != 0 ? s.w : 1;
    double px = s.x / w, py = s.y / w, d = s.z / w;
    double k = PixelsPerUnit(), f = front, b = back;
    double mirror = IsMirrored() ? -1 : 1;
    double z, scale;
    if (IsPerspective()) {
        // Solves Transform's depth for z: d = 0 gives front, d = 1 gives back.
        double den = b - d * (b - f);
        z = den != 0 ? b * f / den : b;
        scale = z;
    } else {
        z = f + d * (b - f);
        scale = 1;
    }
    double x = k > 0 ? mirror * (px - 0.5 * viewport.width) * scale / k : 0;
    double y = k > 0 ? (0.5 * viewport.height - py) * scale / k : 0;
    double cam[4][4], out[4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) cam[i][j] = camera.m[i][j];
    const double p[3] = {x, y, z};
    detail::TransformDouble(p, cam, out);
    return {float(out[0] / out[3]), float(out[1] / out[3]), float(out[2] / out[3])};
}

Ray View::ScreenRay(float px, float py) const {
    // Depths 0 and 1 lie on the front and back planes, so the ray starts on the front plane.
    Vec3 p0 = InverseTransform({px, py, 0, 1});
    Vec3 p1 = InverseTransform({px, py, 1, 1});
    return {p0, Normalize(p1 - p0)};
}

}  // namespace rm::raster
