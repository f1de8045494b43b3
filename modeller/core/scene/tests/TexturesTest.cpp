/*
 * Checks that loading textures from a scene document writes the images held in its rows only into
 * the configured temp folder, whatever path a row stores. The fixture points the process's temp
 * folder at a subfolder of the test's own directory and puts the old one back afterwards. The test
 * adds rows, loads them, then compares three things: the disk, the rewritten Texture column and
 * the scene's texture collection.
 */
#include "scene/testing/SceneFixture.h"

#include <win/Files.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace scene::testing {
namespace {

namespace fs = std::filesystem;

dao::Bytes PngBytes(const std::string& scratch) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.save(QString::fromStdString(scratch), "PNG");
    std::ifstream in(scratch, std::ios::binary);
    dao::Bytes bytes{std::istreambuf_iterator<char>(in), {}};
    fs::remove(scratch);
    return bytes;
}

class TextureTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Kept so that TearDown can restore it, since the temp folder setting outlives this test.
        previousTemp = win::TempFolder();
        fs::create_directories(dir.path() / "temp" / "a" / "b");
        win::SetTempFolder((dir.path() / "temp").string());
    }
    void TearDown() override {
        win::SetTempFolder(previousTemp);
        SceneTest::TearDown();
    }
    void AddTexture(int32_t id, const std::string& path, const dao::Bytes& image) {
        auto rs = db->OpenRecordset("Texture", dao::dbOpenTable);
        rs->AddNew();
        rs->SetCollect("ID", id);
        rs->SetCollect("Name", "t");
        rs->SetCollect("Texture", path);
        // Without bytes the column is left unset, so the row has a path but no held image.
        if (!image.empty()) rs->SetCollect("TextureImage", image);
        rs->Update();
    }
    std::string previousTemp;
};

TEST_F(TextureTest, HeldImagesGoOnlyIntoTheTempFolder) {
    dao::Bytes png = PngBytes(dir.file("scratch.png"));
    // Stored paths that try to leave the temp folder, and one outside it.
    std::string outside = dir.file("outside.png");
    // The third path begins with the temp folder's own text, yet its ".." resolves to up.png
    // beside that folder.
    const std::string crafted[] = {"../../x.png", outside,
                                   (dir.path() / "temp" / ".." / "up.png").string()};
    for (int i = 0; i < 3; ++i) AddTexture(i + 1, crafted[i], png);
    AddTexture(4, dir.file("missing.bmp"), {});
    // From temp/a/b the relative "../../x.png" resolves to temp/x.png, hence the check for that
    // file below.
    fs::current_path(dir.path() / "temp" / "a" / "b");

    auto scene = NewScene();
    scene->LoadDBTextures();
    EXPECT_FALSE(fs::exists(dir.path() / "x.png"));
    EXPECT_FALSE(fs::exists(dir.path() / "temp" / "x.png"));
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(dir.path() / "up.png"));
    ASSERT_EQ(scene->colTextures().Count(), 3);  // the missing file gives none, silently
    auto rs = db->OpenRecordset("SELECT ID, Texture FROM Texture WHERE ID <= 3 ORDER BY ID");
    for (; !rs->Eof(); rs->MoveNext()) {
        fs::path restored = rs->Collect("Texture").AsText();
        EXPECT_EQ(restored.parent_path(), dir.path() / "temp");
        EXPECT_EQ(restored.filename().string().rfind("~ZTR", 0), 0u);
        EXPECT_EQ(restored.extension(), ".png");
        // Texture keys are ID * 100 + 13, so row 2 is found under 213.
        auto entry = scene->colTextures().Item(KeyOf(rs->Collect("ID").AsLong() * 100 + 13));
        EXPECT_EQ(entry->strTexture, restored.string());
        EXPECT_EQ(entry->lngWidth, 4);
    }
    // A second run leaves one entry per row.
    scene->LoadDBTextures();
    EXPECT_EQ(scene->colTextures().Count(), 3);
    fs::current_path(dir.path());
}

}  // namespace
}  // namespace scene::testing
