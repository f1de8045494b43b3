// PointPlacer: moves one point (every copy of it at the same place) to a
// position typed in the "Point Position" dialog; the layer keeps the
// position and re-applies it without asking.
#include <plugframe/OptionKit.h>
#include <plugframe/PluginOperation.h>
#include <plugframe/SelectionRecord.h>
#include <plugshift/ShiftOptions.h>

#include <dialogs/Modal.h>
#include <win/Prompt.h>

#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>

#include <cfloat>
#include <cmath>

namespace {

using namespace plugframe;
using meshedit::ZGXVector;

const OperationRow kRow{"PointPlacer",
                        "Point Position",
                        "Set Point Position.",
                        ZintraSG::ZGXOperationDetail,
                        Bits({ZintraSG::ZGXSelectPoint}),
                        Bits({ZintraSG::ZGXModifyCreate, ZintraSG::ZGXModifyReapply}),
                        false,
                        100,
                        true,
                        kAuthor};

// A cross-hair over a point.
const PixelArt kPicture{{
                            "................",
                            ".......#........",
                            ".......#........",
                            ".......#........",
                            ".......#........",
                            ".......#........",
                            "......###.......",
                            "#######@#######.",
                            "......###.......",
                            ".......#........",
                            ".......#........",
                            ".......#........",
                            ".......#........",
                            ".......#........",
                            "................",
                            "................",
                        },
                        {{'.', 0xc0c0c0}, {'#', 0x000000}, {'@', 0xff0000}}};

constexpr int32_t kHelpTopic = 2010;
constexpr const char* kSection = "PointPlacer";

// The position boxes: leaving an empty box gives it 0.0; any other text
// stays as typed until OK reads it.
class PositionBox : public NumberBox {
public:
    explicit PositionBox(QWidget* parent)
        : NumberBox(Rule{-FLT_MAX, FLT_MAX, 0, 0, "0.0##"}, parent) {}

protected:
    // An empty box is filled before the base handler runs, and SetValue shows the 0 as 0.0. The
    // call goes straight to QLineEdit, so nothing that NumberBox might do on losing focus takes
    // place.
    void focusOutEvent(QFocusEvent* event) override {
        if (text().isEmpty()) SetValue(0);
        QLineEdit::focusOutEvent(event);
    }
};

// Carries the position into the window and the answer out of it. Show does not clear blnOKClicked,
// so the caller must do that first or it may read an earlier answer. On Cancel the position keeps
// its incoming value.
class frmOptions {
public:
    ZGXVector xdtPointPlacer{};
    bool blnOKClicked = false;
    void Show();
};

// Works on the caller's frmOptions by reference and writes to it only when OK succeeds, so that
// object must outlive the window.
class PointPlacerWindow : public plugshift::OptionsWindow {
public:
    explicit PointPlacerWindow(frmOptions& dialog)
        : OptionsWindow(kSection, "Point Position", 3945, 1035, kHelpTopic), dialog_(dialog) {
        struct Place {
            const char* axis;
            int labelLeft, labelWidth, boxLeft;
        };
        // Positions are in twips. Each box is 615 wide and its arrows begin 600 after its left
        // edge, so they overlap by 15: the X box spans 532 to 1147 and its arrows start at 1132.
        const Place places[3] = {
            {"X", 157, 315, 532}, {"Y", 1417, 285, 1747}, {"Z", 2677, 195, 2932}};
        for (int i = 0; i < 3; ++i) {
            const Place& p = places[i];
            auto* label = new QLabel(QString(p.axis) + ":", this);
            label->setObjectName(QString("lblPosition") + p.axis);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setGeometry(dialogs::TwipsRect(p.labelLeft, 180, p.labelWidth, 285));
            auto* box = new PositionBox(this);
            box->setObjectName(QString("txtPosition") + p.axis);
            box->setAlignment(Qt::AlignRight);
            box->setGeometry(dialogs::TwipsRect(p.boxLeft, 120, 615, 315));
            auto* arrows = new UpDownArrows(this);
            arrows->setObjectName(QString("updPosition") + p.axis);
            arrows->setGeometry(dialogs::TwipsRect(p.boxLeft + 600, 120, 255, 315));
            // Only Y stops at 1000 going up; nothing else is bounded.
            plugshift::DriveArrows(arrows, box, 0.1f, false, -FLT_MAX, i == 1 ? 1000 : FLT_MAX);
            boxes_[i] = box;
        }
        auto* ok = MakeButton("cmdOK", "OK", 754, 570);
        ok->setDefault(true);
        // OK does not accept the dialog directly. TakeValues decides, so that text which is not a
        // number leaves the window open.
        connect(ok, &QPushButton::clicked, this, [this] { TakeValues(); });
        connect(MakeButton("cmdCancel", "Cancel", 1564, 570), &QPushButton::clicked, this,
                &QDialog::reject);
        // The pattern for Reset has no digit before the point: 0.5 comes back as .5, where it was
        // first shown as 0.5.
        connect(MakeButton("cmdReset", "Reset", 2374, 570), &QPushButton::clicked, this,
                [this] { Fill(".0##"); });
        FinishLayout();
        Fill("0.0##");
        boxes_[0]->setFocus();
    }

private:
    // Reads the position the window was opened with. It changes only on a successful OK, which is
    // why Reset can go back to it after edits.
    float Shown(int i) const {
        const ZGXVector& v = dialog_.xdtPointPlacer;
        return i == 0 ? v.x : i == 1 ? v.Y : v.Z;
    }
    void Fill(const char* pattern) {
        for (int i = 0; i < 3; ++i) {
            boxes_[i]->setText(FormatNumber(Shown(i), pattern));
            // The text is read back from the box instead of keeping the formatted string, so the
            // later comparison is with what the box really holds. Reset refreshes it too, and the
            // boxes then count as unedited again.
            shownText_[i] = boxes_[i]->text();
        }
    }
    // A box whose text is still the one shown keeps the exact value behind
    // it, not the three decimals the text rounds it to.
    void TakeValues() {
        float v[3];
        // All three values start out exact, and only the edited boxes are handed over to be
        // overwritten. If 1.23456 is shown as 1.235 and left alone, 1.23456 is what goes back.
        for (int i = 0; i < 3; ++i) v[i] = Shown(i);
        std::vector<std::pair<const NumberBox*, float*>> typed;
        for (int i = 0; i < 3; ++i)
            if (boxes_[i]->text() != shownText_[i]) typed.push_back({boxes_[i], &v[i]});
        // On failure the window stays open and dialog_ is untouched, because the numbers are
        // collected in v and copied over together.
        if (!TakeNumbers(typed)) return;
        dialog_.xdtPointPlacer = {v[0], v[1], v[2]};
        dialog_.blnOKClicked = true;
        accept();
    }

    frmOptions& dialog_;
    NumberBox* boxes_[3];
    QString shownText_[3];
};

void frmOptions::Show() {
    PointPlacerWindow window(*this);
    dialogs::RunModal(window);
}

// One dialog object is created at first use and kept for the life of the process. It still holds
// the previous answer on the next call, so DoModify sets both fields before showing it.
frmOptions& Dialog() {
    static frmOptions dialog;
    return dialog;
}

class PointPlacer : public PluginOperation {
public:
    PointPlacer() : PluginOperation(kRow, kPicture) {}
    static const OperationRow& Row() { return kRow; }

protected:
    // Checks that the selection is one place, gets the target from the dialog or the layer, then
    // moves the points and records the target. Each early return comes before the first change to
    // the points or to DataSingles.
    void DoModify(ModifyArgs& a) override {
        meshedit::Mesh& object = RequireObject(a);
        const auto& list = a.SelectionDataLongs;
        ZGXVector p{};
        bool single = true;
        Step([&] {
            // The first point is the reference for the comparison, so an empty selection has to
            // fail before list[0] is read.
            if (list.empty()) com::Raise(com::err::SubscriptOutOfRange, "");
            object.GetPoint(list[0], p);
            for (size_t i = 1; i < list.size(); ++i) {
                ZGXVector q;
                object.GetPoint(list[i], q);
                // Each point is compared with the first one, axis by axis. An offset of 0.00005
                // still counts as the same place, while 0.0002 on one axis does not.
                if (std::fabs(q.x - p.x) > 0.0001f || std::fabs(q.Y - p.Y) > 0.0001f ||
                    std::fabs(q.Z - p.Z) > 0.0001f)
                    single = false;
            }
        });
        if (!single) {
            win::MsgBox("Please select a single point.", win::vbExclamation | win::vbOKOnly,
                        "Point Position");
            // This comes before the choice of operation, so a reapplied layer whose points have
            // drifted apart also ends here, with its stored position unused.
            return;
        }
        if (a.Operation == ZintraSG::ZGXModifyCreate || a.Operation == ZintraSG::ZGXModifyUpdate) {
            auto& dialog = Dialog();
            // The dialog starts from the exact coordinates of the first listed point, not from
            // anything the layer stored.
            dialog.xdtPointPlacer = p;
            dialog.blnOKClicked = false;
            dialog.Show();
            if (!dialog.blnOKClicked) {
                // No position was confirmed: no layer, the mesh as it was.
                a.Object = com::Nothing;
                return;
            }
            p = dialog.xdtPointPlacer;
        } else {
            Step([&] {
                // Reapply needs all three coordinates. A shorter record fails here, before any
                // point has moved.
                if (a.DataSingles.size() < 3) com::Raise(com::err::SubscriptOutOfRange, "");
                p = {a.DataSingles[0], a.DataSingles[1], a.DataSingles[2]};
            });
        }
        Change([&] {
            // The listed points all receive identical coordinates, so copies that differed
            // slightly within the tolerance coincide exactly afterwards.
            for (int32_t i : list) object.SetPoint(i, p.x, p.Y, p.Z);
        });
        // Replaces the whole record, so leftovers of another length shrink or grow to exactly
        // three entries.
        a.DataSingles = {p.x, p.Y, p.Z};
    }
};

}  // namespace

ZINTRA_OPERATION_CLASS(PointPlacer)
