#include "TextureLibraryTestFixture.h"

#include "libraries/frmTextureDialog.h"

#include <ZintraEditport/EditportWidget.h>
#include <win/Modal.h>
#include <win/WindowPlace.h>

#include <QPainter>
#include <QTabBar>
#include <QToolButton>

using namespace libraries;
using namespace libraries::testing;

namespace {

class TextureDialogTest : public TextureLibraryTest {
protected:
    void TearDown() override {
        win::SetModalRunner({});
        TextureLibraryTest::TearDown();
    }
    // The pop-up from the panel's button; `user` acts on the open dialog.
    void PopUp(std::function<void(frmTextureDialog&)> user) {
        win::SetModalRunner([user](QDialog& d) {
            auto* dialog = qobject_cast<frmTextureDialog*>(&d);
            if (!dialog) {
                ADD_FAILURE() << "not the texture dialog";
                return int(QDialog::Rejected);
            }
            user(*dialog);
            return d.result();
        });
        panel->cmdTexturePopup->click();
    }
    // The dialog's tile of that key made the active item, and the press.
    static void Press(frmTextureDialog& dialog, const ZintraEditport::ObjectRef& mesh) {
        dialog.View().SetActiveMeshBuilder(mesh);
        int16_t button = 1, shift = 0;
        float x = 0, y = 0;
        emit dialog.View().MouseDown(button, shift, x, y);
    }
    // n tiles: the empty one and n - 1 rows.
    void LoadTiles(int32_t n) {
        std::vector<std::string> rows;
        for (int32_t i = 1; i < n; ++i)
            rows.push_back(Picture("pics/t" + std::to_string(i) + ".png",
                                   QColor::fromHsv(i * 40 % 360, 200, 220)));
        AddRows(library, rows);
        Load();
    }
};

}  // namespace

TEST(TextureGrid, RowsNearThreeQuartersOfTheRootAndColumnsForTheRest) {
    struct Case {
        int32_t tiles, rows, columns;
    };
    for (const Case& c : {Case{0, 1, 0}, Case{1, 1, 1}, Case{2, 1, 2}, Case{4, 2, 2}, Case{9, 2, 5},
                          Case{16, 3, 6}, Case{36, 4, 9}, Case{37, 5, 8}, Case{100, 8, 13}}) {
        const TextureGrid grid = TextureGridFor(c.tiles);
        EXPECT_EQ(grid.rows, c.rows) << c.tiles;
        EXPECT_EQ(grid.columns, c.columns) << c.tiles;
    }
}

// Nine tiles: five columns of two rows, the panel's very meshes, the view
// sized and looked at to fit them; the channel is empty from the opening.
TEST_F(TextureDialogTest, NineTilesMakeAGridOfFiveByTwo) {
    LoadTiles(9);
    panel->tabChannels->setCurrentIndex(2);
    panel->SetTextureOverlayFileName(dir.file("pics/t1.png"));
    ASSERT_NE(panel->TextureOverlayFileName(), "");
    PopUp([&](frmTextureDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Textures");
        EXPECT_EQ(panel->TextureOverlayFileName(), "");
        EXPECT_EQ(d.lngTextureRows, 2);
        EXPECT_EQ(d.lngTextureColumns, 5);
        EXPECT_FLOAT_EQ(d.sngViewWidth, 4620);
        EXPECT_FLOAT_EQ(d.sngViewHeight, 1848);
        EXPECT_EQ(d.plexeTextureLibrary->width(), 308);
        EXPECT_FLOAT_EQ(d.View().FieldOfView(), 2.6f);
        float x = 0, y = 0, z = 0;
        d.View().GetCameraPosition(x, y, z);
        EXPECT_FLOAT_EQ(x, 2.5f);
        EXPECT_FLOAT_EQ(y, -1);
        EXPECT_FLOAT_EQ(z, -100);
        EXPECT_EQ(d.size(), d.plexeTextureLibrary->size());
        auto root = d.rmfTextureLibraryFrame();
        ASSERT_EQ(root->GetChildren()->GetSize(), 9);
        struct Place {
            int32_t k;
            float x, y;
        };
        for (const Place& p : {Place{1, 0.5f, -0.5f}, Place{5, 4.5f, -0.5f}, Place{6, 0.5f, -1.5f},
                               Place{9, 3.5f, -1.5f}}) {
            SCOPED_TRACE(p.k);
            auto tile = root->GetChildren()->GetElement(p.k - 1);
            ZintraSG::ZGXVector at{};
            tile->GetPosition(root, at);
            EXPECT_FLOAT_EQ(at.x, p.x);
            EXPECT_FLOAT_EQ(at.Y, p.y);
            auto inner = tile->GetChildren()->GetElement(0);
            EXPECT_EQ(inner->GetAppData(), 10);
            EXPECT_EQ(inner->GetObjects()->GetElement(0), Section().colTextures().Item(p.k));
        }
        d.reject();
    });
    EXPECT_EQ(host.dialogs, 1);
    EXPECT_EQ(panel->TextureOverlayFileName(), "");
    // The meshes are still the panel's, in its view.
    EXPECT_EQ(Section().colTextures().Count(), 9);
}

// A press on a tile writes its file into the selected channel and closes the
// dialog; the empty tile and empty space leave the channel empty.
TEST_F(TextureDialogTest, APressPicksForTheSelectedChannelAndCloses) {
    LoadTiles(3);
    const std::string first =
        Section().colTextures().Key(2) == "115" ? dir.file("pics/t1.png") : dir.file("pics/t2.png");
    struct Case {
        int32_t tab;
        int32_t tile;  // 0: beside the tiles
        std::string (material_editor::frmMaterial::*channel)();
        std::string expected;
    };
    using P = material_editor::frmMaterial;
    for (const Case& c :
         {Case{1, 2, &P::TextureFileName, first}, Case{4, 2, &P::TextureAlphaFileName, first},
          Case{5, 2, &P::TextureBumpmapFileName, first}, Case{5, 1, &P::TextureBumpmapFileName, ""},
          Case{3, 0, &P::TextureOverlayFileName, ""}}) {
        SCOPED_TRACE(::testing::Message() << c.tab << "/" << c.tile);
        panel->tabChannels->setCurrentIndex(c.tab - 1);
        bool accepted = false;
        PopUp([&](frmTextureDialog& d) {
            Press(d, c.tile ? Section().colTextures().Item(c.tile) : nullptr);
            accepted = d.result() == QDialog::Accepted;
        });
        EXPECT_TRUE(accepted);
        EXPECT_EQ(((*panel).*c.channel)(), c.expected);
    }
    EXPECT_TRUE(Messages().empty());
}

// A press after the library file went: the message, the channel empty as
// the opening left it, and the dialog closed.
TEST_F(TextureDialogTest, APressOnALibraryThatWentShowsTheMessageAndCloses) {
    LoadTiles(2);
    panel->tabChannels->setCurrentIndex(1);
    panel->SetTextureFileName(dir.file("pics/t1.png"));
    bool accepted = false;
    PopUp([&](frmTextureDialog& d) {
        std::filesystem::remove(library);
        prompts->AnswerMsgBox(win::vbOK);
        Press(d, Section().colTextures().Item(2));
        accepted = d.result() == QDialog::Accepted;
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(Messages().back(), TextureLibraryNotFoundMessage(library));
    EXPECT_EQ(panel->TextureFileName(), "");
}

TEST_F(TextureDialogTest, WithoutALibraryItOpensAndClosesLeavingTheChannelEmpty) {
    Load();
    Section().ClearTextureLibraryItems();
    panel->tabChannels->setCurrentIndex(4);
    panel->SetTextureBumpmapFileName(Picture("pics/bump.bmp"));
    bool opened = false;
    PopUp([&](frmTextureDialog& d) {
        opened = true;
        EXPECT_EQ(d.lngTextureRows, 1);
        EXPECT_EQ(d.lngTextureColumns, 0);
        EXPECT_EQ(d.sngViewWidth, 0);
        d.reject();
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(panel->TextureBumpmapFileName(), "");
}

TEST_F(TextureDialogTest, ThePlaceSavedAtClosingIsUsedAtTheNextOpening) {
    Load();
    PopUp([&](frmTextureDialog& d) {
        win::PlaceWindow(d, QPoint(123, 45));
        d.reject();
    });
    EXPECT_EQ(Setting("TextureDialogLeft"), "1845");
    EXPECT_EQ(Setting("TextureDialogTop"), "675");
    QPoint reopened;
    PopUp([&](frmTextureDialog& d) {
        reopened = win::WindowPlace(d);
        d.reject();
    });
    EXPECT_EQ(reopened, QPoint(123, 45));

    // A stored text that is no number leaves that edge where it was.
    Store("TextureDialogTop", "high");
    PopUp([&](frmTextureDialog& d) {
        EXPECT_EQ(win::WindowPlace(d).x(), 123);
        d.reject();
    });
}

// What the user sees: the dialog with its tiles, grabbed to a picture.
TEST_F(TextureDialogTest, Screenshot) {
    LoadTiles(9);
    const std::string shot = dir.file("texture-dialog.png");
    PopUp([&](frmTextureDialog& d) {
        d.show();
        QApplication::processEvents();
        d.View().RenderScene();
        QApplication::processEvents();
        const QImage picture = d.grab().toImage();
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), d.size());
        picture.save(QString::fromStdString(shot));
        if (const char* keep = std::getenv("ZINTRA_SCREENSHOT_DIR"))
            picture.save(QString::fromStdString(std::string(keep) + "/texture-dialog.png"));
        // The tiles are coloured; the gaps between them are the white ground.
        int coloured = 0;
        for (int x = 0; x < picture.width(); x += 4) {
            const QColor c = picture.pixelColor(x, picture.height() / 4);
            if (c.saturation() > 100) ++coloured;
        }
        EXPECT_GT(coloured, picture.width() / 8);
        d.reject();
    });
    EXPECT_TRUE(win::FileExists(shot));
}
