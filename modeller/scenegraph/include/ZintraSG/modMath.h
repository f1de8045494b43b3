#pragma once

namespace ZintraSG::modMath {

// Arc cosine in radians with a tolerance of 0.00001 at both ends (0 and the
// Single 3.141593); 0 for |x| above 1 and for NaN. Never raises.
double ArcCos(double x);

}  // namespace ZintraSG::modMath
