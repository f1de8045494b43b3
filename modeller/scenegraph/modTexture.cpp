#include "ZintraSG/modTexture.h"

#include "ZintraSG/ZintraSceneGraph.h"
#include "ZintraSG/ZintraTexture2.h"

#include <com/Error.h>
#include <rm/Math.h>
#include <win/Files.h>

#include <cmath>
#include <sstream>

namespace ZintraSG::modTexture {

namespace {

const std::string kTextureSource = "modTexture";

QImage TryLoad(const std::string& path) {
    if (path.empty() || !win::FileExists(path)) return {};
    QImage image;
    image.load(QString::fromStdString(path));
    return image;
}

QImage ToSide(const QImage& picture, int32_t side) {
    return picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

float Channel(uint32_t word, int shift) {
    return float((word >> shift) & 255) / 255.0f;
}

}  // namespace

QImage LoadTexturePicture(const std::string& searchPath, const std::string& fileName) {
    if (fileName.empty()) return {};
    if (QImage image = TryLoad(fileName); !image.isNull()) return image;
    std::string name = win::FileNameOf(fileName);
    std::stringstream entries(searchPath);
    for (std::string entry; std::getline(entries, entry, ';');) {
        if (entry.empty()) continue;
        if (QImage image = TryLoad(win::JoinPath(entry, name)); !image.isNull()) return image;
    }
    return TryLoad(name);
}

int32_t TextureSide(int32_t width, int32_t height) {
    int32_t s = std::max(width, height);
    if (s <= 1) return 1;
    float k = float(std::log(double(s)) / std::log(2.0));
    float whole = std::floor(k);
    int32_t exponent = int32_t(whole) + (std::fabs(k - whole) >= 0.0001f ? 1 : 0);
    return int32_t(1) << exponent;
}

com::Ref<ZintraTexture2> CreateCompositeTexture(
    ZintraSceneGraph& sceneGraph, const std::string& searchPath, const std::string& textureFile,
    const std::string& overlayFile, float overlayWeight, const std::string& bumpMapFile,
    const std::string& alphaMapFile, int32_t& width, int32_t& height) {
    return com::WithSource(kTextureSource, [&]() -> com::Ref<ZintraTexture2> {
        QImage texture = LoadTexturePicture(searchPath, textureFile);
        QImage overlay = LoadTexturePicture(searchPath, overlayFile);
        QImage bump = LoadTexturePicture(searchPath, bumpMapFile);
        QImage alpha = LoadTexturePicture(searchPath, alphaMapFile);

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

        int32_t side = TextureSide(reference->width(), reference->height());
        QImage main;
        if (texture.isNull()) {
            main = QImage(side, side, QImage::Format_ARGB32);
            main.fill(0xFFFFFFFFu);
        } else {
            main = ToSide(texture, side);
        }
        QImage over = overlay.isNull() ? QImage() : ToSide(overlay, side);
        QImage bumpSide = bump.isNull() ? QImage() : ToSide(bump, side);
        QImage alphaSide = alpha.isNull() ? QImage() : ToSide(alpha, side);

        if (!over.isNull() || !bumpSide.isNull() || !alphaSide.isNull()) {
            const float w = overlayWeight;
            for (int32_t y = 0; y < side; ++y) {
                auto* m = reinterpret_cast<uint32_t*>(main.scanLine(y));
                for (int32_t x = 0; x < side; ++x) {
                    uint32_t word = m[x];
                    float r = Channel(word, 16), g = Channel(word, 8), b = Channel(word, 0);
                    float a = 1;
                    if (!over.isNull()) {
                        uint32_t o = reinterpret_cast<const uint32_t*>(over.constScanLine(y))[x];
                        r = (1 - w) * r + w * Channel(o, 16);
                        g = (1 - w) * g + w * Channel(o, 8);
                        b = (1 - w) * b + w * Channel(o, 0);
                    }
                    if (!bumpSide.isNull()) {
                        uint32_t o =
                            reinterpret_cast<const uint32_t*>(bumpSide.constScanLine(y))[x];
                        r = Channel(o, 16) * 0.5f + r * 0.5f;
                        g = Channel(o, 8) * 0.5f + g * 0.5f;
                        b = Channel(o, 0) * 0.5f + b * 0.5f;
                    }
                    if (!alphaSide.isNull()) {
                        uint32_t o =
                            reinterpret_cast<const uint32_t*>(alphaSide.constScanLine(y))[x];
                        a = (Channel(o, 16) + Channel(o, 8) + Channel(o, 0)) / 3;
                    }
                    m[x] = rm::CreateColorRGBA(r, g, b, a);
                }
            }
        }
        auto result = sceneGraph.CreateTextureFromSurface(main);
        result->GenerateMIPMap(0);
        return result;
    });
}

}  // namespace ZintraSG::modTexture
