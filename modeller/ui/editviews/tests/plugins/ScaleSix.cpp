// Stand-in of the scale plug-in: type 0 scales every point about the
// object's box centre by singles 1 to 3.
#include "StandIn.h"

STAND_IN_ENTRY("ScaleSix", [](ZintraSG::ZGXVector& p, const ZintraSG::ZGXVector& c,
                              const std::vector<float>& s) {
    p = {(p.x - c.x) * s.at(1) + c.x, (p.Y - c.Y) * s.at(2) + c.Y, (p.Z - c.Z) * s.at(3) + c.Z};
})
