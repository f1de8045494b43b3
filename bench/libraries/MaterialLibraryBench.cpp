// The material library section at the size its users give it: a library of
// 200 materials wearing 20 distinct 256 x 256 textures loaded into its view,
// the same library without textures, and 1,000 hovers over an item (each
// opens the file, reads the item's row and looks its texture up). Prints one
// line per figure with its limit; files and settings live in a private temp
// folder.
#include <bench/BenchTiming.h>
#include <bench/PanelBenchFolder.h>
#include <libraries/LibraryFiles.h>
#include <libraries/LibrarySections.h>
#include <libraries/MaterialLibrary.h>
#include <material_editor/frmMaterial.h>
#include <material_editor/testing/EmptyMaterialHost.h>
#include <util/ErrorTrap.h>
#include <util/modFile.h>
#include <win/Files.h>
#include <win/Settings.h>

#include <ZintraEditport/Editport.h>
#include <ZintraEditport/EditportWidget.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct BenchHost : material_editor::testing::EmptyMaterialHost {
    std::string position;
    void SetStatusLabels(const std::string& p, const std::string&) override { position = p; }
    std::string FindTextureFile(const std::string& name) override {
        const std::string path = modFile::ResolveApplicationPath(name);
        return win::FileExists(path) ? path : std::string();
    }
};

std::string WritePicture(const fs::path& file, int seed) {
    QImage image(256, 256, QImage::Format_RGB32);
    QPainter p(&image);
    for (int y = 0; y < 256; y += 16)
        for (int x = 0; x < 256; x += 16)
            p.fillRect(x, y, 16, 16,
                       QColor((x * 7 + seed * 13) % 256, (y * 5 + seed) % 256, (x + y) % 256));
    p.end();
    image.save(QString::fromStdString(file.string()));
    return file.string();
}

void WriteLibrary(const std::string& path, const std::vector<std::string>& textures) {
    libraries::CreateMaterialLibraryFile(path);
    libraries::LibraryDatabase db(path);
    auto rs = db->OpenRecordset("Material", dao::dbOpenTable);
    for (int i = 0; i < 200; ++i) {
        rs->AddNew();
        rs->SetCollect("PreviewPrimitive", i % 5);
        rs->SetCollect("Color", 0x102030 * (i % 7));
        if (!textures.empty())
            rs->SetCollect("TextureFileName", textures[size_t(i) % textures.size()]);
        for (const char* flip : {"TextureFlipU", "TextureFlipV", "ApplyRelative"})
            rs->SetCollect(flip, 0);
        rs->SetCollect("TextureWrapType", i % 3);
        rs->SetCollect("Ambient", "60");
        rs->SetCollect("Emissive", "20");
        rs->SetCollect("Specular", "10");
        rs->SetCollect("Transparency", "0");
        rs->SetCollect("FlatWrapType", i % 3);
        rs->SetCollect("TextureTilesPerUnit", 2.0f);
        rs->Update();
    }
    rs->Close();
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    bench::PanelBenchFolder folder("material-library", ZINTRA_BIN_DIR);
    const fs::path& temp = folder.path();

    std::vector<std::string> textures;
    for (int i = 0; i < 20; ++i)
        textures.push_back(WritePicture(temp / ("texture" + std::to_string(i) + ".jpg"), i));
    const std::string textured = (temp / "Textured.zlm").string();
    const std::string plain = (temp / "Plain.zlm").string();
    WriteLibrary(textured, textures);
    WriteLibrary(plain, {});
    libraries::CreateTextureLibraryFile((temp / "Textures.zlt").string());
    win::SaveSetting("Zintra", "Application", material_editor::LibraryKey("MaterialLibrary"),
                     plain);
    win::SaveSetting("Zintra", "Application", material_editor::LibraryKey("TextureLibrary"),
                     (temp / "Textures.zlt").string());

    BenchHost host;
    material_editor::frmMaterial panel(host);
    auto& sections = libraries::LibrarySections::Attach(panel, host);
    auto& library = sections.Materials();
    panel.Form_Load();
    panel.SetlngMaterialLibraryPanel(1);
    panel.resize(300, 900);
    panel.show();
    QApplication::processEvents();

    bool ok = true;
    library.pLoadMaterialLibrary(textured);
    if (panel.lngMaterialLibraryItemCount != 200) {
        std::fprintf(stderr, "the library did not load\n");
        return 1;
    }
    const double withTextures =
        benchtiming::MedianMs(5, [&] { library.pLoadMaterialLibrary(textured); });
    ok &= benchtiming::Report("200 materials, 20 distinct 256 x 256 JPEG textures, loaded",
                              withTextures, 1000);
    const double untextured =
        benchtiming::MedianMs(5, [&] { library.pLoadMaterialLibrary(plain); });
    ok &= benchtiming::Report("200 untextured materials loaded", untextured, 200);

    // A point of the view over an item: a hover there finds its texture.
    library.pLoadMaterialLibrary(textured);
    panel.ArrangePanels();
    auto& view = panel.MaterialLibraryView();
    view.RenderScene();
    QWidget* surface = &panel.plexeMaterialLibrary->ViewportView();
    float hoverX = -1, hoverY = -1;
    for (int y = 2; y < surface->height() && hoverX < 0; y += 3)
        for (int x = 2; x < surface->width() && hoverX < 0; x += 3) {
            library.plexeMaterialLibrary_MouseMove(x * 15.0f, y * 15.0f);
            if (host.position.size() > 1) hoverX = x * 15.0f, hoverY = y * 15.0f;
        }
    if (hoverX < 0) {
        std::fprintf(stderr, "no item under the pointer anywhere in the view\n");
        return 1;
    }
    const double hovers = benchtiming::MedianMs(3, [&] {
        for (int i = 0; i < 1000; ++i) library.plexeMaterialLibrary_MouseMove(hoverX, hoverY);
    });
    ok &= benchtiming::Report("1,000 hovers over an item", hovers, 500);
    // Moves from item to item read the row each time.
    ZintraEditport::GroupRef frame;
    ZintraEditport::ObjectRef first, other;
    int32_t face = 0;
    float wx = 0, wy = 0, wz = 0;
    view.Pick(hoverX, hoverY, frame, first, face, wx, wy, wz);
    float otherX = -1, otherY = -1;
    for (int y = 2; y < surface->height() && otherX < 0; y += 3)
        for (int x = 2; x < surface->width() && otherX < 0; x += 3) {
            view.Pick(x * 15.0f, y * 15.0f, frame, other, face, wx, wy, wz);
            if (other && other != first) otherX = x * 15.0f, otherY = y * 15.0f;
        }
    if (otherX >= 0) {
        const double across = benchtiming::MedianMs(3, [&] {
            for (int i = 0; i < 1000; ++i)
                library.plexeMaterialLibrary_MouseMove(i % 2 ? otherX : hoverX,
                                                       i % 2 ? otherY : hoverY);
        });
        std::printf("%-62s %9.1f ms  (reference)\n", "1,000 hovers, each over another item",
                    across);
    }
    if (folder.errors()) ok = false;
    return ok ? 0 : 1;
}
