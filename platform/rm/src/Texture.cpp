/*
 * Loads image files as textures and builds their mipmaps. Both loaders turn the given name into a
 * path, which Read then opens and decodes, or fails with the name as the caller gave it. Load
 * wants the exact name, while LoadFromFolders also forgives letter case and a foreign folder.
 * Images are kept in one of two 32-bit formats, and GenerateMIPMap relies on that when it reads
 * pixels.
 */
#include "rm/Texture.h"

#include <com/MessageText.h>

#include "rm/Errors.h"

#include <com/Names.h>

#include <QFile>
#include <QImageReader>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace rm {

namespace {
// Both formats store one QRgb per pixel, so scan lines can be cast to QRgb pointers. A null image
// passes through unchanged.
QImage Normalised(const QImage& image) {
    if (image.isNull()) return image;
    QImage::Format want = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    return image.format() == want ? image : image.convertToFormat(want);
}
}  // namespace

Texture::Texture(const QImage& image) : image_(Normalised(image)) {}

void Texture::SetImage(const QImage& image) {
    image_ = Normalised(image);
    // The levels came from the former image; they stay empty until GenerateMIPMap is called again.
    mipmaps_.clear();
}

// Level 0 is the image itself, and each further level halves both sides, rounding down but not
// below 1, until 1x1: 5x3 gives 2x1, then 1x1. The argument is not used.
void Texture::GenerateMIPMap(int32_t) {
    mipmaps_.clear();
    if (image_.isNull()) return;
    mipmaps_.push_back(image_);
    while (mipmaps_.back().width() > 1 || mipmaps_.back().height() > 1) {
        // This refers into mipmaps_, so it holds only until the push_back that ends the round.
        const QImage& src = mipmaps_.back();
        int w = std::max(1, src.width() / 2), h = std::max(1, src.height() / 2);
        QImage dst(w, h, src.format());
        const int sw = src.width(), sh = src.height();
        for (int y = 0; y < h; ++y) {
            auto* out = reinterpret_cast<QRgb*>(dst.scanLine(y));
            // The clamp matters when a side is 1 pixel: the second row would be row 1 of a one-row
            // image, so row 0 counts twice. On a longer odd side the last row is left out: 5 rows
            // give 2, made from rows 0 to 3.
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
                // Each channel is averaged by itself, with no weighting by alpha, and the division
                // rounds down.
                out[x] = qRgba(sum[1] / n, sum[2] / n, sum[3] / n, sum[0] / n);
            }
        }
        mipmaps_.push_back(std::move(dst));
    }
}

namespace {
namespace fs = std::filesystem;

// Paths here are the names' own bytes: a name that is no UTF-8 still names
// its file.

// Files made on Windows name textures with backslashes.
std::string NativeName(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    // Runs of slashes shrink to one, as "a///b" to "a/b". A name that starts with two backslashes
    // thus becomes an absolute path.
    for (size_t at; (at = name.find("//")) != std::string::npos;) name.erase(at, 1);
    return name;
}

// The error code keeps a missing or unreachable path from throwing; it just counts as no file.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

std::string InFolder(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

std::string LeafOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An absolute name is not looked for in the folders. Otherwise the first folder that holds the
// name wins, and an empty string means none does.
std::string FindIn(const std::string& name, const std::vector<std::string>& folders) {
    if (!name.empty() && name.front() == '/') return IsFile(name) ? name : std::string();
    for (const auto& dir : folders)
        if (std::string candidate = InFolder(dir, name); IsFile(candidate)) return candidate;
    return {};
}

bool IsUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const size_t length = com::Utf8Length(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

// Letter case ignored: of ASCII letters in any name, of every letter in
// names that are UTF-8.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (com::LowerAscii(a) == com::LowerAscii(b)) return true;
    // Decoding bytes that are no UTF-8 puts a replacement character in their place, so two
    // different names could come out equal. Both must therefore pass IsUtf8 first.
    return IsUtf8(a) && IsUtf8(b) &&
           QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// The file at path, or the one in its folder whose name differs only in
// letter case (model files come from systems that ignore it); "" when none.
std::string Existing(const std::string& path) {
    if (IsFile(path)) return path;
    const std::string leaf = LeafOf(path);
    if (leaf.empty()) return {};
    // "tex/a.png" gives the folder "tex" and "a.png" gives ".". For "/a.png" the folder is empty,
    // which the loop opens as "/" and InFolder turns back into "/a.png".
    const std::string folder =
        leaf.size() == path.size() ? "." : path.substr(0, path.size() - leaf.size() - 1);
    std::vector<std::string> found;
    std::error_code ec;
    // A folder that cannot be opened or read further ends the loop through ec instead of an
    // exception.
    for (fs::directory_iterator it(folder.empty() ? "/" : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Kept apart from ec so that one entry whose type cannot be read does not end the search.
        std::error_code typeError;
        if (SameIgnoringCase(name, leaf) && it->is_regular_file(typeError)) found.push_back(name);
    }
    if (found.empty()) return {};
    // Directory order is not fixed, so the lowest name in byte order is taken to give the same
    // answer each time: "Wood.png" comes before "wood.png".
    return InFolder(folder, *std::min_element(found.begin(), found.end()));
}

// A name a model file gives: the name itself (absolute, or in each folder),
// then its last part in each folder, letter case ignored; model files often
// name a folder of their maker's disk.
std::string FindNamedByModel(const std::string& name, const std::vector<std::string>& folders) {
    if (!name.empty() && name.front() == '/') {
        if (std::string found = Existing(name); !found.empty()) return found;
    } else {
        for (const auto& dir : folders)
            if (std::string found = Existing(InFolder(dir, name)); !found.empty()) return found;
    }
    // "C:/art/wood.png" is tried again as "wood.png". A name with no folder part equals its leaf
    // and has already been tried everywhere.
    const std::string leaf = LeafOf(name);
    if (leaf == name) return {};
    for (const auto& dir : folders)
        if (std::string found = Existing(InFolder(dir, leaf)); !found.empty()) return found;
    return {};
}

com::Ref<Texture> Read(const std::string& found, const std::string& fileName) {
    if (found.empty())
        Fail(err::FileNotFound, "Texture file not found: " + com::DisplayPath(fileName));
    QFile file;
    // The name's bytes go straight to the system, with no conversion through QString. O_NONBLOCK
    // keeps the open from waiting if the path turns out to be a pipe, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int fd = ::open(found.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // Saved first, because close may change errno. Once the file has opened with
        // AutoCloseHandle it closes the descriptor itself.
        const int error = errno;
        if (fd >= 0) ::close(fd);
        Fail(err::BadFile,
             "Cannot read texture " + com::DisplayPath(fileName) + ": " + std::strerror(error));
    }
    // The extension still hints at the type, as it does for a reader given a name.
    const std::string leaf = LeafOf(found);
    const size_t dot = leaf.rfind('.');
    QImageReader reader(&file,
                        dot == std::string::npos
                            ? QByteArray()
                            : QByteArray::fromStdString(com::LowerAscii(leaf.substr(dot + 1))));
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
    const std::string name = NativeName(fileName);
    // The name is tried as it stands first, so a relative one found from the working directory
    // wins over the search paths.
    return Read(IsFile(name) ? name : FindIn(name, searchPaths), fileName);
}

com::Ref<Texture> Texture::LoadFromFolders(const std::string& fileName,
                                           const std::vector<std::string>& folders) {
    // Unlike in Load, a relative name is looked up in the given folders only, not from the working
    // directory.
    return Read(FindNamedByModel(NativeName(fileName), folders), fileName);
}

}  // namespace rm
