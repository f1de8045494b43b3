/*
 * Builds a modal dialog of five tabbed pages for the program's settings, fills it from the stored
 * values and writes them back on OK. The table fields_ drives the number boxes: creation, key
 * filtering, checking, loading and saving all walk it. Typed text is checked when a box loses
 * focus and again on OK, and keptTexts_ holds the last good text to return to. Ticks in the three
 * item grids stay in memory until cmdOK_Click stores them and asks the host to reload. Controls
 * must exist before the lists are filled, and the lists before LoadSettings selects from them.
 */
#include "options/frmOptions.h"

#include "DialogParts.h"

#include <platformui/FlexGrid.h>
#include <program/SettingValues.h>
#include <scene/modScripting.h>
#include <util/ErrorTrap.h>
#include <util/VbNumber.h>
#include <util/modGenerallyUseful.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/WindowPlace.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>

using options::ItemGrid;
using options::ItemKind;

namespace {

// Both the value for a missing setting and the choice of the Default button. SelectDevice takes
// the first listed device when this one is absent.
constexpr const char* kHalDevice = "IID_IDirect3DHALDevice";
// The order matches the indexes of picOptions, and cmdDefault_Click compares these captions, so a
// renamed tab has to be renamed there too.
const char* const kTabs[] = {"Editing", "Operations", "Plug-Ins", "Scripts", "Device"};

std::string DefaultSnap() {
    return options::TwoDecimals(0.02f);
}

}  // namespace

struct frmOptions::Field {
    // A pointer to member, since the table is filled before any box exists; BuildEditingPage
    // creates the box and stores it through this.
    QLineEdit* frmOptions::*box;
    const char* name;
    const char* key;
    const char* label;
    const char* tip;
    options::KeyClass keys;
    // The whole-number rule and its attached arrows; none for the snap boxes.
    const options::WholeRule* rule;
    options::ArrowRange arrows;
    std::string fallback;  // when missing, and Default
    int frame;             // 0 General, 1 Grid
    int left, top, labelLeft, labelWidth;
};

frmOptions::frmOptions(options::OptionsHost& host, QWidget* owner) : QDialog(owner), host_(host) {
    setObjectName("frmOptions");
    using K = options::KeyClass;
    // Two things hang on this vector after BuildEditingPage: arrows_ has its pairs in the same
    // order, and the arrow handlers hold references to the elements. Adding, removing or
    // reordering rows afterwards would break both.
    fields_ = {
        {&frmOptions::txtSnapToInterval,
         "txtSnapToInterval",
         "SnapToInterval",
         "Object Snap-To Interval",
         "Object Snap To Interval",
         K::DigitsSeparators,
         nullptr,
         {},
         DefaultSnap(),
         0,
         2400,
         300,
         120,
         2200},
        {&frmOptions::txtSnapToIntervalVertex,
         "txtSnapToIntervalVertex",
         "SnapToIntervalVertex",
         "Point Snap-To Interval",
         "Point Snap-To Interval",
         K::DigitsSeparators,
         nullptr,
         {},
         DefaultSnap(),
         0,
         2400,
         660,
         120,
         2200},
        {&frmOptions::txtUndoEntries,
         "txtUndoEntries",
         "UndoEntries",
         "Undo Entries",
         "Undo Entries",
         K::Digits,
         &options::kUndoEntriesRule,
         {1, 2, 100},
         "100",
         0,
         2400,
         1020,
         120,
         2200},
        {&frmOptions::txtGridOriginX,
         "txtGridOriginX",
         "GridOriginX",
         "Origin  X:",
         "Grid X Origin",
         K::DigitsMinus,
         &options::kGridOriginRule,
         {10, -1000, 1000},
         "0",
         1,
         1000,
         300,
         120,
         850},
        {&frmOptions::txtGridOriginY,
         "txtGridOriginY",
         "GridOriginY",
         "Y:",
         "Grid Y Origin",
         K::DigitsMinus,
         &options::kGridOriginRule,
         {10, -1000, 1000},
         "0",
         1,
         2500,
         300,
         2200,
         280},
        {&frmOptions::txtGridOriginZ,
         "txtGridOriginZ",
         "GridOriginZ",
         "Z:",
         "Grid Z Origin",
         K::DigitsMinus,
         &options::kGridOriginRule,
         {10, -1000, 1000},
         "0",
         1,
         4000,
         300,
         3700,
         280},
        {&frmOptions::txtGridSize,
         "txtGridSize",
         "GridSize",
         "Size",
         "Grid Size",
         K::Digits,
         &options::kGridSizeRule,
         {10, 1, 10000},
         "10",
         1,
         1000,
         720,
         120,
         850},
        {&frmOptions::txtGridInterval,
         "txtGridInterval",
         "GridInterval",
         "Interval",
         "Grid Interval",
         K::Digits,
         &options::kGridSizeRule,
         {1, 1, 100},
         "1",
         1,
         2900,
         720,
         2000,
         850},
    };
    BuildControls();
    util::TrappedEvent(options::kOptionsCaption, [&] { InitializeLists(); });
    options::PlaceDialog(*this, "OptionsLeft", "OptionsTop", host_.DefaultPosition());
    LoadSettings();
}

// Defaulted here because Field is complete only in this place, and destroying fields_ needs its
// full type.
frmOptions::~frmOptions() = default;

// Corrects the box and returns false only for unreadable snap text, as CheckWhole always has a
// replacement. If 0.05 was kept and the new text is unreadable, the box goes back to 0.05; if
// nothing usable was kept, it gets the minimum, 0.01.
bool frmOptions::CheckField(const Field& f) {
    QLineEdit* box = this->*(f.box);
    const std::string text = box->text().toStdString();
    const auto kept = f.rule ? std::optional(options::CheckWhole(text, *f.rule))
                             : options::CheckSnapInterval(text);
    std::string& last = keptTexts_[box];
    // A typed value never silently becomes another: the last one stays.
    last =
        kept ? *kept : options::CheckSnapInterval(last).value_or(*options::CheckSnapInterval(""));
    // Put back before the message opens: the message can take the focus from the box and so run
    // this check again, and by then the text is readable.
    if (last != text) box->setText(QString::fromStdString(last));
    if (!kept) win::MsgBox(vb::NotANumberText(text), win::vbExclamation);
    return kept.has_value();
}

// To be called whenever code sets the box texts as a group; otherwise a later unreadable entry
// would bring back a text from before the change.
void frmOptions::KeepFieldTexts() {
    for (const Field& f : fields_)
        keptTexts_[this->*(f.box)] = (this->*(f.box))->text().toStdString();
}

// ---- building ----

void frmOptions::BuildControls() {
    using options::Px;
    setWindowTitle(options::kOptionsCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(Px(6720), Px(5040));
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this,
            [] { modGenerallyUseful::ShowHelpPage("options.html", "options"); });

    tbsOptions = new QTabBar(this);
    tbsOptions->setObjectName("tbsOptions");
    for (const char* tab : kTabs) tbsOptions->addTab(tab);
    tbsOptions->setGeometry(Px(120), Px(120), Px(6495), Px(360));
    tbsOptions->setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < 5; ++i) {
        picOptions[i] = new QWidget(this);
        picOptions[i]->setObjectName(QString("picOptions%1").arg(i));
        // The pages share one place. Only the first starts in view; the others are parked 20000
        // units to the left.
        picOptions[i]->setGeometry(Px(i == 0 ? 210 : -20000), Px(480), Px(6285), Px(3945));
    }
    picOptions[4]->setEnabled(false);
    BuildEditingPage(picOptions[0]);
    // The widths leave out the fill column, here Name, so there is one fewer than the headers.
    // FileColumn and TickColumn are indexes into the headers and have to follow any change to
    // them.
    BuildGridPage(picOptions[1], "Available Operations", msgOperations, {17, 93, 46, 81, 17},
                  {"", "Name", "Author", "Type", "Executable", ""});
    msgOperations.FileColumn = 4;
    msgOperations.TickColumn = 5;
    BuildGridPage(picOptions[2], "Available Plug-Ins", msgPlugIns, {93, 120, 17},
                  {"Name", "Author", "Executable", ""});
    msgPlugIns.FileColumn = 2;
    msgPlugIns.TickColumn = 3;
    BuildGridPage(picOptions[3], "Available Scripts", msgScripts, {150, 17},
                  {"Name", "Executable", ""});
    msgScripts.FileColumn = 1;
    msgScripts.TickColumn = 2;

    auto* device = new QGroupBox("Device", picOptions[4]);
    device->setObjectName("fraDevice");
    device->setGeometry(0, 0, Px(6285), Px(3945));
    cboDirect3DDevice = new QComboBox(device);
    cboDirect3DDevice->setObjectName("cboDirect3DDevice");
    cboDirect3DDevice->setToolTip("Rendering Device");
    cboDirect3DDevice->setGeometry(Px(240), Px(360), Px(5700), Px(315));
    chkTwoSided = new QCheckBox("Render Two-Sided Faces", device);
    chkTwoSided->setObjectName("chkTwoSided");
    chkTwoSided->setGeometry(Px(240), Px(840), Px(3000), Px(285));

    struct Button {
        const char* name;
        const char* caption;
        int left;
        const char* tip;
        void (frmOptions::*click)();
    } buttons[] = {
        {"cmdOK", "OK", 3150, "Accept Changes", &frmOptions::cmdOK_Click},
        {"cmdCancel", "Cancel", 4350, "Cancel", nullptr},
        {"cmdDefault", "Default", 5550, "Restore Defaults", &frmOptions::cmdDefault_Click}};
    for (const Button& b : buttons) {
        auto* button = new QPushButton(b.caption, this);
        button->setObjectName(b.name);
        button->setToolTip(b.tip);
        button->setGeometry(Px(b.left - 120), Px(4620), Px(1095), Px(315));
        // With auto-default off, a focused button does not become the default one, so Enter goes
        // on to OK.
        button->setAutoDefault(false);
        if (b.click == &frmOptions::cmdOK_Click) button->setDefault(true);
        // The handler copies the member pointer, because the table and b are gone when the button
        // is clicked.
        if (b.click)
            connect(button, &QPushButton::clicked, this, [this, click = b.click] {
                util::TrappedEvent(options::kOptionsCaption, [&] { (this->*click)(); });
            });
        else {
            connect(button, &QPushButton::clicked, this, &QDialog::reject);
            win::EscapePresses(*this, *button);
        }
    }
    // Joined last: adding the first tab changes the current index, which would have run the
    // handler before the pages existed.
    connect(tbsOptions, &QTabBar::currentChanged, this, [this] { tbsOptions_Click(); });
}

// Creates a label, a box and two arrows for each row of fields_. The new box is stored in its
// member, which is how CheckField, FieldOf and LoadSettings reach it later.
void frmOptions::BuildEditingPage(QWidget* page) {
    using options::Px;
    auto* general = new QGroupBox("General", page);
    general->setObjectName("fraEditingGeneral");
    general->setGeometry(0, 0, Px(6285), Px(1500));
    auto* grid = new QGroupBox("Grid", page);
    grid->setObjectName("fraGrid");
    grid->setGeometry(0, Px(1605), Px(6285), Px(2340));
    QGroupBox* frames[] = {general, grid};

    for (const Field& f : fields_) {
        QWidget* frame = frames[f.frame];
        auto* label = new QLabel(f.label, frame);
        label->setGeometry(Px(f.labelLeft), Px(f.top + 30), Px(f.labelWidth), Px(255));
        auto* box = new QLineEdit(frame);
        box->setObjectName(f.name);
        box->setToolTip(f.tip);
        box->setAlignment(Qt::AlignRight);
        box->setContextMenuPolicy(Qt::NoContextMenu);
        box->setGeometry(Px(f.left), Px(f.top), Px(705), Px(285));
        box->installEventFilter(this);
        this->*(f.box) = box;
        std::array<QToolButton*, 2> pair{};
        for (bool up : {true, false}) {
            auto* arrow = new QToolButton(frame);
            arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
            arrow->setToolTip(f.tip);
            arrow->setFocusPolicy(Qt::NoFocus);
            // The pair is stacked beside the box: 142 units each with 1 between them make 285, the
            // height of the box.
            arrow->setGeometry(Px(f.left + 705), Px(f.top + (up ? 0 : 143)), Px(240), Px(142));
            // The reference is to an element of fields_, not to a local, so it stays valid while
            // that vector is left alone. box and up are copied.
            connect(arrow, &QToolButton::clicked, this, [this, box, &f, up] {
                util::TrappedEvent(options::kOptionsCaption, [&] {
                    // Only snap text can be refused, so it is checked before it is read. With 0.05
                    // kept and unreadable text in the box, the message appears, 0.05 returns and
                    // Up gives 0.06.
                    if (!f.rule) CheckField(f);
                    const std::string text = box->text().toStdString();
                    box->setText(QString::fromStdString(
                        f.rule ? options::StepWhole(text, up, f.arrows, *f.rule)
                               : options::StepSnapInterval(text, up)));
                    // Setting the text from code does not pass through CheckField, so the new
                    // value is recorded here.
                    keptTexts_[box] = box->text().toStdString();
                });
            });
            pair[up ? 0 : 1] = arrow;
        }
        arrows_.push_back(pair);
    }

    chkInvertTranslucencyLayers = new QCheckBox("Invert Texture Translucency Layers", general);
    chkInvertTranslucencyLayers->setObjectName("chkInvertTranslucencyLayers");
    // The caption is wider than the layout's place for it at most desktop
    // fonts: the box reaches to the frame's edge, its font made smaller
    // where even that is too narrow.
    const int invertWidth = general->width() - Px(60) - Px(3400);
    // The width hint is read again after each smaller font. A QFont sized in points reports a
    // pixel size of -1, and the other way round, so one branch applies; the loop gives up at 8
    // pixels or 6 points.
    for (QFont font = chkInvertTranslucencyLayers->font();
         chkInvertTranslucencyLayers->sizeHint().width() > invertWidth;) {
        if (font.pixelSize() > 8)
            font.setPixelSize(font.pixelSize() - 1);
        else if (font.pointSizeF() > 6)
            font.setPointSizeF(font.pointSizeF() - 0.5);
        else
            break;
        chkInvertTranslucencyLayers->setFont(font);
    }
    chkInvertTranslucencyLayers->setGeometry(Px(3400), Px(300), invertWidth, Px(285));
    auto* mouseLabel = new QLabel("Mouse Style", general);
    mouseLabel->setObjectName("lblMouseStyle");
    mouseLabel->hide();
    // Hidden, yet still filled by InitializeLists, and its current text is what cmdOK_Click stores
    // as MouseStyle.
    cboMouseStyle = new QComboBox(general);
    cboMouseStyle->setObjectName("cboMouseStyle");
    cboMouseStyle->setToolTip("Mouse Mode");
    cboMouseStyle->hide();

    chkGridShowVertical = new QCheckBox("Show Vertical Grids", grid);
    chkGridShowVertical->setObjectName("chkGridShowVertical");
    chkGridShowVertical->setGeometry(Px(120), Px(1200), Px(2600), Px(285));
    chkGridShowHorizontal = new QCheckBox("Show Horizontal Grid", grid);
    chkGridShowHorizontal->setObjectName("chkGridShowHorizontal");
    chkGridShowHorizontal->setGeometry(Px(120), Px(1560), Px(2600), Px(285));
    auto* units = new QLabel("Units", grid);
    units->setObjectName("lblUnits");
    units->setGeometry(Px(3300), Px(1230), Px(600), Px(255));
    cboUnits = new QComboBox(grid);
    cboUnits->setObjectName("cboUnits");
    cboUnits->setToolTip("Units");
    cboUnits->setGeometry(Px(3900), Px(1170), Px(1800), Px(315));
}

void frmOptions::BuildGridPage(QWidget* page, const char* caption, ItemGrid& grid,
                               std::vector<int32_t> widthsPixels,
                               std::vector<const char*> headers) {
    using options::Px;
    auto* frame = new QGroupBox(caption, page);
    frame->setGeometry(0, 0, Px(6285), Px(3945));
    grid.Grid = new platformui::FlexGrid(frame);
    grid.Grid->setGeometry(Px(300), Px(360), Px(5685), Px(3150));
    grid.Grid->SetCols(int(headers.size()));
    grid.Grid->SetRows(2);
    // Sizes are in units of 15 to the pixel, so this is 17 pixels, or 255 units.
    grid.Grid->SetRowHeight(-1, 17 * 15);
    for (size_t c = 0; c < headers.size(); ++c) grid.Grid->SetTextMatrix(0, int(c), headers[c]);
    grid.Widths = std::move(widthsPixels);
    grid.Grid->installEventFilter(this);
    connect(grid.Grid, &platformui::FlexGrid::Click, this, [this, &grid] {
        util::TrappedEvent(options::kOptionsCaption, [&] { Grid_Click(grid); });
    });
}

std::array<QToolButton*, 2> frmOptions::Arrows(QLineEdit* box) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (this->*(fields_[i].box) == box) return arrows_[i];
    return {};
}

// nullptr means the object is not one of the number boxes; eventFilter relies on that to tell them
// from the grids.
const frmOptions::Field* frmOptions::FieldOf(const QObject* box) const {
    for (const Field& f : fields_)
        if (this->*(f.box) == box) return &f;
    return nullptr;
}

// ---- opening ----

void frmOptions::InitializeLists() {
    cboMouseStyle->addItems({"2-Button", "3-Button"});
    // The index is what gets stored, so the order is part of the saved format: 0 is Meters, 1
    // Centimeters, 2 Feet. New units belong at the end.
    cboUnits->addItems({"Meters", "Centimeters", "Feet"});
    util::TrappedEvent(options::kOptionsCaption, [&] { LoadDirect3DDevices(); });
    const std::string folder = host_.ProgramFolder();
    operations_ =
        std::make_unique<scene::OperationPluginLoader>(win::JoinPath(folder, "Operations"));
    msgOperations.Items = options::LoadAvailableOperations(*operations_);
    FillGrid(msgOperations);
    msgPlugIns.Items = options::LoadAvailablePlugIns(win::JoinPath(folder, "Plugins"));
    FillGrid(msgPlugIns);
    msgScripts.Items = options::LoadAvailableScripts(std::vector<std::string>{
        modScripting::UserScriptsFolder(), win::JoinPath(folder, "Scripts")});
    FillGrid(msgScripts);
}

// An index in the combo box and the same index in strDirect3DDeviceGUIDs stand for one device.
// Both are cleared and extended together; a skipped device enters neither.
void frmOptions::LoadDirect3DDevices() {
    cboDirect3DDevice->clear();
    strDirect3DDeviceGUIDs.clear();
    // The hardware transform-and-lighting device is never offered; the
    // others keep their enumeration order.
    for (const options::Direct3DDevice& d : host_.Direct3DDevices()) {
        if (d.Guid == "IID_IDirect3DTnLHalDevice" ||
            d.Guid == "{F5049E78-4861-11D2-A407-00A0C90629A8}")
            continue;
        cboDirect3DDevice->addItem(QString::fromStdString(d.Name));
        strDirect3DDeviceGUIDs.push_back(d.Guid);
    }
}

// Item i is shown on row i + 1, under the header. An empty list still has one blank row, so the
// row count is never below 2.
void frmOptions::FillGrid(ItemGrid& grid) {
    platformui::FlexGrid& g = *grid.Grid;
    g.SetRedraw(false);
    g.SetRows(int(std::max<size_t>(grid.Items.size(), 1) + 1));
    // Sized before the loop, because SetTick writes through at and would throw on a missing entry.
    // Left-out items keep false.
    grid.Ticks.assign(grid.Items.size(), false);
    for (size_t i = 0; i < grid.Items.size(); ++i) {
        const options::Item& item = grid.Items[i];
        const int row = int(i + 1);
        if (grid.Kind == ItemKind::Operation) {
            g.SetCellPicture(
                row, 0,
                item.PictureKey == item.Section ? item.Picture : host_.Picture(item.PictureKey));
            g.SetTextMatrix(row, 1, item.Name);
            g.SetTextMatrix(row, 2, item.Author);
            g.SetTextMatrix(row, 3, item.Type);
        } else {
            g.SetTextMatrix(row, 0, item.Name);
            if (grid.Kind == ItemKind::PlugIn) g.SetTextMatrix(row, 1, item.Author);
        }
        g.SetTextMatrix(row, grid.FileColumn, item.File);
        SetTick(grid, i, item.Enabled);
    }
    const std::vector<int32_t>& fixed = grid.Widths;
    const int fill = grid.Kind == ItemKind::Operation ? 1 : 0;
    // w moves on only for columns of fixed width. In the operations grid column 1 is skipped, so
    // the widths 17, 93, 46, 81, 17 go to columns 0, 2, 3, 4, 5.
    for (int c = 0, w = 0; c < g.Cols(); ++c)
        if (c != fill) g.SetColWidth(c, fixed[size_t(w++)] * 15);
    // 5685 is the grid's width from BuildGridPage; the two have to change together.
    g.SetColWidth(fill, options::FillColumnWidth(5685, g.Rows(), fixed));
    g.SetRedraw(true);
}

// Changes only the memory and the picture; cmdOK_Click does the storing. A row outside the list
// throws from at.
void frmOptions::SetTick(ItemGrid& grid, size_t row, bool ticked) {
    // A file left out has nothing to enable.
    if (!grid.Items.at(row).LeftOut.empty()) return;
    grid.Ticks.at(row) = ticked;
    grid.Grid->SetCellPicture(int(row + 1), grid.TickColumn,
                              host_.Picture(ticked ? "SysCheck" : "SysUnCheck"));
}

void frmOptions::LoadSettings() {
    using program::GetAppSetting;
    // Each step on its own: one that fails leaves its control as it was.
    auto step = [](auto&& f) {
        try {
            f();
        } catch (...) {
        }
    };
    step([&] { SelectDevice(GetAppSetting("Direct3DDeviceGUID", kHalDevice)); });
    // Text that is not a number leaves the box alone; any number but 0 ticks it, so -1 counts as
    // on.
    auto check = [&](QCheckBox* box, const char* key, const char* missing) {
        step([&] {
            if (auto v = vb::ParseLong(GetAppSetting(key, missing)))
                box->setCheckState(*v == 0 ? Qt::Unchecked : Qt::Checked);
        });
    };
    check(chkTwoSided, "TwoSidedFaces", "0");
    cboMouseStyle->setCurrentIndex(1);
    step([&] {
        auto units = vb::ParseLong(GetAppSetting("Units", "0"));
        // An index outside the list is ignored, so the combo box stays on its first entry, Meters.
        if (units && *units >= 0 && *units < cboUnits->count()) cboUnits->setCurrentIndex(*units);
    });
    // The boxes open with the numbers the program read from their keys.
    for (const Field& f : fields_) {
        // A missing or unreadable setting shows the fallback. No range check is made here; that
        // comes when the box loses focus or on OK.
        const std::string stored = GetAppSetting(f.key, f.fallback);
        const auto shown =
            f.rule ? options::ShownWhole(stored) : options::ShownSnapInterval(stored);
        (this->*(f.box))->setText(QString::fromStdString(shown.value_or(f.fallback)));
    }
    // Has to follow the loop, so that the loaded texts are the ones an unreadable entry goes back
    // to.
    KeepFieldTexts();
    check(chkGridShowVertical, "GridShowVertical", "0");
    check(chkGridShowHorizontal, "GridShowHorizontal", "1");
    check(chkInvertTranslucencyLayers, "InvertTranslucencyLayers", "0");
}

// The first device stands in for an unknown GUID. With no devices listed nothing is selected, and
// cmdOK_Click keeps the stored GUID.
void frmOptions::SelectDevice(const std::string& guid) {
    if (cboDirect3DDevice->count() == 0) return;
    cboDirect3DDevice->setCurrentIndex(0);
    for (size_t i = 0; i < strDirect3DDeviceGUIDs.size(); ++i)
        if (strDirect3DDeviceGUIDs[i] == guid) {
            cboDirect3DDevice->setCurrentIndex(int(i));
            return;
        }
}

// ---- pages and keys ----

void frmOptions::tbsOptions_Click() {
    options::ShowSelectedPage(*tbsOptions, {picOptions.begin(), picOptions.end()});
}

void frmOptions::Form_KeyDown(int keyCode, int shift) {
    options::TurnTab(*tbsOptions, keyCode, shift);
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event) {
    // Looked at before the box filter, so that turning the tab works from within a number box.
    // Zero means the event is something else.
    if (const int shift = options::CtrlTabShift(*event)) {
        Form_KeyDown(9, shift);
        return true;
    }
    if (const Field* f = FieldOf(watched)) {
        if (event->type() == QEvent::KeyPress) return options::DiscardsKey(*event, f->keys);
        // There is no return after the check, so the box still gets its own loss of focus.
        if (event->type() == QEvent::FocusOut) {
            util::TrappedEvent(options::kOptionsCaption, [&] { CheckField(*f); });
        }
    }
    if (event->type() == QEvent::ToolTip) {
        // A left-out row's reason is longer than its column: the pointer
        // shows it whole.
        for (ItemGrid* grid : {&msgOperations, &msgPlugIns})
            if (watched == grid->Grid) {
                const auto* help = static_cast<QHelpEvent*>(event);
                const int row = grid->Grid->RowAt(help->pos().y());
                // Row 0 is the header, and the blank row of an empty list has no item behind it,
                // so both bounds are tested before indexing.
                if (row >= 1 && size_t(row) <= grid->Items.size() &&
                    !grid->Items[size_t(row - 1)].LeftOut.empty())
                    QToolTip::showText(help->globalPos(),
                                       QString::fromStdString(grid->Items[size_t(row - 1)].Name),
                                       grid->Grid);
                else
                    QToolTip::hideText();
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

// A click counts only in the tick column; it turns the remembered tick over. SetTick ignores rows
// that were left out.
void frmOptions::Grid_Click(ItemGrid& grid) {
    const int row = grid.Grid->Row();
    // The blank row of an empty list stands for no item.
    if (grid.Grid->Col() != grid.TickColumn || row < 1 || size_t(row) > grid.Items.size()) return;
    SetTick(grid, size_t(row - 1), !grid.Ticks[size_t(row - 1)]);
}

// ---- Default ----

void frmOptions::cmdDefault_Click() {
    // Only the page in view is reset, and nothing is stored before OK.
    const std::string page = tbsOptions->tabText(tbsOptions->currentIndex()).toStdString();
    if (page == "Editing") {
        cboMouseStyle->setCurrentIndex(0);
        cboUnits->setCurrentIndex(0);
        for (const Field& f : fields_)
            (this->*(f.box))->setText(QString::fromStdString(f.fallback));
        KeepFieldTexts();
        chkGridShowVertical->setChecked(false);
        chkGridShowHorizontal->setChecked(true);
        chkInvertTranslucencyLayers->setChecked(false);
    } else if (page == "Device") {
        chkTwoSided->setChecked(false);
        SelectDevice(kHalDevice);
    } else if (page == "Operations") {
        // Standard operations on, the others off; one that cannot be made
        // any more stays on.
        for (size_t i = 0; i < msgOperations.Items.size(); ++i) {
            auto op = operations_->Create(msgOperations.Items[i].Section);
            const bool standard =
                !op || scene::Guarded([&] { return op->IsStandardFeature(); }).value_or(true);
            SetTick(msgOperations, i, standard);
        }
    } else if (page == "Plug-Ins" || page == "Scripts") {
        ItemGrid& grid = page == "Plug-Ins" ? msgPlugIns : msgScripts;
        for (size_t i = 0; i < grid.Items.size(); ++i) SetTick(grid, i, true);
    }
}

// ---- OK and closing ----

bool frmOptions::CheckAllFields() {
    bool all = true;
    // CheckField stands before the &&, so every box is checked and corrected even after one has
    // failed.
    for (const Field& f : fields_) all = CheckField(f) && all;
    return all;
}

// Checks come before the first save, so a refused text leaves the stored settings untouched. The
// chosen device is then handed to the host, and the item flags are stored before the host reloads
// its operations, plug-ins and scripts.
void frmOptions::cmdOK_Click() {
    using program::SaveAppSetting;
    // Enter stores what leaving each box would have left in it; a text that
    // is no number went back to its last value, and the dialog stays to show it.
    if (!CheckAllFields()) return;
    SaveAppSetting("MouseStyle", cboMouseStyle->currentText().toStdString());
    SaveAppSetting("Units", std::to_string(cboUnits->currentIndex()));
    const int device = cboDirect3DDevice->currentIndex();
    // With no device selected the stored GUID is read and written back, so an empty device list
    // does not lose the earlier choice.
    const std::string guid = device >= 0 && size_t(device) < strDirect3DDeviceGUIDs.size()
                                 ? strDirect3DDeviceGUIDs[size_t(device)]
                                 : program::GetAppSetting("Direct3DDeviceGUID", kHalDevice);
    SaveAppSetting("Direct3DDeviceGUID", guid);
    // The numbers the boxes read, in the form the next start reads under
    // any locale.
    for (const Field& f : fields_) {
        const std::string text = (this->*(f.box))->text().toStdString();
        SaveAppSetting(f.key,
                       f.rule ? options::StoredWhole(text) : options::StoredSnapInterval(text));
    }
    auto checkValue = [](QCheckBox* box) { return box->isChecked() ? "1" : "0"; };
    SaveAppSetting("GridShowVertical", checkValue(chkGridShowVertical));
    SaveAppSetting("GridShowHorizontal", checkValue(chkGridShowHorizontal));
    SaveAppSetting("InvertTranslucencyLayers", checkValue(chkInvertTranslucencyLayers));
    SaveAppSetting("TwoSidedFaces", checkValue(chkTwoSided));

    host_.SetDirect3DDevice(guid);
    host_.UpdateScene();
    // A failed preview must not stop the item flags from being stored or the dialog from closing.
    try {
        host_.RenderPreviews();
    } catch (...) {
    }
    // Items left out have no tick to store, so what was stored for them stays as it is.
    for (ItemGrid* grid : {&msgOperations, &msgPlugIns, &msgScripts})
        for (size_t i = 0; i < grid->Items.size(); ++i)
            if (grid->Items[i].LeftOut.empty())
                options::StoreEnabled(grid->Kind, grid->Items[i].Section, grid->Ticks[i]);
    host_.ReloadOperations();
    host_.ReloadAvailablePlugins();
    host_.RefreshScriptMenus();
    accept();
}

// QDialog comes here for accept and reject alike, so the position is stored on Cancel as well as
// on OK, and before the base class hides the window.
void frmOptions::done(int result) {
    options::StorePlace(*this, "OptionsLeft", "OptionsTop");
    QDialog::done(result);
}
