// A 24-bit BMP file stored top down (a negative height in its header), as
// some painting programs write it; Qt itself only writes bottom-up files.
#pragma once

#include <QImage>

#include <cstdint>
#include <string>

namespace ZintraSG::testing {

inline std::string TopDownBmp(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width(), h = rgb.height();
    const uint32_t stride = (uint32_t(w) * 3 + 3) / 4 * 4, data = stride * uint32_t(h);
    std::string file(54 + data, '\0');
    auto put = [&](size_t at, uint32_t value, int bytes) {
        for (int k = 0; k < bytes; ++k) file[at + size_t(k)] = char((value >> (8 * k)) & 255);
    };
    file[0] = 'B', file[1] = 'M';
    put(2, uint32_t(file.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, uint32_t(w), 4);
    put(22, uint32_t(-h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, data, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = rgb.pixel(x, y);
            const size_t at = 54 + size_t(y) * stride + size_t(x) * 3;
            file[at] = char(qBlue(c)), file[at + 1] = char(qGreen(c)), file[at + 2] = char(qRed(c));
        }
    return file;
}

}  // namespace ZintraSG::testing
