// Form layouts are given in twips; the dialogs place their controls in pixels.
#pragma once

#include <QRect>

#include <cmath>

namespace shell {

inline int Px(int twips) {
    return static_cast<int>(std::lround(twips / 15.0));
}
inline QRect At(int left, int top, int width, int height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

}  // namespace shell
