#include "rm/Texture.h"

#include <com/MessageText.h>

#include "rm/Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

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
        const int sw = src.width(), sh = src.height();
        for (int y = 0; y < h; ++y) {
            auto* out = reinterpret_cast<QRgb*>(dst.scanLine(y));
            const QRgb* rows[2] = {
                reinterpret_cast<const QRgb*>(src.constScanLine(std::min(sh - 1, 2 * y))),
                reinterpret_cast<const QRgb*>(src.constScanLine(std::min(sh - 1, 2 * y + 1)))};
            for (int x = 0; x < w; ++x) {
                unsigned sum[4] = {0, 0, 0, 0}, n = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        QRgb p = rows[dy][std::min(sw - 1, 2 * x + dx)];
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

namespace {
// Files made on Windows name textures with backslashes.
QString NativeName(const std::string& fileName) {
    QString name = QString::fromStdString(fileName);
    name.replace('\\', '/');
    while (name.contains("//")) name.replace("//", "/");
    return name;
}

QString FindIn(const QString& name, const std::vector<std::string>& folders) {
    if (QFileInfo(name).isAbsolute()) return QFileInfo(name).isFile() ? name : QString();
    for (const auto& dir : folders) {
        QString candidate = QString::fromStdString(dir) + "/" + name;
        if (QFileInfo(candidate).isFile()) return candidate;
    }
    return {};
}

// The file at path, or the one in its folder whose name differs only in
// letter case (model files come from systems that ignore it); "" when none.
QString Existing(const QString& path) {
    const QFileInfo info(path);
    if (info.isFile()) return path;
    const QString leaf = info.fileName();
    if (leaf.isEmpty() || leaf.contains(QRegularExpression("[*?\\[\\]]"))) return {};
    const QDir folder = info.dir();
    const QStringList found = folder.entryList({leaf}, QDir::Files);
    return found.isEmpty() ? QString() : folder.filePath(found.front());
}

// A name a model file gives: the name itself (absolute, or in each folder),
// then its last part in each folder, letter case ignored; model files often
// name a folder of their maker's disk.
QString FindNamedByModel(const QString& name, const std::vector<std::string>& folders) {
    if (QFileInfo(name).isAbsolute()) {
        if (QString found = Existing(name); !found.isEmpty()) return found;
    } else {
        for (const auto& dir : folders)
            if (QString found = Existing(QString::fromStdString(dir) + "/" + name);
                !found.isEmpty())
                return found;
    }
    const QString leaf = QFileInfo(name).fileName();
    if (leaf == name) return {};
    for (const auto& dir : folders)
        if (QString found = Existing(QString::fromStdString(dir) + "/" + leaf); !found.isEmpty())
            return found;
    return {};
}

com::Ref<Texture> Read(const QString& found, const std::string& fileName) {
    if (found.isEmpty())
        Fail(err::FileNotFound, "Texture file not found: " + com::DisplayPath(fileName));
    QImageReader reader(found);
    QImage image = reader.read();
    if (image.isNull())
        Fail(err::BadFile, "Cannot read texture " + com::DisplayPath(fileName) + ": " +
                               reader.errorString().toStdString());
    auto t = com::New<Texture>(image);
    t->SetName(fileName);
    return t;
}
}  // namespace

com::Ref<Texture> Texture::Load(const std::string& fileName,
                                const std::vector<std::string>& searchPaths) {
    QString name = NativeName(fileName);
    return Read(QFileInfo(name).isFile() ? name : FindIn(name, searchPaths), fileName);
}

com::Ref<Texture> Texture::LoadFromFolders(const std::string& fileName,
                                           const std::vector<std::string>& folders) {
    return Read(FindNamedByModel(NativeName(fileName), folders), fileName);
}

}  // namespace rm
