// Composite textures: a texture image with an overlay mixed over it by a
// weight, a bump map averaged into it and a translucency map as its alpha,
// and the image files they come from.
//
// BMP, JPG and GIF files (and PNG files that are not translucency maps) are
// decoded here; the other raster types go through the converter
// (System/ImageMagick/convert below the program's folder, else convert from
// PATH), which writes a bitmap that is loaded and deleted. Without a
// converter those types simply do not load.
//
// invertTranslucencyLayers is the program's setting "InvertTranslucencyLayers"
// = 1: a TGA or PNG translucency map then gives its alpha inverted (opaque
// black) instead of as it is (opaque white).
#pragma once

#include <ZintraSG/SGForward.h>

#include <com/Ref.h>

#include <QImage>

#include <string>

namespace ZintraSG::modTexture {

// The largest picture decoded for a texture: its longest side, and its
// pixels.
inline constexpr int32_t kMaxPictureSide = 16384;
inline constexpr int64_t kMaxPicturePixels = int64_t(64) << 20;

// The largest side of a texture: the largest power of two whose square has
// no more pixels than a picture may. Textures are square, so a long thin
// picture would otherwise make one of kMaxPictureSide squared.
inline constexpr int32_t kMaxTextureSide = [] {
    int32_t side = 1;
    while (int64_t(2 * side) * (2 * side) <= kMaxPicturePixels) side *= 2;
    return side;
}();

// The side up to which a square is never bounded by its picture's pixels;
// beyond it a square holds at most 16 times the pixels of its picture.
inline constexpr int32_t kBoundedSide = 2048;

// Loads an image file, trying in turn the name as given, the file's name in
// each folder of searchPath (";"-separated) and in the current folder;
// foundFile is set to each path tried, so it names the one that loaded (the
// last one tried after a failure). A null image when none loads; an empty
// name, or an empty name part of a type that needs conversion (".", ".tga"),
// gives up at once and leaves foundFile alone.
QImage LoadTexturePicture(const std::string& searchPath, const std::string& fileName,
                          bool isAlphaMap, std::string& foundFile,
                          bool invertTranslucencyLayers = false);

// The pixel size of the first picture that LoadTexturePicture would find, read
// from its header alone, for the types decoded here (BMP, JPG, GIF, PNG);
// foundFile names that file. An invalid size for the other types (no
// converter runs) and when no such picture is found.
QSize TexturePictureSize(const std::string& searchPath, const std::string& fileName,
                         std::string& foundFile);

// Converts the file through the converter and loads the result: for a TGA or
// PNG translucency map a picture 256 pixels wide whose grey is its alpha,
// otherwise the image itself. Only raster types known by their extension are
// handed over; a null image for any other file and when conversion fails.
QImage ConvertAndLoadPicture(const std::string& fileName, bool isAlphaMap,
                             bool invertTranslucencyLayers = false);

// Writes a copy of the image in the format of newExtension ("jpg") beside it,
// under its name with that extension in place of its own. The copy replaces
// an existing file of that name only once it is complete; false, with
// nothing deleted, when the conversion fails.
bool ConvertImageFile(const std::string& fileName, const std::string& newExtension);

// Loads each named file (empty names are skipped), scales every picture to
// the square of TextureSide of the first loaded picture, mixes them into
// one image and makes a texture of it through sceneGraph, with its mip
// maps. width and height receive the texture file's own pixel size when
// that file loads. Nothing when no file loads. Errors leave with the source
// "modTexture".
com::Ref<ZintraTexture2> CreateCompositeTexture(
    ZintraSceneGraph& sceneGraph, const std::string& searchPath, const std::string& textureFile,
    const std::string& overlayFile, float overlayWeight, const std::string& bumpMapFile,
    const std::string& alphaMapFile, int32_t& width, int32_t& height,
    bool invertTranslucencyLayers = false);

// The side of the square texture for a picture of that size: the smallest
// power of two not below its longer side, at most kMaxTextureSide (a longer
// picture is stretched down into it, as every picture is stretched to the
// side). For a picture of extreme shape the side is also at most the largest
// power of two not above max(kBoundedSide, sqrt(16 x its pixels)): a strip of
// 16,384 x 1 makes a square of 2,048, not one of 8,192.
int32_t TextureSide(int32_t width, int32_t height);

}  // namespace ZintraSG::modTexture
