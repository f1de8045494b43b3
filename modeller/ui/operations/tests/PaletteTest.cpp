/*
 * Loads the operations panel from a folder of plug-ins and checks which palette buttons appear,
 * where they land, and how the panel's sections stack, resize and save their state. The usual path
 * is to store a setting, call Form_Load, change a member or section, and read positions back in
 * twips. The layout tests inherit the Palette folder, so their heights depend on the same buttons
 * that the first test pins down. One test leaves the panel out and feeds bare class numbers to
 * PalettePlaces.
 */
#include "OperationsFixture.h"

#include <platformui/FlexGrid.h>
#include <util/AppSettings.h>
#include <win/Settings.h>

#include <QGroupBox>
#include <QToolButton>

namespace operations::testing {
namespace {

class PaletteTest : public OperationsTest {
protected:
    std::string Folder() const override { return "Palette"; }
    // The index goes straight into cmdOperation, so a caller has to rule out the negative value
    // that Button gives for a name without a button.
    const TwipRect& At(int16_t index) const { return panel->Twips(panel->cmdOperation[index]); }
};

TEST_F(PaletteTest, ClassesTakeTheirRowsAndOnlyCreatableEnabledPluginsGetButtons) {
    // The setting has to be stored before Form_Load, which consults it while building the palette.
    win::SaveSetting(util::kSettingsApp, "Lower", "Operation", "enabled");
    panel->Form_Load();
    // A tag is the class digit followed by the plug-in's name, so "3Detail3" is class 3 and the
    // name "Detail3". The list runs in class order.
    EXPECT_EQ(panel->PaletteTags(),
              (std::vector<std::string>{"3Detail3", "4Deform4", "5Paint5", "6Effect6"}));
    struct Expected {
        const char* name;
        int32_t top, left;
    };
    // Classes 3, 4 and 5 start rows 315 apart. Effect6 shares the row of class 5, one button width
    // further right: 30 + 255 = 285.
    for (const Expected& e : {Expected{"Detail3", 240, 30}, Expected{"Deform4", 555, 30},
                              Expected{"Paint5", 870, 30}, Expected{"Effect6", 870, 285}}) {
        const int16_t i = Button(e.name);
        // This stops the test at once, because a negative index would be used on cmdOperation in
        // the lines that follow.
        ASSERT_GE(i, 0) << e.name;
        EXPECT_EQ(At(i).Top, e.top) << e.name;
        EXPECT_EQ(At(i).Left, e.left) << e.name;
        EXPECT_FALSE(panel->cmdOperation[i]->isEnabled()) << e.name;
        EXPECT_EQ(panel->cmdOperation[i]->toolTip().toStdString(), std::string(e.name) + " tip");
    }
    // A plug-in that makes no layers still lends the grid its icon and name;
    // one that cannot be created, or is not "Enabled" exactly, gets nothing.
    const ImageList& images = host.ilsOperations();
    EXPECT_EQ(images.Item("Refuser").Tag, "Refuser description");
    EXPECT_FALSE(images.Exists("Missing"));
    EXPECT_FALSE(images.Exists("Lower"));
    // A plug-in without a picture shows the default one.
    EXPECT_EQ(images.Item("Effect6").Picture, images.Item("DefaultOperation").Picture);
    // Without this check an empty picture would also satisfy the inequality on the next line.
    EXPECT_FALSE(images.Item("Deform4").Picture.isNull());
    EXPECT_NE(images.Item("Deform4").Picture, images.Item("DefaultOperation").Picture);
}

TEST_F(PaletteTest, ReloadRebuildsTheButtonsAndKeepsThePictures) {
    // Lower starts out disabled so that the reload has a button to add: four tags after the first
    // load, five after the second.
    win::SaveSetting(util::kSettingsApp, "Lower", "Operation", "Disabled");
    panel->Form_Load();
    const QImage before = host.ilsOperations().Item("Deform4").Picture;
    // The altered tag shows whether the reload writes the image entry again. The description has
    // to come back, while the picture has to equal the one taken before.
    host.ilsOperations().SetTag("Deform4", "changed");
    win::SaveSetting(util::kSettingsApp, "Lower", "Operation", "Enabled");
    panel->ReloadOperations();
    EXPECT_EQ(panel->PaletteTags(),
              (std::vector<std::string>{"3Detail3", "4Deform4", "4Lower", "5Paint5", "6Effect6"}));
    // Five and not nine: the four buttons of the first load are replaced, not added to.
    EXPECT_EQ(panel->cmdOperation.size(), 5u);
    // Lower is second in the class 4 row after Deform4, hence 30 + 255.
    EXPECT_EQ(At(Button("Lower")).Left, 285);
    EXPECT_EQ(host.ilsOperations().Item("Deform4").Picture, before);
    EXPECT_EQ(host.ilsOperations().Item("Deform4").Tag, "Deform4 description");
    EXPECT_TRUE(host.ilsOperations().Exists("Lower"));
    EXPECT_TRUE(errors.empty());
}

// The expected tops follow one sum: 240, plus 30 for each class above 3, plus 285 for each row
// already used. With one class 3 row, class 4 starts at 240 + 30 + 285 = 555; without class 3 it
// starts at 270.
TEST(PalettePlacesTest, RowsByClassTwelveAcross) {
    struct Case {
        const char* name;
        std::vector<int32_t> classes;
        std::vector<PalettePlace> places;
    };
    const std::vector<int32_t> thirteen(13, 4);
    std::vector<PalettePlace> thirteenPlaces;
    // Twelve buttons fill a row, with lefts from 30 to 11 * 255 + 30 = 2835.
    for (size_t i = 0; i < 12; ++i) thirteenPlaces.push_back({i, int32_t(i) * 255 + 30, 270});
    // The thirteenth wraps to the left edge, one row down: 270 + 285 = 555.
    thirteenPlaces.push_back({12, 30, 555});
    std::vector<int32_t> thirteenAndEffect = thirteen;
    thirteenAndEffect.push_back(6);
    std::vector<PalettePlace> thirteenAndEffectPlaces = thirteenPlaces;
    // Two rows are used by now, so the effect stands at 240 + 2 * 30 + 2 * 285 = 870.
    thirteenAndEffectPlaces.push_back({13, 30, 870});
    // Places come out in class order, while Entry keeps the position in the input. Classes 6, 5,
    // 4, 3 therefore give entries 3, 2, 1, 0. A class outside 3 to 6 gets no place, so the result
    // can be shorter than the input.
    const Case cases[] = {
        {"one of each, effect first",
         {6, 5, 4, 3},
         {{3, 30, 240}, {2, 30, 555}, {1, 30, 870}, {0, 285, 870}}},
        {"thirteen of one class", thirteen, thirteenPlaces},
        // Without class 5 the effects begin a row of their own, at class 5's offset.
        {"no material, then effects", thirteenAndEffect, thirteenAndEffectPlaces},
        {"classes outside 3 to 6", {2, 7, 0}, {}},
    };
    for (const Case& c : cases) {
        const auto places = PalettePlaces(c.classes);
        // The loop below indexes both vectors by one counter, so unequal sizes must end the test
        // here.
        ASSERT_EQ(places.size(), c.places.size()) << c.name;
        for (size_t i = 0; i < places.size(); ++i) {
            EXPECT_EQ(places[i].Entry, c.places[i].Entry) << c.name << " " << i;
            EXPECT_EQ(places[i].Left, c.places[i].Left) << c.name << " " << i;
            EXPECT_EQ(places[i].Top, c.places[i].Top) << c.name << " " << i;
        }
    }
}

class EmptyPaletteTest : public OperationsTest {
protected:
    std::string Folder() const override { return "None"; }
};

TEST_F(EmptyPaletteTest, NoPluginsHideTheOnlyButton) {
    // Counted before the load, since the image list already holds entries of its own and only
    // growth would betray a plug-in.
    const size_t builtIns = host.ilsOperations().Count();
    panel->Form_Load();
    // Element 0 of the button array stays even when nothing uses it, so an empty palette is one
    // hidden button and not an empty array.
    EXPECT_EQ(panel->cmdOperation.size(), 1u);
    EXPECT_TRUE(panel->cmdOperation[0]->isHidden());
    EXPECT_EQ(host.ilsOperations().Count(), builtIns);
}

// ---- layout and settings ----

class LayoutTest : public PaletteTest {
protected:
    const TwipRect& T(const QWidget* w) const { return panel->Twips(w); }
};

TEST_F(LayoutTest, FreshSettingsShowThreeRowsAndNoSection) {
    panel->Form_Load();
    EXPECT_EQ(panel->lngLayerRows, 3);
    EXPECT_EQ(panel->lngObjectOperationsPanel(), 0);
    EXPECT_EQ(panel->lngObjectLayersPanel(), 0);
    // Each pair is a section number and its state: 7 is the operations palette and 8 the object
    // layers. lastOpened uses the same numbers.
    EXPECT_EQ(host.mirrored, (std::vector<std::pair<int32_t, int32_t>>{{7, 0}, {8, 0}}));
    // Both sections hidden: the layer frame's top 90 and 60 below it.
    EXPECT_EQ(panel->OuterHeight(), 150);
    EXPECT_TRUE(panel->fraOperations->isHidden());
    EXPECT_TRUE(panel->fraObjectLayers->isHidden());
}

TEST_F(LayoutTest, SectionsStackByTheirHeights) {
    // The grid takes 90 plus 255 a row, the commands start 370 below its height, and the frame
    // ends 415 after that: for three rows 855, 1225 and 1640. A parameters frame taller than 90 is
    // placed at 1640 and adds its height plus 50, so 91 gives 1781.
    struct Case {
        int32_t rows, parameters;
        int32_t grid, commands, frame, parametersTop;
        bool parametersShown;
    };
    const Case cases[] = {
        {3, 90, 855, 1225, 1640, 1950, false},
        {3, 91, 855, 1225, 1781, 1640, true},
        {1, 90, 345, 715, 1130, 1950, false},
    };
    for (const Case& c : cases) {
        // The Parameters frame as the grid leaves it: hidden at its design top.
        QWidget* parameters = panel->fraParameters;
        // The second case shows and moves this frame, so each round has to put it back or the
        // third would start from 1640.
        parameters->hide();
        panel->SetTop(parameters, 1950);
        panel->SetHeight(parameters, c.parameters);
        panel->lngLayerRows = c.rows;
        // This call does the layout, so rows and height must be set before it. From the second
        // round on the value is already 1, and the layout still has to run.
        panel->SetlngObjectLayersPanel(1);
        EXPECT_EQ(T(panel->msgLayers).Height, c.grid) << c.rows << "/" << c.parameters;
        EXPECT_EQ(T(panel->fraCommands).Top, c.commands) << c.rows << "/" << c.parameters;
        EXPECT_EQ(T(panel->fraObjectLayers).Height, c.frame) << c.rows << "/" << c.parameters;
        EXPECT_EQ(T(parameters).Top, c.parametersTop) << c.rows << "/" << c.parameters;
        EXPECT_EQ(!parameters->isHidden(), c.parametersShown) << c.rows << "/" << c.parameters;
    }
    // The palette above: its frame ends 100 below its last button, and the
    // layers follow 100 further down.
    panel->Form_Load();
    panel->SetlngObjectOperationsPanel(1);
    EXPECT_EQ(T(panel->fraOperations).Height, 870 + 285 + 100);
    EXPECT_EQ(T(panel->fraObjectLayers).Top, 90 + 1255 + 100);
    EXPECT_EQ(host.lastOpened, 7);
}

TEST_F(LayoutTest, RowButtonsStopAtOneAndTen) {
    panel->Form_Load();
    panel->SetlngObjectLayersPanel(1);
    panel->lngLayerRows = 2;
    panel->cmdLayersLess_Click();
    EXPECT_EQ(panel->lngLayerRows, 1);
    EXPECT_FALSE(panel->cmdLayersLess->isEnabled());
    EXPECT_TRUE(panel->cmdLayersMore->isEnabled());
    // Cleared so that the 8 checked at the end can only come from the "+" click, not from showing
    // the section earlier.
    host.lastOpened = 0;
    panel->lngLayerRows = 9;
    panel->cmdLayersMore_Click();
    EXPECT_EQ(panel->lngLayerRows, 10);
    EXPECT_FALSE(panel->cmdLayersMore->isEnabled());
    EXPECT_TRUE(panel->cmdLayersLess->isEnabled());
    // "+" with the layers shown marks them opened last.
    EXPECT_EQ(host.lastOpened, 8);
}

TEST_F(LayoutTest, TheOperationTabFitsTheRowsToTheHeight) {
    panel->Form_Load();
    host.tab = 4;
    struct Case {
        int32_t innerHeight, rows;
    };
    // available = inner - 480 (tabs) - 90 (layers frame top, palette shown
    // by the max status moves it) - 315 - 480, over 255 less one.
    for (const Case& c : {Case{1000, 1}, Case{20000, 0}}) {
        host.innerHeight = c.innerHeight;
        panel->SetMaxStatus();
        const int32_t top = T(panel->fraObjectLayers).Top;
        const int32_t expected =
            c.rows ? c.rows
                   : std::max(1, int32_t(std::nearbyint(
                                     (c.innerHeight - 480 - top - 315 - 480) / 255.0 - 1)));
        EXPECT_EQ(panel->lngLayerRows, expected) << c.innerHeight;
        EXPECT_TRUE(panel->cmdLayersMore->isHidden());
        EXPECT_TRUE(panel->cmdLayersLess->isHidden());
    }
    // The limit of ten belongs to the row buttons; fitting to the height may go past it.
    EXPECT_GT(panel->lngLayerRows, 10);
}

TEST_F(LayoutTest, TheNameColumnLeavesRoomForTheScrollBar) {
    panel->Form_Load();
    panel->SetlngObjectLayersPanel(1);
    EXPECT_EQ(panel->msgLayers->ColWidth(0), 255);
    EXPECT_EQ(panel->msgLayers->ColWidth(4), 255);
    EXPECT_EQ(panel->msgLayers->ColWidth(1), 3015 - 90 - 4 * 255);
    EXPECT_EQ(panel->msgLayers->RowHeight(0), 255);
    // Four rows are more than the three visible ones, so a scroll bar appears and column 1 gives
    // up another 255: 1905 becomes 1650.
    panel->msgLayers->SetRows(4);
    panel->SizeLayerColumns();
    EXPECT_EQ(panel->msgLayers->ColWidth(1), 3015 - 90 - 4 * 255 - 255);
}

TEST_F(LayoutTest, StateIsSavedFromTheCustomizeTabOnly) {
    panel->Form_Load();
    panel->lngLayerRows = 5;
    panel->SetlngObjectLayersPanel(1);
    host.tab = 4;
    panel->Form_QueryUnload();
    // "(none)" is what the fixture reports for a key that was not written.
    EXPECT_EQ(Setting("Application", kLayerRowsKey), "(none)");
    host.tab = 1;
    panel->Form_QueryUnload();
    EXPECT_EQ(Setting("Application", kLayerRowsKey), "5");
    EXPECT_EQ(Setting("Application", kOperationsPanelKey), "0");
    EXPECT_EQ(Setting("Application", kLayersPanelKey), "1");
    // A value that is no number leaves the member as it was.
    win::SaveSetting(util::kSettingsApp, "Application", kLayerRowsKey, "many");
    // Four differs both from the fresh value 3 and from the saved 5, so a silent reset to either
    // would be noticed.
    panel->lngLayerRows = 4;
    panel->LoadSavedStatus();
    EXPECT_EQ(panel->lngLayerRows, 4);
    EXPECT_EQ(panel->lngObjectLayersPanel(), 1);
}

}  // namespace
}  // namespace operations::testing
