// The composite texture at the size of a large material: a 1024 x 1024 JPEG
// texture, a JPEG overlay at a quarter, a JPEG bump map and a BMP
// translucency map, read and mixed into a texture with its mip maps. Beside
// it, as the peer, ImageMagick's convert doing the same blend with -fx.
// Prints the median of the runs with its limit; the pictures live in a
// private temp folder.
#include <ZintraSG/ZintraSG.h>
#include <ZintraSG/modTexture.h>
#include <bench/BenchTiming.h>
#include <win/Files.h>
#include <win/PrivateFolder.h>
#include <win/Shell.h>

#include <QImage>
#include <QRandomGenerator>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kSide = 1024;

// A smooth picture with some grain, as photographs of materials are.
std::string Picture(const win::PrivateFolder& folder, const std::string& name, int seed) {
    QImage image(kSide, kSide, QImage::Format_RGB32);
    QRandomGenerator random{uint32_t(seed)};
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int grain = int(random.bounded(32));
            image.setPixel(x, y,
                           qRgb((x * seed / 4 + grain) & 255, (y / 4 + grain) & 255,
                                ((x + y) / 8 + grain) & 255));
        }
    const std::string path = folder.File(name);
    image.save(QString::fromStdString(path), nullptr, 90);
    return path;
}

}  // namespace

int main() {
    const win::PrivateFolder folder("~ZTRbench");
    if (folder.Path().empty()) return 1;
    const std::string texture = Picture(folder, "texture.jpg", 1),
                      overlay = Picture(folder, "overlay.jpg", 2),
                      bump = Picture(folder, "bump.jpg", 3),
                      alpha = Picture(folder, "alpha.bmp", 4);

    auto sg = com::New<ZintraSG::ZintraSceneGraph>();
    bool ok = true;
    const double ours = benchtiming::MedianMs(9, [&] {
        int32_t w = 0, h = 0;
        auto made = ZintraSG::modTexture::CreateCompositeTexture(*sg, "", texture, overlay, 0.25f,
                                                                 bump, alpha, w, h);
        if (!made || w != kSide) std::exit(1);
    });
    ok &= benchtiming::Report("1024x1024 composite: JPEG texture, overlay, bump, BMP alpha", ours,
                              80);

    const std::string peer = "/usr/bin/convert";
    if (win::FileExists(peer)) {
        const double theirs = benchtiming::MedianMs(3, [&] {
            win::ShellAndWait(peer, {texture, overlay, bump, "-channel", "RGB", "-fx",
                                     "(0.75*u + 0.25*v)*0.5 + u[2]*0.5", "+channel", "(", alpha,
                                     "-fx", "(r + g + b)/3", ")", "-compose", "CopyOpacity",
                                     "-composite", "BMP:" + folder.File("peer.bmp")});
        });
        std::printf("%-62s %9.1f ms  (peer)\n", "the same blend by ImageMagick's convert -fx",
                    theirs);
    }
    return ok ? 0 : 1;
}
