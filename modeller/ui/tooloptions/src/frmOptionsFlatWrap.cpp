#include "tooloptions/frmOptionsFlatWrap.h"

#include "tooloptions/FlatWrapRules.h"

#include <editviews/MaterialEditor.h>
#include <util/VbNumber.h>

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace tooloptions {

using dialogs::Px;

frmOptionsFlatWrap::frmOptionsFlatWrap(editviews::MaterialEditor& editor, QWidget* owner,
                                       QWidget* tabs)
    : OptionsDialog(owner, "OptionsFlatWrapLeft", "OptionsFlatWrapTop", tabs), editor_(editor) {
    setWindowTitle("Flat Wrap Options");
    setFixedSize(Px(3060), Px(1485));
    const char* captions[] = {"Size To Fit", "Tile to Fit", "Tile by Unit"};
    const char* tips[] = {"Size to Fit", "Tile to Fit", "Tile by Unit"};
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(captions[i], this);
        option->setObjectName(QString("optFlatWrapType%1").arg(i));
        option->setToolTip(tips[i]);
        option->setGeometry(Px(98), Px(90 + 300 * i), Px(1215), Px(255));
        connect(option, &QRadioButton::toggled, this, [this] { EnableTiles(); });
        optFlatWrapType[size_t(i)] = option;
    }
    txtTilesPerUnit = AddBox(1328, 660, 645, 315, "Tiles per Unit", TilesPerUnitBox());
    txtTilesPerUnit->setObjectName("txtTilesPerUnit");
    AddArrows(txtTilesPerUnit, 1958, 660, 345);
    (new QLabel("Tiles/Unit", this))->setGeometry(Px(2228), Px(720), Px(735), Px(285));
    AddButtons(320, 1080, 810);

    // A type without a button shows the default one.
    const int32_t type = editor_.FlatWrapType();
    optFlatWrapType[size_t(type >= 0 && type <= 2 ? type : 0)]->setChecked(true);
    txtTilesPerUnit->setText(
        QString::fromStdString(TilesPerUnitText(editor_.TextureTilesPerUnit())));
    EnableTiles();
}

void frmOptionsFlatWrap::EnableTiles() {
    const bool on = optFlatWrapType[2] && optFlatWrapType[2]->isChecked();
    txtTilesPerUnit->setEnabled(on);
    for (auto* arrow : findChildren<QToolButton*>()) arrow->setEnabled(on);
}

bool frmOptionsFlatWrap::Accept() {
    // The tiles are applied whichever fitting is chosen, repaired even when
    // the box is disabled.
    const std::string tiles = RepairTilesPerUnit(txtTilesPerUnit->text().toStdString());
    txtTilesPerUnit->setText(QString::fromStdString(tiles));
    const int32_t type = optFlatWrapType[0]->isChecked()   ? 0
                         : optFlatWrapType[1]->isChecked() ? 1
                                                           : 2;
    editor_.SetFlatWrapType(type);
    editor_.SetTextureTilesPerUnit(vb::ParseSingle(tiles).value_or(1.0f));
    return true;
}

void frmOptionsFlatWrap::Defaults() {
    optFlatWrapType[0]->setChecked(true);
}

}  // namespace tooloptions
