#include "ZintraSG/modTexture.h"

#include "ZintraSG/ZintraSceneGraph.h"
#include "ZintraSG/ZintraTexture2.h"
#include "modTextureFiles.h"

#include <com/Error.h>
#include <win/Files.h>

#include <array>
#include <cmath>
#include <future>
#include <sstream>
#include <unordered_set>

namespace ZintraSG::modTexture {

namespace {

const std::string kTextureSource = "modTexture";

// Pictures of every type are mixed in one format; alpha a texture picture
// may have of its own is dropped. Taken by value, so that a picture handed
// over is gone once drawn and one of the format and side is not copied.
QImage ToSide(QImage picture, int32_t side) {
    picture = std::move(picture).convertToFormat(QImage::Format_RGB32);
    return picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A channel of a pixel word as a fraction: the byte divided by 255.
float Channel(uint32_t word, int shift) {
    static const auto fractions = [] {
        std::array<float, 256> f;
        for (int i = 0; i < 256; ++i) f[size_t(i)] = float(i) / 255.0f;
        return f;
    }();
    return fractions[(word >> shift) & 255];
}

// A fraction back to its byte, rounded to the nearest; outside 0 to 1 (an
// overlay weight beyond them) clamped.
uint32_t Byte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return uint32_t(v * 255.0f + 0.5f);
}

// The alpha byte a translucency map's square gives each pixel: the mean of
// its channels. A byte a pixel, where the square has four.
QImage AlphaBytes(const QImage& layer) {
    QImage bytes(layer.size(), QImage::Format_Alpha8);
    for (int32_t y = 0; y < layer.height(); ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(layer.constScanLine(y));
        uchar* out = bytes.scanLine(y);
        for (int32_t x = 0; x < layer.width(); ++x)
            out[x] = uchar(Byte((Channel(in[x], 16) + Channel(in[x], 8) + Channel(in[x], 0)) / 3));
    }
    return bytes;
}

// The file name after the last folder separator: stored names carry "\" as
// well as "/".
std::string Leaf(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Calls attempt on the name as given, then on its file name in each folder of
// searchPath and in the current folder, until one returns true.
template <class Attempt>
bool TryCandidates(const std::string& searchPath, const std::string& fileName, Attempt attempt) {
    if (attempt(fileName)) return true;
    const std::string leafName = Leaf(fileName);
    // The name keeps its extension as written: file names are case-sensitive here.
    const std::string leaf = win::BaseNameOf(leafName) + "." + win::ExtensionOf(leafName);
    // The path only grows, with repeats: a folder that failed once fails
    // again, so each is tried once.
    std::unordered_set<std::string> tried;
    std::stringstream entries(searchPath);
    for (std::string entry; std::getline(entries, entry, ';');) {
        const std::string candidate = win::JoinPath(entry, leaf);
        if (!tried.insert(candidate).second) continue;
        if (attempt(candidate)) return true;
    }
    return attempt(leaf);
}

bool DecodedHere(const std::string& fileName, bool isAlphaMap) {
    const std::string upper = files::UpperExtension(fileName);
    // PNG reads here alike, bar the alpha extraction of a translucency map.
    return upper == "BMP" || upper == "JPG" || upper == "GIF" || (upper == "PNG" && !isAlphaMap);
}

}  // namespace

QImage LoadTexturePicture(const std::string& searchPath, const std::string& fileName,
                          bool isAlphaMap, std::string& foundFile, bool invertTranslucencyLayers) {
    if (fileName.empty()) return {};
    const bool direct = DecodedHere(fileName, isAlphaMap);
    if (!direct && win::BaseNameOf(Leaf(fileName)).empty()) return {};

    QImage image;
    TryCandidates(searchPath, fileName, [&](const std::string& candidate) {
        foundFile = candidate;
        const std::string file = win::FindFileAnyCase(candidate);
        if (file.empty()) return false;
        foundFile = file;
        image = direct ? files::ReadPicture(file)
                       : ConvertAndLoadPicture(file, isAlphaMap, invertTranslucencyLayers);
        return !image.isNull();
    });
    return image;
}

QSize TexturePictureSize(const std::string& searchPath, const std::string& fileName,
                         std::string& foundFile) {
    if (fileName.empty() || !DecodedHere(fileName, false)) return {};
    QSize size;
    TryCandidates(searchPath, fileName, [&](const std::string& candidate) {
        const std::string file = win::FindFileAnyCase(candidate);
        if (file.empty()) return false;
        size = files::ReadPictureSize(file);
        if (!size.isValid()) return false;
        foundFile = file;
        return true;
    });
    return size;
}

int32_t TextureSide(int32_t width, int32_t height) {
    int32_t s = std::max(width, height);
    if (s <= 1) return 1;
    int32_t side = kMaxTextureSide;
    if (s < kMaxTextureSide) {
        float k = float(std::log(double(s)) / std::log(2.0));
        float whole = std::floor(k);
        int32_t exponent = int32_t(whole) + (std::fabs(k - whole) >= 0.0001f ? 1 : 0);
        side = int32_t(1) << exponent;
    }
    // A picture of extreme shape (a strip of a few bytes) would otherwise
    // make a square of millions of pixels out of a few thousand.
    const double bound = std::max(
        double(kBoundedSide), std::sqrt(16.0 * double(std::max(width, 1)) * std::max(height, 1)));
    while (side > kBoundedSide && side > bound) side /= 2;
    return side;
}

com::Ref<ZintraTexture2> CreateCompositeTexture(ZintraSceneGraph& sceneGraph,
                                                const std::string& searchPath,
                                                const std::string& textureFile,
                                                const std::string& overlayFile, float overlayWeight,
                                                const std::string& bumpMapFile,
                                                const std::string& alphaMapFile, int32_t& width,
                                                int32_t& height, bool invertTranslucencyLayers) {
    return com::WithSource(kTextureSource, [&]() -> com::Ref<ZintraTexture2> {
        // Decoding is most of the work: the files are read side by side.
        auto load = [&](const std::string& file, bool isAlphaMap) {
            return std::async(file.empty() ? std::launch::deferred : std::launch::async,
                              [&searchPath, &file, isAlphaMap, invertTranslucencyLayers] {
                                  std::string tried;
                                  return LoadTexturePicture(searchPath, file, isAlphaMap, tried,
                                                            invertTranslucencyLayers);
                              });
        };
        auto texturePicture = load(textureFile, false), overlayPicture = load(overlayFile, false),
             bumpPicture = load(bumpMapFile, false), alphaPicture = load(alphaMapFile, true);
        QImage texture = texturePicture.get(), overlay = overlayPicture.get(),
               bump = bumpPicture.get(), alpha = alphaPicture.get();

        const QImage* reference = nullptr;
        for (const QImage* p : {&texture, &overlay, &bump, &alpha})
            if (!p->isNull()) {
                reference = p;
                break;
            }
        if (!texture.isNull()) {
            width = texture.width();
            height = texture.height();
        }
        if (!reference) return com::Nothing;

        const int32_t side = TextureSide(reference->width(), reference->height());
        // Every square is large at the largest side: each picture goes once
        // drawn, and the translucency map, drawn first, is kept as the byte
        // it gives each pixel.
        QImage alphaSide = alpha.isNull() ? QImage() : AlphaBytes(ToSide(std::move(alpha), side));
        QImage main;
        if (texture.isNull()) {
            main = QImage(side, side, QImage::Format_ARGB32);
            main.fill(0xFFFFFFFFu);
        } else {
            main = ToSide(std::move(texture), side).convertToFormat(QImage::Format_ARGB32);
        }
        QImage over = overlay.isNull() ? QImage() : ToSide(std::move(overlay), side);
        QImage bumpSide = bump.isNull() ? QImage() : ToSide(std::move(bump), side);

        if (!over.isNull() || !bumpSide.isNull() || !alphaSide.isNull()) {
            const float w = overlayWeight;
            auto row = [](const QImage& layer, int32_t y) {
                return layer.isNull() ? nullptr
                                      : reinterpret_cast<const uint32_t*>(layer.constScanLine(y));
            };
            for (int32_t y = 0; y < side; ++y) {
                auto* m = reinterpret_cast<uint32_t*>(main.scanLine(y));
                const uint32_t *o = row(over, y), *bm = row(bumpSide, y);
                const uchar* t = alphaSide.isNull() ? nullptr : alphaSide.constScanLine(y);
                for (int32_t x = 0; x < side; ++x) {
                    const uint32_t word = m[x];
                    float r = Channel(word, 16), g = Channel(word, 8), b = Channel(word, 0);
                    if (o) {
                        r = (1 - w) * r + w * Channel(o[x], 16);
                        g = (1 - w) * g + w * Channel(o[x], 8);
                        b = (1 - w) * b + w * Channel(o[x], 0);
                    }
                    if (bm) {
                        r = Channel(bm[x], 16) * 0.5f + r * 0.5f;
                        g = Channel(bm[x], 8) * 0.5f + g * 0.5f;
                        b = Channel(bm[x], 0) * 0.5f + b * 0.5f;
                    }
                    const uint32_t a = t ? t[x] : 255;
                    m[x] = a << 24 | Byte(r) << 16 | Byte(g) << 8 | Byte(b);
                }
            }
        }
        // The layers are mixed in: gone before the mip maps are made.
        over = bumpSide = alphaSide = QImage();
        auto result = sceneGraph.CreateTextureFromSurface(main);
        result->GenerateMIPMap(0);
        return result;
    });
}

}  // namespace ZintraSG::modTexture
