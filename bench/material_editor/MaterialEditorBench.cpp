// The material panel at the work its users give it: the preview rebuilt
// with a 512 x 512 JPEG texture, a PNG overlay and a bump map (each change
// of an editor setting does this), and the reset to remembered settings of
// such a material, which rebuilds the preview once per texture, crop and
// tiling value. Prints one line per figure with its limit; its settings and
// pictures live in a private temp folder.
#include <bench/BenchTiming.h>
#include <bench/PanelBenchFolder.h>
#include <material_editor/frmMaterial.h>
#include <material_editor/testing/EmptyMaterialHost.h>
#include <util/ErrorTrap.h>
#include <util/modFile.h>
#include <win/Files.h>
#include <win/Settings.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A picture with some structure, so that the codecs and the mixing work.
std::string WritePicture(const fs::path& file, int side, bool alpha) {
    QImage image(side, side, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QPainter p(&image);
    for (int y = 0; y < side; y += 16)
        for (int x = 0; x < side; x += 16)
            p.fillRect(
                x, y, 16, 16,
                QColor((x * 7) % 256, (y * 5) % 256, (x + y) % 256, alpha ? (x % 256) : 255));
    p.end();
    image.save(QString::fromStdString(file.string()));
    return file.string();
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    bench::PanelBenchFolder folder("material-editor", ZINTRA_BIN_DIR);
    const fs::path& temp = folder.path();

    material_editor::testing::EmptyMaterialHost host;
    material_editor::frmMaterial panel(host);
    panel.Form_Load();
    const std::string texture = WritePicture(temp / "texture.jpg", 512, false);
    const std::string overlay = WritePicture(temp / "overlay.png", 256, true);
    const std::string bump = WritePicture(temp / "bump.bmp", 256, false);
    panel.SetTextureFileName(texture);
    panel.SetTextureOverlayFileName(overlay);
    panel.SetTextureBumpmapFileName(bump);
    panel.SetTextureAlphaFileName("");
    if (panel.TextureFileName() != texture || panel.TextureBumpmapFileName() != bump) {
        std::fprintf(stderr, "the textures did not load\n");
        return 1;
    }

    bool ok = true;
    const double rebuild = benchtiming::MedianMs(21, [&] { panel.BuildPreviewObject(); });
    ok &=
        benchtiming::Report("preview rebuilt: 512 x 512 JPEG, PNG overlay, bump map", rebuild, 30);

    // A change of the overlay's translucency mixes the pictures again.
    int translucency = 50;
    const double remix = benchtiming::MedianMs(11, [&] {
        panel.txtTexture2Translucency->setText(QString::number(translucency ^= 1));
        panel.BuildPreviewObject();
    });
    std::printf("%-62s %9.1f ms  (reference)\n", "preview rebuilt with the pictures mixed again",
                remix);

    panel.SetTextureOriginU(0.25f);
    panel.SetTextureScaleU(0.5f);
    panel.cmdMaterialRemember_Click();
    // Each remembered reset starts from the standard material, as after the
    // user's own reset; only the remembered one is timed.
    std::vector<double> resets;
    for (int run = 0; run < 5; ++run) {
        panel.cmdMaterialResetDefaults_Click();
        const auto start = std::chrono::steady_clock::now();
        panel.cmdMaterialResetUserDefaults_Click();
        resets.push_back(benchtiming::Ms(std::chrono::steady_clock::now() - start));
    }
    std::sort(resets.begin(), resets.end());
    if (panel.TextureOverlayFileName() != overlay || panel.TextureOriginU() != 0.25f) {
        std::fprintf(stderr, "the remembered material did not come back\n");
        ok = false;
    }
    ok &= benchtiming::Report("reset to the remembered textured material",
                              resets[resets.size() / 2], 400);
    const double standard =
        benchtiming::MedianMs(5, [&] { panel.cmdMaterialResetDefaults_Click(); });
    std::printf("%-62s %9.1f ms  (reference)\n", "the standard reset", standard);
    if (folder.errors()) ok = false;
    return ok ? 0 : 1;
}
