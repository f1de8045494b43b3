/*
 * Takes a bitmap through CreatePictureFromBitmap and CreateSurfaceFromPicture and checks the
 * pixels and the surface description that come out. It covers surfaces with and without alpha, an
 * indexed bitmap coloured by a separate palette, and a picture that is missing, where an error
 * must be raised and the outputs left alone.
 */
#include "GeometrySupport.h"

#include <meshedit/modPictureSurface.h>

namespace {

using namespace geomtest;
using namespace meshedit::modGenerallyUseful;

QImage Sample() {
    QImage image(3, 2, QImage::Format_ARGB32);
    // The half transparent and the fully transparent pixel matter most: multiplying colour by
    // alpha on the way would turn 200, 100, 50 into about 100, 50, 25 and wipe out 1, 2, 3.
    const QRgb pixels[6] = {qRgba(255, 0, 0, 255), qRgba(0, 255, 0, 255),
                            qRgba(0, 0, 255, 255), qRgba(200, 100, 50, 128),
                            qRgba(1, 2, 3, 0),     qRgba(255, 255, 255, 255)};
    // Fills row by row: i = 4 lands at x = 1, y = 1.
    for (int i = 0; i < 6; ++i) image.setPixel(i % 3, i / 3, pixels[i]);
    return image;
}

TEST(PictureSurfaceTest, RoundTripKeepsPixelsAndDescribesSurface) {
    const QImage bitmap = Sample();
    const QImage picture = CreatePictureFromBitmap(bitmap, {});
    for (bool alpha : {true, false}) {
        SCOPED_TRACE(alpha);
        DDSurfaceDesc2 desc;
        com::Ref<rm::Texture> surface;
        CreateSurfaceFromPicture(picture, alpha, desc, surface);
        ASSERT_TRUE(surface);
        EXPECT_EQ(desc.dwSize, sizeof(DDSurfaceDesc2));
        EXPECT_EQ(desc.dwFlags, 0x1007u);
        EXPECT_EQ(desc.dwWidth, 3u);
        EXPECT_EQ(desc.dwHeight, 2u);
        EXPECT_EQ(desc.dwAlphaBitDepth, 8u);
        EXPECT_EQ(desc.ddpfPixelFormat.dwSize, 32u);
        // Only this field of the description depends on the alpha choice; the alpha depth and
        // alpha mask are the same in both rounds.
        EXPECT_EQ(desc.ddpfPixelFormat.dwFlags, alpha ? 0x41u : 0x40u);
        EXPECT_EQ(desc.ddpfPixelFormat.dwFourCC, 0u);
        EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 32u);
        EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, 0x00FF0000u);
        EXPECT_EQ(desc.ddpfPixelFormat.dwGBitMask, 0x0000FF00u);
        EXPECT_EQ(desc.ddpfPixelFormat.dwBBitMask, 0x000000FFu);
        EXPECT_EQ(desc.ddpfPixelFormat.dwRGBAlphaBitMask, 0xFF000000u);
        EXPECT_EQ(desc.ddsCaps.dwCaps, 0x1800u);

        const QImage& out = surface->GetImage();
        ASSERT_EQ(out.size(), bitmap.size());
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const QRgb in = bitmap.pixel(x, y);
                // Without alpha the colour bytes stay as they were (not
                // darkened by the dropped alpha) and every pixel is opaque.
                const QRgb expected = alpha ? in : (in | 0xFF000000u);
                EXPECT_EQ(out.pixel(x, y), expected) << x << "," << y;
            }
    }
}

TEST(PictureSurfaceTest, PaletteColoursAnIndexedBitmap) {
    QImage bitmap(2, 1, QImage::Format_Indexed8);
    // Both entries of the bitmap's own table are black, so red and blue can only come from the
    // palette passed in.
    bitmap.setColorTable({qRgb(0, 0, 0), qRgb(0, 0, 0)});
    bitmap.setPixel(0, 0, 0);
    bitmap.setPixel(1, 0, 1);
    const QImage picture = CreatePictureFromBitmap(bitmap, {qRgb(255, 0, 0), qRgb(0, 0, 255)});
    DDSurfaceDesc2 desc;
    com::Ref<rm::Texture> surface;
    CreateSurfaceFromPicture(picture, false, desc, surface);
    EXPECT_EQ(surface->GetImage().pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(surface->GetImage().pixel(1, 0), qRgb(0, 0, 255));
    // The bitmap handed in is left as it was.
    EXPECT_EQ(bitmap.pixel(0, 0), qRgb(0, 0, 0));
}

TEST(PictureSurfaceTest, MissingPicture) {
    EXPECT_TRUE(CreatePictureFromBitmap(QImage(), {qRgb(1, 2, 3)}).isNull());

    DDSurfaceDesc2 desc;
    // A marker value that shows whether the failing call wrote to the description.
    desc.dwWidth = 77;
    com::Ref<rm::Texture> surface;
    // The handler is global, so it is installed for this one call and reset right after it, before
    // other tests run. The error still reaches the caller when the handler answers ZGXExitSub.
    util::SetGeneralErrorHandler(
        [](const com::Error&, const std::string&, bool) { return int32_t(util::ZGXExitSub); });
    const com::Error e = ErrorOf([&] { CreateSurfaceFromPicture(QImage(), true, desc, surface); });
    util::SetGeneralErrorHandler({});
    EXPECT_EQ(e.Number(), com::err::ObjectVariableNotSet);
    EXPECT_EQ(e.Source(), "modGenerallyUseful");
    EXPECT_FALSE(surface);
    EXPECT_EQ(desc.dwWidth, 77u);
}

}  // namespace
