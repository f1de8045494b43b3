// Pictures and texture surfaces for the recorder's motion-blur averaging and
// picture copying. A picture is an image in memory and a texture surface is
// an engine texture over a 32-bit image; both sizes are in pixels already,
// so no window is needed to convert units.
#pragma once

#include <com/Ref.h>
#include <rm/Texture.h>

#include <QImage>
#include <QList>

#include <cstdint>

namespace meshedit::modGenerallyUseful {

// The surface description the caller keeps with the surface: what it is and
// how its 32-bit pixels are laid out.
struct DDPixelFormat {
    uint32_t dwSize = 0;
    uint32_t dwFlags = 0;
    uint32_t dwFourCC = 0;
    uint32_t dwRGBBitCount = 0;
    uint32_t dwRBitMask = 0;
    uint32_t dwGBitMask = 0;
    uint32_t dwBBitMask = 0;
    uint32_t dwRGBAlphaBitMask = 0;
};
struct DDSCaps2 {
    uint32_t dwCaps = 0;
};
struct DDSurfaceDesc2 {
    uint32_t dwSize = 0;
    uint32_t dwFlags = 0;
    uint32_t dwHeight = 0;
    uint32_t dwWidth = 0;
    uint32_t dwAlphaBitDepth = 0;
    DDPixelFormat ddpfPixelFormat;
    DDSCaps2 ddsCaps;
};

inline constexpr uint32_t DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4,
                          DDSD_PIXELFORMAT = 0x1000;
inline constexpr uint32_t DDPF_ALPHAPIXELS = 0x1, DDPF_RGB = 0x40;
inline constexpr uint32_t DDSCAPS_TEXTURE = 0x1000, DDSCAPS_SYSTEMMEMORY = 0x800;

// Fills Description for a 32-bit texture surface of the picture's size and
// makes Surface with a copy of the picture's pixels. With Alpha the surface
// keeps the picture's alpha; without it every pixel is opaque and the
// colour bytes are copied unchanged. A picture that is Nothing (a null
// image) raises Object variable not set (91).
void CreateSurfaceFromPicture(const QImage& Picture, bool Alpha, DDSurfaceDesc2& Description,
                              com::Ref<rm::Texture>& Surface);

// A picture over a bitmap: a palette (empty for none) becomes the colour
// table of an indexed bitmap and is ignored otherwise. A null bitmap gives
// no picture (a null image).
QImage CreatePictureFromBitmap(const QImage& Bitmap, const QList<QRgb>& Palette);

}  // namespace meshedit::modGenerallyUseful
