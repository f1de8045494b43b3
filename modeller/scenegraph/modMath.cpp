#include "ZintraSG/modMath.h"

#include <cmath>

namespace ZintraSG::modMath {

double ArcCos(double x) {
    if (float(std::fabs(x - 1)) <= 0.00001f) return 0;
    if (float(std::fabs(x + 1)) <= 0.00001f) return double(3.141593f);
    double d = 1 - x * x;
    if (!(d > 0)) return 0;  // the square root fails: out of the domain
    return std::atan(-x / std::sqrt(d)) + 2 * std::atan(1.0);
}

}  // namespace ZintraSG::modMath
