#include "TextureLibraryTestFixture.h"

#include <ZintraEditport/EditportWidget.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <meshedit/GeometryTrap.h>
#include <util/modGenerallyUseful.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTabBar>
#include <QToolButton>

#include <sys/stat.h>

using namespace libraries;
using namespace libraries::testing;

namespace {

using Tiles = TextureLibraryTest;

ZintraSG::ZGXVector PlaceOf(TextureLibrary& section, int32_t index) {
    // root → tile group → inner group (kind 10) → the tile's mesh
    auto mesh = section.colTextures().Item(index);
    auto root = section.rmfTextureLibraryFrame();
    auto tile = root->GetChildren()->GetElement(index - 1);
    ZintraSG::ZGXVector at{};
    tile->GetPosition(root, at);
    auto inner = tile->GetChildren()->GetElement(0);
    EXPECT_EQ(inner->GetAppData(), 10);
    EXPECT_EQ(inner->GetObjects()->GetElement(0), mesh);
    return at;
}

}  // namespace

TEST_F(Tiles, AnEmptyLibraryShowsTheEmptyTileAloneWithAddEnabled) {
    Load();
    EXPECT_EQ(Keys(), std::vector<std::string>{"15"});
    EXPECT_EQ(panel->lngTextureLibraryItemCount, 1);
    EXPECT_EQ(panel->strTextureLibraryFileName(), library);
    EXPECT_EQ(Section().colTextures().Item(1)->GetAppData(), 15);
    EXPECT_FALSE(Textured(Section().colTextures().Item(1)));
    EXPECT_TRUE(panel->cmdTextureLibraryAdd->isEnabled());
    EXPECT_FALSE(panel->cmdTextureLibraryDelete->isEnabled());
    EXPECT_TRUE(Messages().empty());
}

// Rows come in file-name order without regard to case, keyed by ID; a file
// that is missing keeps its place as a white tile.
TEST_F(Tiles, RowsAreLaidOutByFileNameThreeToARow) {
    const std::string b = Picture("pics/b.png"), a = Picture("pics/A.bmp");
    const std::string missing = dir.file("pics/c-missing.png");
    AddRows(library, {b, a, missing, Picture("pics/d.jpg"), Picture("pics/e.png"),
                      Picture("pics/f.png"), Picture("pics/g.png")});
    Load();
    ASSERT_EQ(Keys(),
              (std::vector<std::string>{"15", "215", "115", "315", "415", "515", "615", "715"}));
    EXPECT_EQ(panel->lngTextureLibraryItemCount, 8);
    struct Place {
        int32_t tile;
        float x, y;
        bool textured;
    };
    for (const Place& p : {Place{0, -1, 0, false}, Place{1, 0, 0, true}, Place{2, 1, 0, true},
                           Place{3, -1, -1, false}, Place{4, 0, -1, true}, Place{7, 0, -2, true}}) {
        SCOPED_TRACE(p.tile);
        const ZintraSG::ZGXVector at = PlaceOf(Section(), p.tile + 1);
        EXPECT_FLOAT_EQ(at.x, p.x);
        EXPECT_FLOAT_EQ(at.Y, p.y);
        EXPECT_FLOAT_EQ(at.Z, 0);
        EXPECT_EQ(Textured(Section().colTextures().Item(p.tile + 1)), p.textured);
    }
    EXPECT_NE(modGenerallyUseful::strTextureSearchPath().find(dir.file("pics")), std::string::npos);
    EXPECT_TRUE(Messages().empty());

    // The same library again gives the same tiles; none is left over.
    const auto keys = Keys();
    const int32_t groups = View().Scene()->GetChildren()->GetSize();
    Section().pLoadTextureLibrary(library);
    EXPECT_EQ(Keys(), keys);
    EXPECT_EQ(Section().rmfTextureLibraryFrame()->GetChildren()->GetSize(), 8);
    EXPECT_EQ(View().Scene()->GetChildren()->GetSize(), groups);
}

TEST_F(Tiles, TheChooserNamesTheFolderLibrariesAndShowsTheOpenOne) {
    CreateTextureLibraryFile(dir.file("libs/alpha.zlt"));
    CreateTextureLibraryFile(dir.file("libs/Zeta.ZLT"));
    Load();
    QComboBox* list = panel->cboTextureLibrary;
    std::vector<std::string> names;
    for (int i = 0; i < list->count(); ++i) names.push_back(list->itemText(i).toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Mine", "Zeta"}));
    EXPECT_EQ(list->currentText(), "Mine");
    EXPECT_TRUE(list->isEnabledTo(list->parentWidget()));
}

TEST_F(Tiles, AMissingLibraryEmptiesTheSectionAndKeepsTheOpenOne) {
    AddRows(library, {Picture("pics/a.png")});
    Load();
    const std::string gone = dir.file("nowhere/Gone.zlt");
    prompts->AnswerMsgBox(win::vbOK);
    Section().pLoadTextureLibrary(gone);
    EXPECT_EQ(Messages(), std::vector<std::string>{TextureLibraryNotFoundMessage(gone)});
    EXPECT_EQ(prompts->Shown().back().style, win::vbInformation);
    EXPECT_EQ(Section().colTextures().Count(), 0);
    EXPECT_EQ(panel->lngTextureLibraryItemCount, 0);
    EXPECT_EQ(Section().rmfTextureLibraryFrame()->GetChildren()->GetSize(), 0);
    EXPECT_FALSE(panel->cmdTextureLibraryAdd->isEnabled());
    EXPECT_FALSE(panel->cmdTextureLibraryDelete->isEnabled());
    EXPECT_EQ(panel->strTextureLibraryFileName(), library);
    EXPECT_EQ(panel->cboTextureLibrary->currentText(), "Mine");

    Section().pLoadTextureLibrary(library);
    EXPECT_EQ(Keys(), (std::vector<std::string>{"15", "115"}));
    EXPECT_TRUE(panel->cmdTextureLibraryAdd->isEnabled());
}

// A file that is there but is no texture library is refused before the
// section changes.
TEST_F(Tiles, AFileThatIsNoTextureLibraryLeavesTheOpenOneShown) {
    AddRows(library, {Picture("pics/a.png")});
    Load();
    const std::string text = dir.file("libs/notes.zlt");
    {
        std::FILE* f = std::fopen(text.c_str(), "w");
        std::fputs("not a library", f);
        std::fclose(f);
    }
    const std::string materials = dir.file("libs/Mine.zlm");
    for (const std::string& foreign : {text, materials}) {
        SCOPED_TRACE(foreign);
        prompts->AnswerMsgBox(win::vbOK);
        Section().pLoadTextureLibrary(foreign);
        ASSERT_FALSE(Messages().empty());
        EXPECT_EQ(Messages().back().rfind("Texture Library '" + foreign + "' cannot be read", 0),
                  0u)
            << Messages().back();
        EXPECT_EQ(Keys(), (std::vector<std::string>{"15", "115"}));
        EXPECT_EQ(panel->strTextureLibraryFileName(), library);
        EXPECT_TRUE(panel->cmdTextureLibraryAdd->isEnabled());
    }
}

TEST_F(Tiles, AReadOnlyLibraryIsMadeWritable) {
    ::chmod(library.c_str(), 0444);
    Load();
    struct stat st {};
    ASSERT_EQ(::stat(library.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
    EXPECT_EQ(Keys(), std::vector<std::string>{"15"});
}

// ---- commands ----

// The program folder is only read: a new name typed there is made in the
// user's copy of that folder, which the panel then shows under that name.
TEST_F(Tiles, ANewNameInTheProgramFolderIsMadeInTheUsersCopy) {
    Load();
    const std::string bin = dir.file("bin");
    std::filesystem::create_directories(bin + "/Media/Textures");
    win::SetProgramFolder(bin);
    const std::string typed = bin + "/Media/Textures/Fresh.zlt";
    prompts->AnswerOpen(typed);
    panel->cmdTextureLibraryFunctions->click();
    EXPECT_FALSE(win::FileExists(typed));
    EXPECT_TRUE(win::FileExists(dir.file("data") + "/zintra/Media/Textures/Fresh.zlt"));
    EXPECT_EQ(Keys(), std::vector<std::string>{"15"});
    EXPECT_EQ(panel->cboTextureLibrary->currentText(), "Fresh");
    EXPECT_TRUE(prompts->Unexpected().empty());
}

TEST_F(Tiles, OpenWithANewNameCreatesAnEmptyLibrary) {
    Load();
    const std::string made = dir.file("libs/Fresh.zlt");
    prompts->AnswerOpen(made);
    panel->cmdTextureLibraryFunctions->click();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0],
              "You can create a new texture library by typing a new library name and clicking "
              "\"Open\".");
    ASSERT_TRUE(win::FileExists(made));
    EXPECT_EQ(panel->strTextureLibraryFileName(), made);
    EXPECT_EQ(Keys(), std::vector<std::string>{"15"});
    EXPECT_TRUE(panel->cmdTextureLibraryAdd->isEnabled());
    EXPECT_EQ(panel->cboTextureLibrary->currentText(), "Fresh");

    // Cancelled: nothing changes.
    prompts->AnswerOpen("");
    panel->cmdTextureLibraryFunctions->click();
    EXPECT_EQ(panel->strTextureLibraryFileName(), made);
}

// Add stores the picked path once: a path differing only in letter case is
// refused with the message (a leading "." shown resolved).
TEST_F(Tiles, AddStoresAPathOnceWithoutRegardToCase) {
    Load();
    const std::string stone = Picture("pics/Stone.png");
    host.chosenTexture = stone;
    panel->cmdTextureLibraryAdd->click();
    EXPECT_EQ(StoredNames(library), std::vector<std::string>{stone});
    EXPECT_EQ(Keys(), (std::vector<std::string>{"15", "115"}));
    EXPECT_TRUE(Textured(Section().colTextures().Item(2)));

    std::string upper = stone;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    host.chosenTexture = upper;
    prompts->AnswerMsgBox(win::vbOK);
    panel->cmdTextureLibraryAdd->click();
    EXPECT_EQ(Messages().back(), "Texture '" + upper + "' already exists");
    EXPECT_EQ(prompts->Shown().back().style, win::vbExclamation);
    EXPECT_EQ(StoredNames(library), std::vector<std::string>{stone});

    AddRows(library, {".\\pics\\Dot.png"});
    host.chosenTexture = ".\\pics\\dot.png";
    prompts->AnswerMsgBox(win::vbOK);
    panel->cmdTextureLibraryAdd->click();
    EXPECT_EQ(Messages().back(),
              "Texture '" + dir.path().string() + "/pics/dot.png' already exists");

    // A cancelled picker changes nothing.
    host.chosenTexture.clear();
    panel->cmdTextureLibraryAdd->click();
    EXPECT_EQ(StoredNames(library).size(), 2u);
}

TEST_F(Tiles, RemoveTakesThePickedRowAndTheLaterTilesMoveBack) {
    AddRows(library, {Picture("pics/a.png"), Picture("pics/b.png"), Picture("pics/c.png")});
    Load();
    Press("215");
    ASSERT_TRUE(panel->cmdTextureLibraryDelete->isEnabled());
    panel->cmdTextureLibraryDelete->click();
    EXPECT_EQ(StoredNames(library),
              (std::vector<std::string>{dir.file("pics/a.png"), dir.file("pics/c.png")}));
    EXPECT_EQ(Keys(), (std::vector<std::string>{"15", "115", "315"}));
    const ZintraSG::ZGXVector moved = PlaceOf(Section(), 3);
    EXPECT_FLOAT_EQ(moved.x, 1);
    EXPECT_FALSE(panel->cmdTextureLibraryDelete->isEnabled());
    EXPECT_TRUE(win::FileExists(dir.file("pics/b.png")));
}

// ---- picks ----

// The selected tab names the channel a pick fills; the empty tile clears
// it and Remove goes off.
TEST_F(Tiles, APickFillsTheSelectedChannel) {
    const std::string red = Picture("pics/red.bmp", Qt::red);
    AddRows(library, {red});
    Load();
    // Channels: 0 texture, 1 overlay, 2 alpha map, 3 bump map.
    auto channel = [&](int32_t k) {
        switch (k) {
            case 0:
                return panel->TextureFileName();
            case 1:
                return panel->TextureOverlayFileName();
            case 2:
                return panel->TextureAlphaFileName();
            default:
                return panel->TextureBumpmapFileName();
        }
    };
    for (const auto& [tab, k] : {std::pair{1, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 3}}) {
        SCOPED_TRACE(tab);
        panel->cmdMaterialResetDefaults_Click();
        panel->tabChannels->setCurrentIndex(tab - 1);
        Press("115");
        for (int32_t other = 0; other < 4; ++other)
            EXPECT_EQ(channel(other), other == k ? red : "") << other;
        EXPECT_TRUE(panel->cmdTextureLibraryDelete->isEnabled());

        Press("15");
        EXPECT_EQ(channel(k), "");
        EXPECT_FALSE(panel->cmdTextureLibraryDelete->isEnabled());
    }
    // Empty space: only Remove goes off.
    Press("115");
    Press("none");
    EXPECT_EQ(panel->TextureBumpmapFileName(), red);
    EXPECT_FALSE(panel->cmdTextureLibraryDelete->isEnabled());
    EXPECT_TRUE(Messages().empty());
}

// A predefined raytracing material, or a colour pattern of raytrace type 0
// on the first two tabs, refuses the pick: the message, and nothing changes,
// not even Remove's state.
TEST_F(Tiles, RaytraceSettingsRefuseAPick) {
    const std::string red = Picture("pics/red.bmp", Qt::red);
    AddRows(library, {red});
    Load();
    struct Case {
        const char* what;
        int32_t tab;
        int32_t predefined, pattern;
        bool refused;
    };
    for (const Case& c : {Case{"predefined material", 3, 1, 0, true},
                          Case{"colour pattern, colour tab", 1, 0, 2, true},
                          Case{"colour pattern, primary tab", 2, 0, 2, true},
                          Case{"colour pattern, overlay tab", 3, 0, 2, false}}) {
        SCOPED_TRACE(c.what);
        panel->cmdMaterialResetDefaults_Click();
        panel->SetRaytraceValue(material_editor::kRaytraceType, 0);
        panel->SetRaytraceValue(material_editor::kPredefinedType, float(c.predefined));
        panel->SetRaytraceValue(material_editor::kPredefinedMaterial, float(c.predefined));
        panel->SetRaytraceValue(material_editor::kColorPattern, float(c.pattern));
        panel->tabChannels->setCurrentIndex(c.tab - 1);
        if (c.predefined) panel->tabChannels->setEnabled(false);
        // Remove on, from a pick that went through before.
        panel->cmdTextureLibraryDelete->setEnabled(true);
        const std::vector<std::string> before = {
            panel->TextureFileName(), panel->TextureOverlayFileName(),
            panel->TextureAlphaFileName(), panel->TextureBumpmapFileName()};
        const size_t shown = Messages().size();
        if (c.refused) prompts->AnswerMsgBox(win::vbOK);
        Press("15");
        if (c.refused) {
            ASSERT_EQ(Messages().size(), shown + 1);
            EXPECT_EQ(Messages().back(), kRaytraceTextureRefused);
            EXPECT_EQ(prompts->Shown().back().style, win::vbOKOnly);
            EXPECT_TRUE(panel->cmdTextureLibraryDelete->isEnabled());
            EXPECT_EQ((std::vector<std::string>{
                          panel->TextureFileName(), panel->TextureOverlayFileName(),
                          panel->TextureAlphaFileName(), panel->TextureBumpmapFileName()}),
                      before);
        } else {
            EXPECT_EQ(Messages().size(), shown);
            EXPECT_FALSE(panel->cmdTextureLibraryDelete->isEnabled());
            Press("115");
            EXPECT_EQ(panel->TextureOverlayFileName(), red);
        }
        panel->tabChannels->setEnabled(true);
        panel->SetRaytraceValue(material_editor::kColorPattern, 0);
        panel->SetRaytraceValue(material_editor::kPredefinedType, 0);
        panel->SetRaytraceValue(material_editor::kPredefinedMaterial, 0);
    }
}

TEST_F(Tiles, APickOnALibraryThatWentShowsTheMessageAndChangesNothing) {
    const std::string red = Picture("pics/red.bmp", Qt::red);
    AddRows(library, {red});
    Load();
    panel->tabChannels->setCurrentIndex(4);
    Press("115");
    ASSERT_EQ(panel->TextureBumpmapFileName(), red);
    std::filesystem::remove(library);
    prompts->AnswerMsgBox(win::vbOK);
    Press("15");
    EXPECT_EQ(Messages().back(), TextureLibraryNotFoundMessage(library));
    EXPECT_EQ(panel->TextureBumpmapFileName(), red);
    EXPECT_TRUE(panel->cmdTextureLibraryDelete->isEnabled());
}

// Add and Remove on a library file that went, or that another program
// replaced with something else: the message, the file and the tiles as
// they were.
TEST_F(Tiles, CommandsOnALibraryThatWentOrChangedChangeNothing) {
    AddRows(library, {Picture("pics/a.png")});
    Load();
    Press("115");
    const std::string moved = dir.file("libs/moved.zlt");
    std::filesystem::rename(library, moved);
    host.chosenTexture = Picture("pics/b.png");
    for (QToolButton* command : {panel->cmdTextureLibraryAdd, panel->cmdTextureLibraryDelete}) {
        SCOPED_TRACE(command->objectName().toStdString());
        prompts->AnswerMsgBox(win::vbOK);
        command->click();
        EXPECT_EQ(Messages().back(), TextureLibraryNotFoundMessage(library));
        EXPECT_EQ(Keys(), (std::vector<std::string>{"15", "115"}));
        EXPECT_FALSE(win::FileExists(library));
    }
    {
        std::FILE* f = std::fopen(library.c_str(), "w");
        std::fputs("not a library", f);
        std::fclose(f);
    }
    prompts->AnswerMsgBox(win::vbOK);
    panel->cmdTextureLibraryAdd->click();
    EXPECT_EQ(Messages().back().rfind("Texture Library '" + library + "' cannot be read", 0), 0u);
    EXPECT_EQ(Keys(), (std::vector<std::string>{"15", "115"}));
    EXPECT_EQ(StoredNames(moved), std::vector<std::string>{dir.file("pics/a.png")});
}

// ---- the view ----

TEST_F(Tiles, TheRenderRequestKeepsTheManipulationFrameInFront) {
    Load();
    auto frame = meshedit::SharedSceneGraph().CreateGroup(View().Scene());
    frame->SetPosition(View().Scene(), 0.5f, -1.5f, 3);
    View().SetManipulationFrame(frame);
    bool force = false, correct = false;
    emit View().evtreqRenderViews(force, correct);
    ZintraSG::ZGXVector at{};
    frame->GetPosition(View().Scene(), at);
    EXPECT_FLOAT_EQ(at.x, 0.5f);
    EXPECT_FLOAT_EQ(at.Y, -1.5f);
    EXPECT_FLOAT_EQ(at.Z, -10);
}

// The pointer over a tile shows its texture's path (".\" form inside the
// program folder) after one space; over the empty tile or beside the tiles
// both fields are empty.
TEST_F(Tiles, HoveringShowsTheTexturePath) {
    const std::string inside = Picture("Media/Textures/Jade.png");
    AddRows(library, {".\\Media\\Textures\\Jade.png"});
    Load();
    panel->SetlngMaterialPanel(1);
    panel->chkTextureLibrary->setChecked(true);
    panel->ArrangePanels();
    panel->resize(panel->sizeHint());
    panel->show();
    QApplication::processEvents();
    ASSERT_EQ(Section().colTextures().Count(), 2);
    QWidget* view = panel->plexeTextureLibrary;
    ASSERT_GT(view->width(), 0);
    // Where the view shows each tile (-1: nothing).
    auto spot = [&](int32_t code) {
        const float twipsW = float(view->width()) * 15, twipsH = float(view->height()) * 15;
        for (float y = 30; y < twipsH; y += 60)
            for (float x = 30; x < twipsW; x += 60) {
                ZintraEditport::GroupRef group;
                ZintraEditport::ObjectRef mesh;
                int32_t face = 0;
                float wx = 0, wy = 0, wz = 0;
                View().Pick(x, y, group, mesh, face, wx, wy, wz);
                if ((mesh ? mesh->GetAppData() : -1) == code) return std::pair{x, y};
            }
        ADD_FAILURE() << "the view shows no " << code;
        return std::pair{0.0f, 0.0f};
    };
    struct Case {
        const char* where;
        int32_t code;
        std::string position;
    };
    for (const Case& c : {Case{"textured tile", 115, " .\\Media\\Textures\\Jade.png"},
                          Case{"empty tile", 15, ""}, Case{"beside the tiles", -1, ""}}) {
        SCOPED_TRACE(c.where);
        host.position = host.misc = "<unset>";
        int16_t button = 0, shift = 0;
        auto [x, y] = spot(c.code);
        emit View().MouseMove(button, shift, x, y);
        EXPECT_EQ(host.position, c.position);
        EXPECT_EQ(host.misc, "");
    }
    EXPECT_TRUE(win::FileExists(inside));
}

// The libraries the program ships name their textures in the ".\" form, so
// they are found from wherever the program is installed.
TEST_F(Tiles, TheShippedGemsLibrariesFindTheirTextures) {
    modFile::SetApplicationFolder(ZINTRA_BIN_DIR);
    const std::string gems = material_editor::DefaultLibrary("Gems.zlt");
    Load();
    Section().pLoadTextureLibrary(gems);
    ASSERT_EQ(Section().colTextures().Count(), 7);
    for (int32_t i = 2; i <= 7; ++i) EXPECT_TRUE(Textured(Section().colTextures().Item(i))) << i;
    for (const std::string& name : StoredNames(gems)) {
        EXPECT_EQ(name.rfind(".\\Media\\Textures\\", 0), 0u) << name;
        EXPECT_TRUE(win::FileExists(modFile::ResolveApplicationPath(name))) << name;
    }

    LibraryDatabase db(material_editor::DefaultLibrary("Gems.zlm"));
    auto rs = db->OpenRecordset("SELECT * FROM Material ORDER BY ID");
    int32_t textured = 0, plain = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        const dao::Value file = rs->Collect("TextureFileName");
        if (file.IsNull()) {
            ++plain;
            continue;
        }
        ++textured;
        EXPECT_TRUE(win::FileExists(modFile::ResolveApplicationPath(file.AsText())))
            << file.AsText();
        EXPECT_EQ(rs->Collect("FlatWrapType").AsLong(), 0);
        EXPECT_EQ(rs->Collect("Ambient").AsText(), "60");
        EXPECT_EQ(rs->Collect("MaterialRaytraceBrilliance").AsLong(), 5);
        EXPECT_FLOAT_EQ(rs->Collect("MaterialRaytraceColorPattern3Blue").AsSingle(), 1);
    }
    rs->Close();
    EXPECT_EQ(textured, 6);
    EXPECT_GE(plain, 3);
}
