// Stand-in of the shift plug-in: every point moves by singles 0 to 2.
#include "StandIn.h"

STAND_IN_ENTRY("ShiftSix",
               [](ZintraSG::ZGXVector& p, const ZintraSG::ZGXVector&, const std::vector<float>& s) {
                   p = {p.x + s.at(0), p.Y + s.at(1), p.Z + s.at(2)};
               })
