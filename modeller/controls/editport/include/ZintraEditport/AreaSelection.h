// Which faces or points of a mesh an area selection takes: those inside the
// view's frustum cut down to the dragged screen rectangle. Kept apart from
// the control so that it works on plain copies of a mesh's geometry and
// can be checked without a view.
#pragma once

#include <ZintraSG/ZGXTypes.h>

#include <array>
#include <cstdint>
#include <vector>

namespace ZintraEditport {

// A closed convex volume given by its eight corners: 0 to 3 the rectangle's
// corners top-left, top-right, bottom-right, bottom-left at the front, 4 to
// 7 the same corners at the back.
class AreaVolume {
public:
    explicit AreaVolume(const std::array<ZintraSG::ZGXVector, 8>& corners);
    // Inside or on the boundary. A flat volume (a rectangle without width
    // or height) holds nothing.
    bool Contains(const ZintraSG::ZGXVector& p) const;
    bool Empty() const { return empty_; }

private:
    struct Plane {
        double n[3];  // towards the inside
        double d;     // n . p + d >= 0 inside
    };
    std::array<Plane, 6> planes_{};
    bool empty_ = false;
};

// The elements of one mesh inside the volume. points are in the volume's
// coordinates; faceData holds per face a corner count n and n (point,
// normal) index pairs, ended by a count of 0. A face whose normal does not
// point against viewDirection (edge-on included) is passed over when
// frontOnly is set.
// Faces: by their centre (the mean of their corners), in face order.
// Points: those of the kept faces, each once, in the order the faces (in
// order, corners in face order) first reach them.
std::vector<int32_t> AreaSelectElements(const AreaVolume& volume,
                                        const std::vector<ZintraSG::ZGXVector>& points,
                                        const std::vector<int32_t>& faceData,
                                        const ZintraSG::ZGXVector& viewDirection, bool selectPoints,
                                        bool frontOnly);

}  // namespace ZintraEditport
