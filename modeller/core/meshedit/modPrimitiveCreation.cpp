/*
 * Builds ready-made meshes: cube, curved patch, cylinder, cone, sphere and torus, sized to about
 * one unit around the origin. The cube is laid out quad by quad, while the round shapes compute a
 * profile and sweep it about the Y axis, with flat caps added where the ends are open. These
 * shapes then go through a shared finishing step, which must come after the last face is added;
 * the patch skips it. Bad counts raise InvalidProcedureCall before a mesh is made.
 */
#include "meshedit/modPrimitiveCreation.h"

#include "meshedit/modOptimize.h"
#include "meshedit/modSweep.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraTexture2.h>

namespace modPrimitiveCreation {

namespace {

const std::string kSource = "modPrimitiveCreation";

void Require(bool condition) {
    if (!condition) com::Raise(com::err::InvalidProcedureCall, kSource);
}

// Merges the corners, creases and builds the display data.
void Finish(meshedit::SceneGraph& sg, meshedit::Mesh& mesh) {
    // Merging has to come first, because OptimizeObject clears the mesh and refills it with
    // rebuilt faces that carry no normals. Dropping repeats also turns a quad with two corners in
    // one place into a triangle.
    modOptimize::OptimizeObject(sg, mesh, false, true);
    mesh.Crease();
    mesh.BuildRMData({}, 0);
}

// A profile turned once about the Y axis, repeated corners merged.
MeshRef Lathe(meshedit::SceneGraph& sg, std::vector<float> x, std::vector<float> y,
              std::vector<float> z, int32_t longitude) {
    modSweep::SweepArguments a;
    a.ProfileX = std::move(x), a.ProfileY = std::move(y), a.ProfileZ = std::move(z);
    a.StartAlongProfileNormal = true;
    a.Turns = 1;
    a.TwistAxisY = 1;
    // The path is a single point at the origin, so the profile is given no travel besides the
    // turn.
    a.PathX = a.PathY = a.PathZ = {0.0f};
    a.Segments = longitude;
    a.Merge = true;
    return modSweep::CreateSweepObject(sg, a);
}

// Scaling by the length of p restores the radius, which relies on VectorRotate giving a unit
// vector.
meshedit::ZGXVector Turned(meshedit::SceneGraph& sg, const meshedit::ZGXVector& p,
                           const meshedit::ZGXVector& axis, float angle) {
    meshedit::ZGXVector r;
    sg.VectorRotate(r, p, axis, angle);
    sg.VectorScale(r, r, sg.VectorModulus(p));
    return r;
}

}  // namespace

// The first extent that is zero, tried in the order dx, dy, dz, picks the plane, so exactly one
// should be zero. Flip swaps the second and fourth corners and so reverses the winding: a unit
// quad in XY runs (0,0), (1,0), (1,1), (0,1), or flipped (0,0), (0,1), (1,1), (1,0).
void AddAlignedQuad(meshedit::SceneGraph&, meshedit::Mesh& Mesh, float x, float y, float z,
                    float dx, float dy, float dz, int32_t Color, bool Flip) {
    meshedit::Step(kSource, [&] {
        meshedit::ZGXVector c[3];
        if (dx == 0)
            c[0] = {x, y + (Flip ? dy : 0), z + (Flip ? 0 : dz)}, c[1] = {x, y + dy, z + dz},
            c[2] = {x, y + (Flip ? 0 : dy), z + (Flip ? dz : 0)};
        else if (dy == 0)
            c[0] = {x + (Flip ? 0 : dx), y, z + (Flip ? dz : 0)}, c[1] = {x + dx, y, z + dz},
            c[2] = {x + (Flip ? dx : 0), y, z + (Flip ? 0 : dz)};
        else
            c[0] = {x + (Flip ? 0 : dx), y + (Flip ? dy : 0), z}, c[1] = {x + dx, y + dy, z},
            c[2] = {x + (Flip ? dx : 0), y + (Flip ? 0 : dy), z};
        com::Ref<meshedit::Face> face;
        Mesh.CreateFace(face);
        face->AddPoint(x, y, z);
        for (const auto& p : c) face->AddPoint(p.x, p.Y, p.Z);
        face->SetColor(Color);
    });
}

// Adds one polygon whose corners are RimPoint turned about the axis in equal steps. Forward sets
// the sense of turning and with it the side the cap faces.
void AddCapFace(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh,
                const meshedit::ZGXVector& RimPoint, const meshedit::ZGXVector& Axis,
                int32_t Segments, bool Forward) {
    meshedit::Step(kSource, [&] {
        Require(Segments >= 1);
        const meshedit::ZGXVector w{Axis.x, Axis.Y, -Axis.Z};
        com::Ref<meshedit::Face> face;
        Mesh.CreateFace(face);
        // Stops one step short of the full turn so that the first corner is not repeated: 4
        // segments give 0, 90, 180 and 270 degrees.
        for (int32_t i = 0; i < Segments; ++i) {
            auto angle = float(double(i) / Segments * double(meshedit::kTwoPi));
            if (!Forward) angle = -angle;
            const auto p = Turned(SceneGraph, RimPoint, w, angle);
            face->AddPoint(p.x, p.Y, p.Z);
        }
    });
}

MeshRef CreateCube(meshedit::SceneGraph& SceneGraph, int32_t R) {
    return meshedit::Step(kSource, [&] {
        Require(R >= 1);
        auto mesh = SceneGraph.CreateObject();
        const float f = 1.0f / float(R);
        struct Side {
            int axis;  // the constant coordinate: 0 x, 1 y, 2 z
            float at;
            bool flip;
        } const sides[6] = {{2, 0, true},  {2, 1, false}, {0, 1, true},
                            {0, 0, false}, {1, 1, true},  {1, 0, false}};
        // Each side gets R * R quads, so R = 2 makes 24 quads of side 0.5. Opposite sides have
        // opposite flips so that they face opposite ways. Neighbouring quads repeat their shared
        // corners until Finish merges them.
        for (const auto& s : sides)
            for (int32_t i = 0; i < R; ++i)
                for (int32_t j = 0; j < R; ++j) {
                    const float a = float(j) * f, b = float(i) * f;
                    switch (s.axis) {
                        case 2:
                            AddAlignedQuad(SceneGraph, *mesh, a, b, s.at, f, f, 0, -1, s.flip);
                            break;
                        case 0:
                            AddAlignedQuad(SceneGraph, *mesh, s.at, b, a, 0, f, f, -1, s.flip);
                            break;
                        default:
                            AddAlignedQuad(SceneGraph, *mesh, a, s.at, b, f, 0, f, -1, s.flip);
                            break;
                    }
                }
        // The sides were laid out from 0 to 1, so the cube is moved to centre it on the origin
        // before the display data is built.
        meshedit::ZGXBox box;
        mesh->GetBox(box);
        mesh->Translate(-(box.Min.x + box.Max.x) / 2, -(box.Min.Y + box.Max.Y) / 2,
                        -(box.Min.Z + box.Max.Z) / 2);
        Finish(SceneGraph, *mesh);
        return mesh;
    });
}

MeshRef CreatePatch(meshedit::SceneGraph& SceneGraph) {
    return meshedit::Step(kSource, [&] {
        auto mesh = SceneGraph.CreateObject();
        mesh->SetCurvePoints(4);
        mesh->SetCurveQuality(2.0f);
        mesh->SetCurveType(ZintraSG::ZGXNURBS);
        // The modeller marks a patch object by 17, not by ZGXPatch.
        mesh->SetObjectType(static_cast<ZintraSG::ZGXObjectType>(17));
        // The count is read back from the mesh, and everything below follows it. With 4 points a
        // side, s is 1/3 and the grid has 16 points and 9 faces.
        const int32_t n = mesh->CurvePoints();
        const float s = 1.0f / float(n - 1);
        for (int32_t i = 0; i < n; ++i)
            for (int32_t a = 0; a < n; ++a)
                mesh->AddPoint(float(a) * s - 0.5f, float(i) * s - 0.5f, 0);
        mesh->AddNormal(0, 0, -1);
        // Points were added row by row, so column a of row i has index i * n + a. Every corner
        // shares normal 0, the one added above.
        for (int32_t i = 0; i < n - 1; ++i)
            for (int32_t a = 0; a < n - 1; ++a) {
                com::Ref<meshedit::Face> face;
                mesh->CreateFace(face);
                for (int32_t corner :
                     {i * n + a, (i + 1) * n + a, (i + 1) * n + a + 1, i * n + a + 1})
                    face->AddPointAndNormalIndexed(corner, 0);
            }
        return mesh;
    });
}

MeshRef CreateLathePrimitive(meshedit::SceneGraph& SceneGraph, int32_t L, int32_t M,
                             int32_t Ratio) {
    return meshedit::Step(kSource, [&] {
        // L counts profile points and is used as L - 1 in divisions, hence at least 2.
        Require(L >= 2 && M >= 1);
        // Ratio is the top radius as a percentage of the bottom one, which is 0.5. Ratio 50 gives
        // t = 0.25, and with L = 3 the radii run 0.25, 0.375, 0.5 while y falls 0.5, 0, -0.5.
        // Ratio 100 is a cylinder and 0 a cone.
        const float t = float(Ratio) / 100.0f * 1.0f / 2.0f;
        const float d = 0.5f - t;
        std::vector<float> x(static_cast<size_t>(L)), y(static_cast<size_t>(L)),
            z(static_cast<size_t>(L));
        for (int32_t i = 0; i < L; ++i) {
            x[size_t(i)] = 0;
            y[size_t(i)] = float(L - i - 1) * (1.0f / float(L - 1)) - 0.5f;
            z[size_t(i)] = t + float(i) * (d / float(L - 1));
        }
        auto mesh = Lathe(SceneGraph, x, y, z, M);
        // The caps start at the profile's two end points, so their corners coincide with the swept
        // rims and merge in Finish. They turn in opposite senses to face apart. At Ratio 0 the top
        // is a single point and needs no cap.
        AddCapFace(SceneGraph, *mesh, {0, -0.5f, 0.5f}, {0, 1, 0}, M, false);
        if (Ratio != 0) AddCapFace(SceneGraph, *mesh, {0, 0.5f, t}, {0, 1, 0}, M, true);
        Finish(SceneGraph, *mesh);
        return mesh;
    });
}

MeshRef CreateCylinder(meshedit::SceneGraph& SceneGraph, int32_t Latitude, int32_t Longitude,
                       int32_t Ratio) {
    return CreateLathePrimitive(SceneGraph, Latitude, Longitude, Ratio);
}

MeshRef CreateCone(meshedit::SceneGraph& SceneGraph, int32_t Latitude, int32_t Longitude) {
    return CreateLathePrimitive(SceneGraph, Latitude, Longitude, 0);
}

MeshRef CreateSphere(meshedit::SceneGraph& SceneGraph, int32_t L, int32_t M) {
    return meshedit::Step(kSource, [&] {
        Require(L >= 2 && M >= 1);
        std::vector<float> x(static_cast<size_t>(L)), y(static_cast<size_t>(L)),
            z(static_cast<size_t>(L));
        // The profile is half a circle of radius 0.5, from the top pole to the bottom one. Both
        // ends lie on the Y axis, so the corners swept there coincide and are merged.
        for (int32_t i = 0; i < L; ++i) {
            const auto angle = float(double(i) / double(L - 1) * -double(meshedit::kTwoPi) / 2);
            const auto p = Turned(SceneGraph, {0, 0.5f, 0}, {0, 0, 1}, angle);
            x[size_t(i)] = p.x, y[size_t(i)] = p.Y, z[size_t(i)] = p.Z;
        }
        auto mesh = Lathe(SceneGraph, x, y, z, M);
        Finish(SceneGraph, *mesh);
        return mesh;
    });
}

MeshRef CreateTorus(meshedit::SceneGraph& SceneGraph, int32_t L, int32_t M, int32_t InnerRadius) {
    return meshedit::Step(kSource, [&] {
        Require(L >= 2 && M >= 1);
        // q is the radius of the tube, whose centre lies 0.5 - q from the axis. InnerRadius 50
        // gives q = 0.125 and a centre at 0.375, so the ring reaches from 0.25 to 0.5.
        const float q = (0.5f - float(InnerRadius) / 100.0f * 1.0f / 2.0f) / 2.0f;
        const size_t count = size_t(2 * L - 1);
        std::vector<float> x(count), y(count), z(count);
        for (int32_t i = 0; i <= 2 * L - 3; ++i) {
            const auto angle = float(double(i) * -double(meshedit::kTwoPi) / double(2 * L - 2));
            const auto p = Turned(SceneGraph, {0, q, 0}, {0, 0, 1}, angle);
            x[size_t(i)] = p.x + 0.5f - q, y[size_t(i)] = p.Y, z[size_t(i)] = p.Z;
        }
        // The last point is copied from the first instead of computed, so the tube's outline
        // closes without a rounding gap. L = 3 gives four points a quarter turn apart plus this
        // copy.
        x[count - 1] = x[0], y[count - 1] = y[0], z[count - 1] = z[0];
        auto mesh = Lathe(SceneGraph, x, y, z, M);
        Finish(SceneGraph, *mesh);
        return mesh;
    });
}

}  // namespace modPrimitiveCreation
