/*
 * Describes a picture as a 32-bit DirectDraw surface and wraps its pixels in a texture, and
 * separately applies a palette to a bitmap.
 */
#include "meshedit/modPictureSurface.h"

#include <util/ErrorTrap.h>

namespace meshedit::modGenerallyUseful {
namespace {

constexpr const char* kSource = "modGenerallyUseful";

}  // namespace

// A null picture raises before Description is touched, but a failed conversion raises after it has
// been filled, with Surface still unassigned.
void CreateSurfaceFromPicture(const QImage& Picture, bool Alpha, DDSurfaceDesc2& Description,
                              com::Ref<rm::Texture>& Surface) {
    util::Trapped(kSource, [&] {
        if (Picture.isNull()) com::Raise(com::err::ObjectVariableNotSet, kSource);
        Description = {};
        Description.dwSize = sizeof(DDSurfaceDesc2);
        Description.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
        Description.dwHeight = static_cast<uint32_t>(Picture.height());
        Description.dwWidth = static_cast<uint32_t>(Picture.width());
        Description.dwAlphaBitDepth = 8;
        auto& format = Description.ddpfPixelFormat;
        format.dwSize = sizeof(DDPixelFormat);
        format.dwFlags = DDPF_RGB | (Alpha ? DDPF_ALPHAPIXELS : 0u);
        format.dwFourCC = 0;
        format.dwRGBBitCount = 32;
        // The masks match the 0xAARRGGBB pixels of both QImage formats used below. The alpha mask
        // is set either way; only DDPF_ALPHAPIXELS tells whether alpha counts.
        format.dwRBitMask = 0x00FF0000u;
        format.dwGBitMask = 0x0000FF00u;
        format.dwBBitMask = 0x000000FFu;
        format.dwRGBAlphaBitMask = 0xFF000000u;
        Description.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;

        QImage pixels =
            Picture.convertToFormat(Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (pixels.isNull()) com::Raise(com::err::OutOfMemory, kSource);
        Surface = com::New<rm::Texture>(pixels);
    });
}

QImage CreatePictureFromBitmap(const QImage& Bitmap, const QList<QRgb>& Palette) {
    return util::Trapped(kSource, [&] {
        QImage picture = Bitmap;
        // Only an 8-bit indexed image takes the palette; others are returned as they came. QImage
        // detaches on the change, so Bitmap keeps its own colours.
        if (!picture.isNull() && !Palette.isEmpty() && picture.format() == QImage::Format_Indexed8)
            picture.setColorTable(Palette);
        return picture;
    });
}

}  // namespace meshedit::modGenerallyUseful
