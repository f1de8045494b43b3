#include "meshedit/modFace.h"

#include "meshedit/modVector.h"

#include <ZintraSG/modMath.h>

#include <cmath>

namespace modFace {

namespace {

const std::string kSource = "modFace";

template <class T>
void Corner(std::span<const T> list, int32_t index, std::span<T> corner) {
    if (list.empty() || corner.size() < 3 || index < 0 || size_t(index) >= list.size())
        com::Raise(com::err::SubscriptOutOfRange, kSource);
    const size_t i = size_t(index), last = list.size() - 1;
    corner[0] = list[i == 0 ? last : i - 1];
    corner[1] = list[i];
    corner[2] = list[i == last ? 0 : i + 1];
}

}  // namespace

void GetCornerPoints(std::span<const ZGXVector> Points, int32_t Index,
                     std::span<ZGXVector> Corner) {
    meshedit::Step(kSource, [&] { modFace::Corner(Points, Index, Corner); });
}

void GetCornerIndices(std::span<const int32_t> List, int32_t Index, std::span<int32_t> Corner) {
    meshedit::Step(kSource, [&] { modFace::Corner(List, Index, Corner); });
}

float GetCornerAngle(meshedit::SceneGraph& SceneGraph, std::span<const ZGXVector> Points) {
    return meshedit::Step(kSource, [&] {
        if (Points.size() < 3) com::Raise(com::err::SubscriptOutOfRange, kSource);
        auto a = meshedit::Sub(Points[2], Points[1]);
        auto b = meshedit::Sub(Points[0], Points[1]);
        SceneGraph.VectorNormalize(a);
        SceneGraph.VectorNormalize(b);
        return float(ZintraSG::modMath::ArcCos(double(SceneGraph.VectorDotProduct(a, b))));
    });
}

bool IsPointInPolygon(meshedit::SceneGraph& SceneGraph, std::span<const ZGXVector> Points,
                      const ZGXVector& Point, bool ExcludeCorners) {
    return meshedit::Step(kSource, [&] {
        if (ExcludeCorners) {
            if (Points.size() < 3) com::Raise(com::err::SubscriptOutOfRange, kSource);
            for (size_t i = 0; i < 3; ++i)
                if (modVector::VectorEquals(Point, Points[i])) return false;
        }
        float sum = 0;
        ZGXVector corner[3];
        for (size_t i = 0; i < Points.size(); ++i) {
            GetCornerPoints(Points, int32_t(i), corner);
            const ZGXVector triangle[3] = {corner[1], Point, corner[2]};
            sum += GetCornerAngle(SceneGraph, triangle);
        }
        return std::fabs(double(sum) - double(meshedit::kTwoPi)) <= double(1000 * 0.0001f);
    });
}

}  // namespace modFace
