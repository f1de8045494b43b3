/*
 * Builds the modal window for the scale type and three axis amounts, and moves those values
 * between stored settings, the caller and the controls. Values travel through the fields of
 * frmOptionsScale: AskScale fills them, Show builds a window that copies them into its controls,
 * and OK copies the controls back and sets blnOKClicked. AskScale then hands the fields to its
 * caller only if that flag is set, so Cancel leaves the caller's values alone. EditScaleOptions
 * wraps this exchange in a load before and a save after it.
 */
#include "plugscale/ScaleOptions.h"

#include <dialogs/Modal.h>
#include <plugframe/OptionKit.h>
#include <plugshift/ShiftOptions.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace plugscale {

namespace {

using plugframe::NumberBox;
using plugframe::UpDownArrows;

constexpr int32_t kHelpTopic = 2001;
constexpr float kArrowMinimum = 0.1f;

// One window serves one showing. It holds a reference to the caller's frmOptionsScale, which must
// outlive it, and writes to that object only in TakeValues, so closing any other way leaves the
// fields as the caller set them.
class ScaleOptionsWindow : public plugshift::OptionsWindow {
public:
    explicit ScaleOptionsWindow(frmOptionsScale& dialog)
        : OptionsWindow(dialog.Section(), "Scale Options", 4995, 1035, kHelpTopic),
          dialog_(dialog) {
        // Typed amounts stay within 0.01 and 1000; text that is no number
        // becomes 0.0, which OK then takes as it stands.
        const NumberBox::Rule rule{0.01f, 1000, 0, 0, "0.0#"};
        struct Place {
            const char* axis;
            const char* tip;
            int labelLeft, labelWidth, boxLeft;
        };
        const Place places[3] = {{"X", "Scale X", 1275, 315, 1650},
                                 {"Y", "Scale Y ", 2535, 285, 2865},
                                 {"Z", "Scale Z ", 3795, 195, 4050}};
        // The axis letter also forms the object names, such as txtScaleX and updScaleX. The tests
        // find the controls by these names, so a renamed control is no longer found there.
        for (int i = 0; i < 3; ++i) {
            const Place& p = places[i];
            auto* label = new QLabel(QString(p.axis) + ":", this);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setGeometry(dialogs::TwipsRect(p.labelLeft, 180, p.labelWidth, 285));
            // The window is the Qt parent and deletes the box; the pointer kept in boxes_ does not
            // own it.
            auto* box = new NumberBox(rule, this);
            box->setObjectName(QString("txtScale") + p.axis);
            box->setToolTip(p.tip);
            // Only a starting text: the amounts from the dialog replace it before the constructor
            // ends.
            box->setText("0.50");
            box->setGeometry(dialogs::TwipsRect(p.boxLeft, 120, 615, 315));
            auto* arrows = new UpDownArrows(this);
            arrows->setObjectName(QString("updScale") + p.axis);
            // The arrows start 600 twips into a box 615 wide, so they overlap its right edge by 15
            // twips, one pixel at 96 dpi.
            arrows->setGeometry(dialogs::TwipsRect(p.boxLeft + 600, 120, 240, 315));
            // The arrows stop at 0.1 going down, typing at 0.01.
            plugshift::DriveArrows(arrows, box, 0.1f, false, kArrowMinimum, 1000);
            boxes_[i] = box;
        }
        auto* ok = MakeButton("cmdOK", "OK", 1287, 570);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, [this] { TakeValues(); });
        connect(MakeButton("cmdCancel", "Cancel", 2097, 570), &QPushButton::clicked, this,
                &QDialog::reject);
        // The lambda reads type_ through this when clicked, so it may be connected before type_ is
        // created below. It changes the controls only; the defaults reach the dialog object when
        // OK is pressed.
        connect(MakeButton("cmdDefault", "Default", 2907, 570), &QPushButton::clicked, this,
                [this] {
                    type_->setCurrentIndex(0);
                    for (auto* box : boxes_) box->setText(plugframe::FormatNumber(1, ".0#"));
                });
        type_ = new QComboBox(this);
        type_->setObjectName("cboScaleType");
        type_->addItems({"Scale", "Scale To"});
        type_->setGeometry(dialogs::TwipsRect(105, 120, 1095, 315));
        setTabOrder(boxes_[2], ok);
        FinishLayout();
        // Any type other than 1 selects the first entry, so a stored 7 appears as "Scale" and OK
        // turns it into 0.
        type_->setCurrentIndex(dialog.lngScaleType == 1 ? 1 : 0);
        const ZGXVector& a = dialog.xdtScaleAmount;
        const float amounts[3] = {a.x, a.Y, a.Z};
        for (int i = 0; i < 3; ++i) boxes_[i]->setText(plugframe::FormatNumber(amounts[i], "0.0#"));
        boxes_[0]->setFocus();
    }

private:
    // Every box is read first; a box that holds no number keeps the window
    // open and hands nothing over.
    void TakeValues() {
        // The numbers go into a local vector first, so a read that fails halfway cannot leave the
        // dialog object with a mix of old and new amounts.
        ZGXVector amount;
        if (!plugframe::TakeNumbers(
                {{boxes_[0], &amount.x}, {boxes_[1], &amount.Y}, {boxes_[2], &amount.Z}}))
            return;
        dialog_.lngScaleType = type_->currentIndex() == 1 ? 1 : 0;
        dialog_.xdtScaleAmount = amount;
        // The flag is what AskScale tests after the window has closed; the result code of the
        // modal run is not looked at.
        dialog_.blnOKClicked = true;
        accept();
    }

    frmOptionsScale& dialog_;
    NumberBox* boxes_[3];
    QComboBox* type_;
};

}  // namespace

// Two arrows pointing apart from a square.
const plugframe::PixelArt kScalePicture{{
                                            "................",
                                            ".###............",
                                            ".##.............",
                                            ".#.#............",
                                            "....#...........",
                                            ".....######.....",
                                            ".....#....#.....",
                                            ".....#....#.....",
                                            ".....#....#.....",
                                            ".....#....#.....",
                                            ".....######.....",
                                            "...........#....",
                                            "............#.#.",
                                            ".............##.",
                                            "............###.",
                                            "................",
                                        },
                                        {{'.', 0xc0c0c0}, {'#', 0x000080}}};

// The window lives on the stack and is gone when this returns, so the results survive only in this
// object's fields.
void frmOptionsScale::Show() {
    ScaleOptionsWindow window(*this);
    dialogs::RunModal(window);
}

void LoadScaleOptions(const std::string& section, int32_t& type, ZGXVector& amount) {
    // The type is passed on without a range check; only the dialog reduces it to 0 or 1.
    type = plugframe::LoadLong(section, "Type", 0);
    amount.x = plugframe::LoadSingle(section, "X", 1);
    amount.Y = plugframe::LoadSingle(section, "Y", 1);
    amount.Z = plugframe::LoadSingle(section, "Z", 1);
}

bool AskScale(frmOptionsScale& dialog, int32_t& type, ZGXVector& amount) {
    dialog.lngScaleType = type;
    dialog.xdtScaleAmount = amount;
    // The dialog object is reused, so a flag left from an earlier OK would make a later Cancel
    // count as OK.
    dialog.blnOKClicked = false;
    dialog.Show();
    if (!dialog.blnOKClicked) return false;
    type = dialog.lngScaleType;
    amount = dialog.xdtScaleAmount;
    return true;
}

void EditScaleOptions(frmOptionsScale& dialog) {
    int32_t type = 0;
    ZGXVector amount;
    meshedit::Step("modMain", [&] { LoadScaleOptions(dialog.Section(), type, amount); });
    // Cancel leaves before the first save, so the section keeps its old entries and missing ones
    // stay missing.
    if (!AskScale(dialog, type, amount)) return;
    plugframe::SaveLong(dialog.Section(), "Type", type);
    plugframe::SaveSingle(dialog.Section(), "X", amount.x);
    plugframe::SaveSingle(dialog.Section(), "Y", amount.Y);
    plugframe::SaveSingle(dialog.Section(), "Z", amount.Z);
}

}  // namespace plugscale
