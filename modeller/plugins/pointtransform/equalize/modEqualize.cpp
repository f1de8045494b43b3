/*
 * Flattens the chosen points of a mesh onto their mean on one scene axis, and asks the user for
 * that axis. The mesh is taken into scene coordinates, the selection is resolved to point indices,
 * the mean is written to those points and the mesh is taken back. The dialog half passes its state
 * through frmOptionsEqualize: AskAxis fills it, Show runs a window that lives only for that call,
 * and the window writes back on OK alone.
 */
#include "plugequalize/modEqualize.h"

#include <dialogs/Modal.h>
#include <meshedit/modAffectedVertices.h>
#include <meshedit/modTransform.h>
#include <plugframe/OptionKit.h>
#include <plugframe/SelectionRecord.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace plugequalize {

namespace {

constexpr int32_t kHelpTopic = 2005;

using plugframe::Need;

// Resolves a selection to indices into the mesh's point array. Points of faces and edges are
// looked up in the mesh as it stands, which EqualizeSelection has by then moved into scene
// coordinates.
std::vector<int32_t> AffectedPoints(meshedit::Mesh& object, int32_t type,
                                    const std::vector<int32_t>& data, int32_t count) {
    std::vector<int32_t> list;
    if (type == ZintraSG::ZGXSelectObject) {
        list.resize(size_t(count));
        for (int32_t i = 0; i < count; ++i) list[size_t(i)] = i;
        return list;
    }
    Need(!data.empty());
    if (type == ZintraSG::ZGXSelectPoint) {
        // EqualizeSelection uses these indices unchecked, so each one is tested here. Duplicates
        // stay: with x of 0 and 3, the list {0, 1, 1} gives a mean of 6 / 3 = 2 instead of 1.5.
        for (int32_t i : data) Need(i >= 0 && i < count);
        return data;
    }
    ZintraSG::ZGXSelection record;
    if (type == ZintraSG::ZGXSelectFace) {
        record = plugframe::FaceRecord(data);
    } else {
        // Edges come as pairs of face and point: {4, 0, 4, 1} gives two edges, with faces {4, 4}
        // and points {0, 1}.
        Need(data.size() % 2 == 0);
        record.SelectionType = ZintraSG::ZGXSelectEdge;
        record.ActiveEdgesCount = int32_t(data.size() / 2);
        for (size_t k = 0; k < data.size(); k += 2) {
            record.ActiveEdgesFaces.push_back(data[k]);
            record.ActiveEdgesPoints.push_back(data[k + 1]);
        }
    }
    modAffectedVertices::DetermineAffectedVertices(object, record);
    // AffectedPointsCount, not the length of the array, says how many entries count.
    list.assign(record.AffectedPoints.begin(),
                record.AffectedPoints.begin() + record.AffectedPointsCount);
    return list;
}

// The window behind frmOptionsEqualize::Show. It keeps a reference to that object, which must
// outlive it; Cancel closes without writing to it.
class EqualizeOptionsWindow : public QDialog {
public:
    explicit EqualizeOptionsWindow(frmOptionsEqualize& dialog) : dialog_(dialog) {
        dialogs::MakeFixedDialog(*this, "Equalize Options", 2880, 1050);
        plugframe::InstallHelpKey(*this, kHelpTopic);
        auto* label = new QLabel("Equalize along", this);
        label->setObjectName("lblAngle");
        label->setGeometry(dialogs::TwipsRect(268, 150, 1125, 285));
        list_ = new QComboBox(this);
        list_->setObjectName("cboOrientation");
        list_->addItems({"X Axis", "Y Axis", "Z Axis"});
        list_->setGeometry(dialogs::TwipsRect(1427, 120, 1185, 315));
        const int32_t axis = dialog.lngOrientation;
        // Mirrors the rule in EqualizeSelection that anything but 0 and 1 means Z: 7 or -1 selects
        // entry 2, and OK then returns 2.
        list_->setCurrentIndex(axis == 0 || axis == 1 ? axis : 2);
        auto* ok = Button("cmdOK", "OK", 230);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, [this] {
            dialog_.lngOrientation = list_->currentIndex();
            dialog_.blnOKClicked = true;
            accept();
        });
        connect(Button("cmdCancel", "Cancel", 1040), &QPushButton::clicked, this, &QDialog::reject);
        // Only moves the list back to "X Axis"; the choice still needs OK to take effect.
        connect(Button("cmdDefault", "Default", 1850), &QPushButton::clicked, this,
                [this] { list_->setCurrentIndex(0); });
    }

private:
    QPushButton* Button(const char* name, const char* text, int left) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        // Qt makes buttons in a dialog auto-default, so Enter would press whichever has the focus.
        // Switched off, Enter stays with cmdOK.
        button->setAutoDefault(false);
        button->setGeometry(dialogs::TwipsRect(left, 570, 800, 315));
        return button;
    }

    frmOptionsEqualize& dialog_;
    QComboBox* list_;
};

}  // namespace

// Points brought onto one line.
const plugframe::PixelArt kEqualizePicture{{
                                               "................",
                                               "..#.............",
                                               "..#......#......",
                                               "..#......#...#..",
                                               "..#..#...#...#..",
                                               "..#..#...#...#..",
                                               "..#..#...#...#..",
                                               "..#..#...#...#..",
                                               ".##############.",
                                               "..#..#...#...#..",
                                               "..#..#...#...#..",
                                               "..#..#.......#..",
                                               "..#..#.......#..",
                                               ".....#..........",
                                               "................",
                                               "................",
                                           },
                                           {{'.', 0xc0c0c0}, {'#', 0x800000}}};

void EqualizeSelection(meshedit::Mesh& Object, ZintraSG::ZintraGroup2& ObjectFrame,
                       int32_t SelectionType, const std::vector<int32_t>& SelectionData,
                       int32_t Axis) {
    int32_t count = Object.GetPointCount();
    // Checked before the mesh is transformed; for an object selection it also keeps the divisor
    // below from being zero.
    Need(count > 0);
    // Must precede GetPoints and AffectedPoints, as both work on the mesh's current coordinates.
    modTransform::TransformObject(Object, ObjectFrame);
    std::vector<meshedit::ZGXVector> points;
    Object.GetPoints(0, count, points);
    const auto list = AffectedPoints(Object, SelectionType, SelectionData, count);
    // Single sums, as stored layers were made.
    float sx = 0, sy = 0, sz = 0;
    for (int32_t i : list) {
        const auto& p = points[size_t(i)];
        sx += p.x, sy += p.Y, sz += p.Z;
    }
    const float n = float(list.size());
    // With Axis 0 and x values of 1, 2 and 6 the mean is 9 / 3 = 3. The sums are complete before
    // the next loop overwrites any point.
    const float mean = Axis == 0 ? sx / n : Axis == 1 ? sy / n : sz / n;
    for (int32_t i : list) {
        auto& p = points[size_t(i)];
        (Axis == 0 ? p.x : Axis == 1 ? p.Y : p.Z) = mean;
    }
    // Writes back the whole array, still in scene coordinates, so it has to come before the
    // inverse transform. Points outside the list return with the values read.
    Object.SetPoints(0, count, points);
    modTransform::InverseTransformObject(Object, ObjectFrame);
}

void frmOptionsEqualize::Show() {
    EqualizeOptionsWindow window(*this);
    dialogs::RunModal(window);
}

int32_t LoadEqualizeOptions() {
    return plugframe::LoadLong("Equalize", "Orientation", 0);
}

bool AskAxis(frmOptionsEqualize& dialog, int32_t& axis) {
    dialog.lngOrientation = axis;
    // Equalize reuses one dialog object, so without this reset a Cancel after an earlier OK would
    // count as OK.
    dialog.blnOKClicked = false;
    dialog.Show();
    if (!dialog.blnOKClicked) return false;
    axis = dialog.lngOrientation;
    return true;
}

}  // namespace plugequalize
