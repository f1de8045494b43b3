// Reading texture pictures with bounds, and the converter for the types
// that are not read here.
#pragma once

#include <QImage>

#include <string>

namespace ZintraSG::modTexture::files {

// The text after the last "." of the path's file name, upper-cased ("" when
// there is none).
std::string UpperExtension(const std::string& path);

// Decodes a BMP, JPEG, GIF or PNG file (told by its content). A null image
// for any other content, for a file that is cut short, and for one whose
// header claims, or whose decoded picture has, more pixels than a picture
// of that file size can hold or than a texture may have.
QImage ReadPicture(const std::string& path);
// The size ReadPicture would decode (a GIF's logical screen, not its first
// frame), from the header; invalid where it would give a null image before
// decoding.
QSize ReadPictureSize(const std::string& path);

}  // namespace ZintraSG::modTexture::files
