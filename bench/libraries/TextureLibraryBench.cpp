// The texture library section at the size its users fill it: 50 tiles (the
// empty one and 49 textures) made from 512 x 512 PNG pictures, loaded into
// the section's view as opening the library does. Prints its figure with
// the limit; settings, pictures and library live in a private temp folder.
#include <bench/BenchTiming.h>
#include <bench/PanelBenchFolder.h>
#include <dao/Dao.h>
#include <libraries/LibraryFiles.h>
#include <libraries/LibrarySections.h>
#include <material_editor/frmMaterial.h>
#include <material_editor/testing/EmptyMaterialHost.h>
#include <util/ErrorTrap.h>
#include <util/modFile.h>
#include <win/Files.h>
#include <win/Settings.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A picture with some structure, so that the decoder has work to do.
void WritePicture(const fs::path& file, int side, int seed) {
    QImage image(side, side, QImage::Format_ARGB32);
    QPainter p(&image);
    for (int y = 0; y < side; y += 16)
        for (int x = 0; x < side; x += 16)
            p.fillRect(x, y, 16, 16,
                       QColor((x * 7 + seed * 13) % 256, (y * 5 + seed) % 256, (x + y) % 256));
    p.end();
    image.save(QString::fromStdString(file.string()));
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    bench::PanelBenchFolder folder("texture-library", ZINTRA_BIN_DIR);
    const fs::path& temp = folder.path();

    const std::string library = (temp / "Bench.zlt").string();
    libraries::CreateTextureLibraryFile(library);
    {
        libraries::LibraryDatabase db(library);
        auto rs = db->OpenRecordset("Texture", dao::dbOpenTable);
        for (int i = 0; i < 49; ++i) {
            const fs::path file = temp / ("texture" + std::to_string(i) + ".png");
            WritePicture(file, 512, i);
            rs->AddNew();
            rs->SetCollect("FileName", dao::Value(file.string()));
            rs->Update();
        }
        rs->Close();
    }

    material_editor::testing::EmptyMaterialHost host;
    material_editor::frmMaterial panel(host);
    auto& section = libraries::LibrarySections::Attach(panel, host).Textures();
    win::SaveSetting("Zintra", "Application", material_editor::LibraryKey("TextureLibrary"),
                     library);
    panel.Form_Load();

    const double load = benchtiming::MedianMs(5, [&] { section.pLoadTextureLibrary(library); });
    bool ok = panel.lngTextureLibraryItemCount == 50;
    if (!ok) std::fprintf(stderr, "%d tiles, not 50\n", panel.lngTextureLibraryItemCount);
    ok &= benchtiming::Report("texture library of 50 tiles from 512 x 512 PNGs loaded", load, 1000);
    if (folder.errors()) ok = false;
    return ok ? 0 : 1;
}
