// The program options dialog: the editing, grid, unit and device settings of
// section "Application", and the enabled state of every tool operation,
// outside plug-in and script found in the program's folders. Modal; built
// afresh for every showing. Nothing is stored while it is open but its own
// place, which every closing stores.
#pragma once

#include "options/Discovery.h"
#include "options/OptionsHost.h"
#include "options/ValueFields.h"

#include <QDialog>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabBar;
class QToolButton;
namespace platformui {
class FlexGrid;
}

namespace options {

inline constexpr const char* kOptionsCaption = "Options";

// One of the three lists with the ticks of its rows.
struct ItemGrid {
    explicit ItemGrid(ItemKind kind) : Kind(kind) {}
    ItemKind Kind;
    platformui::FlexGrid* Grid = nullptr;
    int32_t FileColumn = 0, TickColumn = 0;
    std::vector<Item> Items;
    // A Boolean per listed item; the one blank row of an empty list has none.
    std::vector<bool> Ticks;
    // The pixel widths of every column but the fill column.
    std::vector<int32_t> Widths;
};

}  // namespace options

class frmOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmOptions(options::OptionsHost& host, QWidget* owner = nullptr);
    ~frmOptions() override;

    // ---- events ----
    // Ctrl+Tab selects the next tab, Ctrl+Shift+Tab the previous one; shift
    // holds 1 for Shift, 2 for Ctrl (Alt is not looked at).
    void Form_KeyDown(int keyCode, int shift);
    void tbsOptions_Click();
    void cmdOK_Click();
    void cmdDefault_Click();
    // A click on a grid's tick column toggles the tick of the current row.
    void Grid_Click(options::ItemGrid& grid);

    // ---- controls ----
    QTabBar* tbsOptions = nullptr;
    std::array<QWidget*, 5> picOptions{};
    QLineEdit *txtSnapToInterval = nullptr, *txtSnapToIntervalVertex = nullptr,
              *txtUndoEntries = nullptr, *txtGridOriginX = nullptr, *txtGridOriginY = nullptr,
              *txtGridOriginZ = nullptr, *txtGridSize = nullptr, *txtGridInterval = nullptr;
    QCheckBox *chkInvertTranslucencyLayers = nullptr, *chkGridShowVertical = nullptr,
              *chkGridShowHorizontal = nullptr, *chkTwoSided = nullptr;
    QComboBox *cboMouseStyle = nullptr, *cboUnits = nullptr, *cboDirect3DDevice = nullptr;
    options::ItemGrid msgOperations{options::ItemKind::Operation},
        msgPlugIns{options::ItemKind::PlugIn}, msgScripts{options::ItemKind::Script};
    // The GUID of each entry of cboDirect3DDevice, by list position.
    std::vector<std::string> strDirect3DDeviceGUIDs;
    // The arrows beside a box: [0] up, [1] down.
    std::array<QToolButton*, 2> Arrows(QLineEdit* box) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    struct Field;
    void BuildControls();
    void BuildEditingPage(QWidget* page);
    void BuildGridPage(QWidget* page, const char* caption, options::ItemGrid& grid,
                       std::vector<int32_t> widthsPixels, std::vector<const char*> headers);
    void InitializeLists();
    void LoadDirect3DDevices();
    void LoadSettings();
    void FillGrid(options::ItemGrid& grid);
    void SetTick(options::ItemGrid& grid, size_t row, bool ticked);
    // Every box's leave check, as leaving it would; false when a text was
    // no number.
    bool CheckAllFields();
    void SelectDevice(const std::string& guid);
    const Field* FieldOf(const QObject* box) const;
    // The box's leave check: false (the box back at its last value, and a
    // box saying why) when the text is not a number.
    bool CheckField(const Field& field);
    // Each box's text as the one to go back to.
    void KeepFieldTexts();

    options::OptionsHost& host_;
    std::unique_ptr<scene::OperationPluginLoader> operations_;
    std::vector<Field> fields_;
    std::vector<std::array<QToolButton*, 2>> arrows_;
    std::map<const QLineEdit*, std::string> keptTexts_;
};
