#include "rm/Texture.h"

#include "rm/Errors.h"

#include <QFileInfo>
#include <QImageReader>

namespace rm {

namespace {
QImage Normalised(const QImage& image) {
    if (image.isNull()) return image;
    QImage::Format want = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    return image.format() == want ? image : image.convertToFormat(want);
}
}  // namespace

Texture::Texture(const QImage& image) : image_(Normalised(image)) {}

void Texture::SetImage(const QImage& image) {
    image_ = Normalised(image);
    mipmaps_.clear();
}

void Texture::GenerateMIPMap(int32_t) {
    mipmaps_.clear();
    if (image_.isNull()) return;
    mipmaps_.push_back(image_);
    while (mipmaps_.back().width() > 1 || mipmaps_.back().height() > 1) {
        const QImage& src = mipmaps_.back();
        int w = std::max(1, src.width() / 2), h = std::max(1, src.height() / 2);
        QImage dst(w, h, src.format());
        for (int y = 0; y < h; ++y) {
            auto* out = reinterpret_cast<QRgb*>(dst.scanLine(y));
            for (int x = 0; x < w; ++x) {
                unsigned sum[4] = {0, 0, 0, 0}, n = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        int sx = std::min(src.width() - 1, 2 * x + dx);
                        int sy = std::min(src.height() - 1, 2 * y + dy);
                        QRgb p = reinterpret_cast<const QRgb*>(src.constScanLine(sy))[sx];
                        sum[0] += qAlpha(p), sum[1] += qRed(p), sum[2] += qGreen(p),
                            sum[3] += qBlue(p);
                        ++n;
                    }
                out[x] = qRgba(sum[1] / n, sum[2] / n, sum[3] / n, sum[0] / n);
            }
        }
        mipmaps_.push_back(std::move(dst));
    }
}

com::Ref<Texture> Texture::Load(const std::string& fileName,
                                const std::vector<std::string>& searchPaths) {
    // Files made on Windows name textures with backslashes.
    QString name = QString::fromStdString(fileName);
    name.replace('\\', '/');
    while (name.contains("//")) name.replace("//", "/");
    QString found;
    if (QFileInfo(name).isFile()) {
        found = name;
    } else if (QFileInfo(name).isRelative()) {
        for (const auto& dir : searchPaths) {
            QString candidate = QString::fromStdString(dir) + "/" + name;
            if (QFileInfo(candidate).isFile()) {
                found = candidate;
                break;
            }
        }
    }
    if (found.isEmpty()) Fail(err::FileNotFound, "Texture file not found: " + fileName);
    QImageReader reader(found);
    QImage image = reader.read();
    if (image.isNull())
        Fail(err::BadFile,
             "Cannot read texture " + fileName + ": " + reader.errorString().toStdString());
    auto t = com::New<Texture>(image);
    t->SetName(fileName);
    return t;
}

}  // namespace rm
