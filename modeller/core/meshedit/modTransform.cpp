#include "meshedit/modTransform.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace modTransform {

namespace {

const std::string kSource = "modTransform";
using meshedit::ZGXVector;
using Matrix = double[3][3];

// The linear part A of the group's transform into its scene, as the rows
// that the unit axes become (points are rows: p' = p A + t). Measured from
// the group's own transform, so the group stays where it is: along axes as
// long as the group is far from the origin (a power of two), since a unit
// step there is lost in single precision.
void LinearPart(ZintraSG::ZintraGroup2& group, const com::Ref<ZintraSG::ZintraGroup2>& scene,
                Matrix& a) {
    const auto measure = [&](float step) {
        std::vector<ZGXVector> v = {{0, 0, 0}, {step, 0, 0}, {0, step, 0}, {0, 0, step}};
        group.TransformVectors(scene, 4, v, v);
        bool finite = true;
        for (int r = 0; r < 3; ++r) {
            const auto& e = v[size_t(r) + 1];
            a[r][0] = (double(e.x) - v[0].x) / step, a[r][1] = (double(e.Y) - v[0].Y) / step,
            a[r][2] = (double(e.Z) - v[0].Z) / step;
            for (const double c : a[r]) finite = finite && std::isfinite(c);
        }
        return std::pair{finite, v[0]};
    };
    const auto [finite, origin] = measure(1);
    const double far = std::max({std::fabs(origin.x), std::fabs(origin.Y), std::fabs(origin.Z)});
    if (!finite || !(far > 1) || !std::isfinite(far)) return;
    int exponent = 0;
    std::frexp(far, &exponent);
    if (!measure(std::ldexp(1.0f, std::min(exponent, 127))).first) measure(1);
}

// The matrix that carries normals as rows: n' = n M, made unit length.
void Apply(std::vector<ZGXVector>& normals, const Matrix& m) {
    for (auto& n : normals) {
        const double in[3] = {n.x, n.Y, n.Z};
        double out[3];
        for (int j = 0; j < 3; ++j) out[j] = in[0] * m[0][j] + in[1] * m[1][j] + in[2] * m[2][j];
        const double length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
        if (length > 0) out[0] /= length, out[1] /= length, out[2] /= length;
        n = {float(out[0]), float(out[1]), float(out[2])};
    }
}

void Run(meshedit::Mesh& mesh, ZintraSG::ZintraGroup2& group, bool inverse) {
    const auto scene = meshedit::Step(kSource, [&] { return group.GetScene(); });
    const int32_t n = meshedit::Step(kSource, [&] { return mesh.GetPointCount(); });
    if (n <= 0) return;
    meshedit::Step(kSource, [&] {
        std::vector<ZGXVector> points;
        int32_t count = n;
        mesh.GetPoints(0, count, points);
        if (inverse)
            group.InverseTransformVectors(scene, count, points, points);
        else
            group.TransformVectors(scene, count, points, points);
        mesh.SetPoints(0, count, points);
    });
    const int32_t m = meshedit::Step(kSource, [&] { return mesh.GetNormalCount(); });
    if (m <= 0) return;
    meshedit::Step(kSource, [&] {
        Matrix a, carry;
        LinearPart(group, scene, a);
        if (inverse) {
            // Scene to group: normals go through A transposed.
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) carry[i][j] = a[j][i];
        } else {
            // Group to scene: through the inverse of A, transposed, which is
            // A's cofactor matrix over its determinant. The normals are made
            // unit length after, so only the determinant's sign counts: a
            // group that flattens its mesh still carries them, with no
            // division.
            const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                               a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
            const double sign = det < 0 ? -1 : 1;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3,
                              j2 = (j + 2) % 3;
                    carry[i][j] = (a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1]) * sign;
                }
        }
        std::vector<ZGXVector> normals;
        int32_t count = m;
        mesh.GetNormals(0, count, normals);
        Apply(normals, carry);
        mesh.SetNormals(0, count, normals);
    });
}

}  // namespace

void TransformObject(meshedit::Mesh& Mesh, ZintraSG::ZintraGroup2& Group) {
    Run(Mesh, Group, false);
}

void InverseTransformObject(meshedit::Mesh& Mesh, ZintraSG::ZintraGroup2& Group) {
    Run(Mesh, Group, true);
}

}  // namespace modTransform
