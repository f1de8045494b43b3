// A texture: an image in memory, named so that materials and meshes can
// refer to it, with optional mip-map levels.
#pragma once

#include "rm/Object.h"

#include <QImage>

#include <string>
#include <vector>

namespace rm {

class Texture : public Object {
public:
    // The image is kept as 32-bit (ARGB32, or RGB32 when it has no alpha).
    explicit Texture(const QImage& image = {});

    const QImage& GetImage() const { return image_; }
    void SetImage(const QImage& image);
    int32_t GetWidth() const { return image_.width(); }
    int32_t GetHeight() const { return image_.height(); }

    // Builds the chain of half-size levels down to 1x1 (box filter); level 0
    // is the image itself. Flags are accepted and not used.
    void GenerateMIPMap(int32_t flags = 0);
    // Levels made by GenerateMIPMap; empty until then, and after SetImage.
    const std::vector<QImage>& GetMipMaps() const { return mipmaps_; }

    // Reads an image file with Qt's image readers. A relative name is looked
    // for as given, then in each search path in turn. Raises
    // err::FileNotFound when no file is found, err::BadFile when the file is
    // not an image. The texture's name is the file name as given.
    static com::Ref<Texture> Load(const std::string& fileName,
                                  const std::vector<std::string>& searchPaths);
    // As Load, for a name a model file gives: a relative name is looked for
    // in folders alone, in order (never in the current folder unless folders
    // name it), then its last part; letter case is ignored.
    static com::Ref<Texture> LoadFromFolders(const std::string& fileName,
                                             const std::vector<std::string>& folders);

private:
    QImage image_;
    std::vector<QImage> mipmaps_;
};

}  // namespace rm
