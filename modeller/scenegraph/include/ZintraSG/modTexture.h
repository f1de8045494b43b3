// Composite textures: a texture image with an overlay mixed over it by a
// weight, a bump map averaged into it and a translucency map as its alpha.
#pragma once

#include <ZintraSG/SGForward.h>

#include <com/Ref.h>

#include <QImage>

#include <string>

namespace ZintraSG::modTexture {

// Loads an image file: the name as given, then the file's name in each
// folder of searchPath (";"-separated) in turn, then in the current folder.
// A null image when none loads.
QImage LoadTexturePicture(const std::string& searchPath, const std::string& fileName);

// Loads each named file (empty names are skipped), scales every picture to
// the smallest square power of two that holds the first loaded picture,
// mixes them into one image and makes a texture of it through sceneGraph,
// with its mip maps. width and height receive the texture file's own pixel
// size when that file loads. Nothing when no file loads. Errors leave with
// the source "modTexture".
com::Ref<ZintraTexture2> CreateCompositeTexture(
    ZintraSceneGraph& sceneGraph, const std::string& searchPath, const std::string& textureFile,
    const std::string& overlayFile, float overlayWeight, const std::string& bumpMapFile,
    const std::string& alphaMapFile, int32_t& width, int32_t& height);

// The side of the square texture for a picture of that size.
int32_t TextureSide(int32_t width, int32_t height);

}  // namespace ZintraSG::modTexture
