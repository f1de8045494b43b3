#include "meshedit/modDrawLine.h"

#include <ZintraSG/ZintraFace2.h>

#include <array>
#include <optional>

namespace modDrawLine {

namespace {

const std::string kSource = "modDrawLine";

enum class Plane { Front, Side, Top };

ZGXVector Full(Plane plane, float a, float b) {
    switch (plane) {
        case Plane::Front:
            return {a, b, 0};
        case Plane::Side:
            return {0, a, b};
        default:
            return {a, 0, b};
    }
}

void WritePlane(Plane plane, ZGXVector& to, const ZGXVector& from) {
    switch (plane) {
        case Plane::Front:
            to.x = from.x, to.Y = from.Y;
            break;
        case Plane::Side:
            to.Y = from.Y, to.Z = from.Z;
            break;
        default:
            to.x = from.x, to.Z = from.Z;
            break;
    }
}

// S - o, E - o, E + o, S + o, o being the segment turned a quarter turn in
// its plane at half the width; nothing for a segment without length.
std::optional<std::array<ZGXVector, 4>> Corners(Plane plane, float a1, float b1, float a2, float b2,
                                                float width) {
    const auto s = Full(plane, a1, b1), e = Full(plane, a2, b2);
    const auto d = meshedit::Sub(e, s);
    if (d.x == 0 && d.Y == 0 && d.Z == 0) return std::nullopt;
    const float quarter = meshedit::kPi / 2;
    ZGXVector axis{0, 0, 1};
    float angle = -quarter;
    if (plane == Plane::Side) axis = {1, 0, 0}, angle = quarter;
    if (plane == Plane::Top) axis = {0, 1, 0}, angle = quarter;
    auto& sg = meshedit::SharedSceneGraph();
    ZGXVector o;
    sg.VectorRotate(o, d, axis, angle);
    sg.VectorScale(o, o, width / 2);
    return std::array<ZGXVector, 4>{meshedit::Sub(s, o), meshedit::Sub(e, o), meshedit::Add(e, o),
                                    meshedit::Add(s, o)};
}

void AddToMesh(Plane plane, float a1, float b1, float a2, float b2, float width,
               meshedit::Mesh& mesh) {
    meshedit::Step(kSource, [&] {
        const auto c = Corners(plane, a1, b1, a2, b2, width);
        if (!c) return;
        com::Ref<meshedit::Face> face;
        mesh.CreateFace(face);
        for (const auto& p : *c) face->AddPoint(p.x, p.Y, p.Z);
    });
}

void AddToData(Plane plane, std::vector<ZGXVector>& points, int32_t& p, std::vector<int32_t>& data,
               int32_t& f, float a1, float b1, float a2, float b2, float width) {
    meshedit::Step(kSource, [&] {
        const auto c = Corners(plane, a1, b1, a2, b2, width);
        if (!c) return;
        if (p < 0 || f < 0) com::Raise(com::err::SubscriptOutOfRange, kSource);
        points.resize(size_t(p) + 4);
        data.resize(size_t(f) + 5);
        data[size_t(f)] = 4;
        for (int32_t k = 0; k < 4; ++k) {
            WritePlane(plane, points[size_t(p + k)], (*c)[size_t(k)]);
            data[size_t(f + 1 + k)] = p + k;
        }
        p += 4;
        f += 5;
    });
}

}  // namespace

void AddLineFaceFront(float x1, float y1, float x2, float y2, float Width, meshedit::Mesh& Mesh) {
    AddToMesh(Plane::Front, x1, y1, x2, y2, Width, Mesh);
}
void AddLineFaceSide(float y1, float z1, float y2, float z2, float Width, meshedit::Mesh& Mesh) {
    AddToMesh(Plane::Side, y1, z1, y2, z2, Width, Mesh);
}
void AddLineFaceTop(float x1, float z1, float x2, float z2, float Width, meshedit::Mesh& Mesh) {
    AddToMesh(Plane::Top, x1, z1, x2, z2, Width, Mesh);
}

void AddLineFaceDataFront(std::vector<ZGXVector>& Points, int32_t& NextPoint,
                          std::vector<int32_t>& FaceData, int32_t& NextData, float x1, float y1,
                          float x2, float y2, float Width) {
    AddToData(Plane::Front, Points, NextPoint, FaceData, NextData, x1, y1, x2, y2, Width);
}
void AddLineFaceDataSide(std::vector<ZGXVector>& Points, int32_t& NextPoint,
                         std::vector<int32_t>& FaceData, int32_t& NextData, float y1, float z1,
                         float y2, float z2, float Width) {
    AddToData(Plane::Side, Points, NextPoint, FaceData, NextData, y1, z1, y2, z2, Width);
}
void AddLineFaceDataTop(std::vector<ZGXVector>& Points, int32_t& NextPoint,
                        std::vector<int32_t>& FaceData, int32_t& NextData, float x1, float z1,
                        float x2, float z2, float Width) {
    AddToData(Plane::Top, Points, NextPoint, FaceData, NextData, x1, z1, x2, z2, Width);
}

}  // namespace modDrawLine
