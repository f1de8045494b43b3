#include "meshedit/modEdge.h"

namespace modEdge {

void GetEdgeEndPoints(meshedit::Face& Face, int32_t Position, ZGXVector (&EndPoints)[2]) {
    meshedit::Step("modEdge", [&] {
        ZGXVector normal;
        Face.GetPoint(Position, EndPoints[0], normal);
        const int32_t next = Position >= Face.GetPointCount() - 1 ? 0 : Position + 1;
        Face.GetPoint(next, EndPoints[1], normal);
    });
}

}  // namespace modEdge
