/*
 * Feeds the texture file dialog scripted answers and checks the returned path, the messages and
 * the remembered folder. Answers are queued before each call, because SelectTextureFile uses them
 * up while it runs. A wrong file type leads back to the dialog, whereas a picture that fails to
 * load is reported and its path still returned. Tips go to a list of their own, apart from the
 * messages.
 */
#include "DocumentsFixture.h"

#include "documents/TexturePicker.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <ZintraSG/testing/ScreenGif.h>
#include <util/modFile.h>
#include <util/modWarn.h>

#include <QBuffer>
#include <QImage>

#include <fstream>

namespace documents::testing {
namespace {

class TexturePickerTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        // Installed before Open, so that a tip raised while the document opens is recorded too.
        modWarn::SetTipBox([this](const std::string& text, QWidget*) {
            tipTexts.push_back(text);
            return true;
        });
        Open();
    }
    void TearDown() override {
        // The handler holds this fixture's pointer, so it has to go before the fixture does.
        modWarn::SetTipBox({});
        DocumentsTest::TearDown();
    }
    com::Ref<ZintraSG::ZintraSceneGraph> graph = com::New<ZintraSG::ZintraSceneGraph>();
    // A picture the texture loader reads, under any name.
    std::string Picture(const std::string& name) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::green);
        QByteArray bytes;
        // Encoding into memory with the format named keeps Qt from choosing one by the file's
        // extension.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        std::ofstream(dir.file(name), std::ios::binary) << bytes.toStdString();
        return dir.file(name);
    }
    // An 8 x 8 green PCX picture: 8-bit, run-length rows, the palette at the end.
    std::string PcxPicture(const std::string& name) {
        std::string pcx(128, '\0');
        const char head[] = {10, 5, 1, 8, 0, 0, 0, 0, 7, 0, 7, 0, 72, 0, 72, 0};
        pcx.replace(0, sizeof head, head, sizeof head);
        pcx[65] = 1;  // one plane of 8 bytes a row
        pcx[66] = 8;
        pcx[68] = 1;
        // In 0xC8 the two top bits mark a run and the low six give its length, 8, so each pair
        // fills one row with palette entry 0.
        for (int row = 0; row < 8; ++row) pcx += std::string{char(0xC8), '\0'};
        std::string palette(768, '\0');
        // Entries are red, green, blue triples, so index 1 is the green part of entry 0, the one
        // every pixel uses.
        palette[1] = char(255);
        pcx += char(12) + palette;
        std::ofstream(dir.file(name), std::ios::binary) << pcx;
        return dir.file(name);
    }
    std::vector<std::string> tipTexts;
};

TEST_F(TexturePickerTest, ChoicesAndTrialLoad) {
    const std::string pcx = PcxPicture("picture.pcx");
    // The capital extension checks that file types are matched without regard to case.
    const std::string png = Picture("picture.PNG");
    const std::string damaged = dir.file("damaged.bmp");
    std::ofstream(damaged) << "BM not really a bitmap";
    const std::string tif = dir.file("scan.tif");
    std::ofstream(tif) << "II*";

    prompts->AnswerOpen(pcx).AnswerOpen(png);
    EXPECT_EQ(documents::SelectTextureFile(W(), *graph), pcx);
    EXPECT_EQ(documents::SelectTextureFile(W(), *graph), png);
    EXPECT_TRUE(Messages().size() == 2 && tipTexts.empty());  // the two dialogs only
    EXPECT_EQ(prompts->Shown()[0].file.filter,
              "Texture (*.bmp;*.jpg;*.gif;*.png;*.tga;*.tif;*.pcx)|"
              "*.BMP;*.JPG;*.GIF;*.PNG;*.TGA;*.TIF;*.PCX");
    EXPECT_EQ(modFile::GetFavouriteTextureFolder() + "/", dir.file(""));

    // Another type is refused until Cancel, which answers "".
    prompts->AnswerOpen(dir.file("letter.doc")).AnswerMsgBox(win::vbOK).AnswerOpen("");
    EXPECT_EQ(documents::SelectTextureFile(W(), *graph), "");
    // Messages 0 and 1 are the earlier dialogs and 2 is the one answered with letter.doc, so the
    // refusal is 3. That file was never written: its name alone decides.
    EXPECT_EQ(Messages()[3], "File Type not Correct.");

    // A damaged file, and pictures past the largest texture once decoded,
    // are reported and still returned.
    const std::string wideGif = dir.file("wide.gif"), widePng = dir.file("wide.png");
    std::ofstream(wideGif, std::ios::binary) << ZintraSG::testing::ScreenGif(65535, 1);
    QImage wide(40000, 1, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    ASSERT_TRUE(wide.save(QString::fromStdString(widePng)));
    for (const std::string& refused : {damaged, wideGif, widePng}) {
        prompts->AnswerOpen(refused).AnswerMsgBox(win::vbOK);
        EXPECT_EQ(documents::SelectTextureFile(W(), *graph), refused);
        EXPECT_EQ(Messages().back(), documents::kTextureCorrupt) << refused;
    }

    // TIF: the note first (this one does not load either).
    prompts->AnswerOpen(tif).AnswerMsgBox(win::vbOK);
    EXPECT_EQ(documents::SelectTextureFile(W(), *graph), tif);
    // The list holds one note in all, so none of the earlier files raised a tip.
    EXPECT_EQ(tipTexts, std::vector<std::string>{documents::kTifNote});
}

}  // namespace
}  // namespace documents::testing
