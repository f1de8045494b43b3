/*
 * Two small option dialogs, each of which shows current settings as text and takes them back
 * through the rules in the dialogs namespace. Accept checks the text first: if it fails, the boxes
 * get a repaired text, false is returned and no setting is touched. If it passes, the values go
 * both to the saved settings and to the running program's copy. Defaults changes only the boxes,
 * so nothing takes effect until Accept succeeds.
 */
#include "shell/OptionsDialogs.h"
#include "DialogPlacement.h"

#include <dialogs/OptionsBoxRules.h>
#include <program/ApplicationSettings.h>
#include <program/SettingValues.h>

#include <util/VbNumber.h>

#include <QLabel>
#include <QLineEdit>

namespace shell {

frmOptionsBridgeTool::frmOptionsBridgeTool(QWidget* owner, QWidget* tabs)
    : OptionsDialog(owner, "OptionsBridgeToolLeft", "OptionsBridgeToolTop", tabs) {
    setWindowTitle("Bridge Tool Options");
    setFixedSize(Px(2460), Px(990));
    auto* label = new QLabel("Range", this);
    label->setGeometry(Px(480), Px(150), Px(585), Px(285));
    txtRange = AddBox(1140, 120, 555, 315, "Bridge Tool Range", dialogs::BridgeRangeBox());
    txtRange->setObjectName("txtRange");
    AddArrows(txtRange, 1680, 120);
    AddButtons(30, 600, 810);
    txtRange->setText(
        QString::fromStdString(vb::CStr(program::ApplicationSettings().BridgeToolRange)));
}

bool frmOptionsBridgeTool::Accept() {
    auto ok = dialogs::AcceptBridgeRange(txtRange->text().toStdString());
    if (!ok) {
        txtRange->setText(
            QString::fromStdString(dialogs::RepairBridgeRange(txtRange->text().toStdString())));
        return false;
    }
    // The accepted result comes in two forms: the first is what gets saved, the second is what the
    // running program works with. Both must be written, or the range would differ after a restart.
    program::SaveAppSetting("BridgeToolRange", ok->first);
    program::ApplicationSettings().BridgeToolRange = ok->second;
    return true;
}

void frmOptionsBridgeTool::Defaults() {
    txtRange->setText(QString::fromStdString(vb::Format(0.5, "0.0")));
}

frmOptionsGhost::frmOptionsGhost(QWidget* owner, QWidget* tabs)
    : OptionsDialog(owner, "OptionsGhostLeft", "OptionsGhostTop", tabs) {
    setWindowTitle("Ghost Animation Options");
    setFixedSize(Px(3225), Px(1485));
    // One entry per line of the dialog. The box field points at the member to fill, so the loop
    // must run before the members are used below. Labels sit 60 units under the row's top to line
    // up with the box text: the rows at 180 and 540 put them at 240 and 600.
    struct Row {
        int top;
        const char* tip;
        const char* after;
        QLineEdit** box;
        const char* name;
    } rows[] = {{180, "Key Frames to Ghost Preceding the Current Key Frame", "Key Frames Preceding",
                 &txtPreceding, "txtPreceding"},
                {540, "Key Frames to Ghost Following the Current Key Frame", "Key Frames Follwing",
                 &txtFollowing, "txtFollowing"}};
    for (const Row& r : rows) {
        (new QLabel("Ghost", this))->setGeometry(Px(90), Px(r.top + 60), Px(555), Px(255));
        *r.box = AddBox(
            600, r.top, 615, 285, r.tip,
            {&dialogs::GhostKeyAllowed, &dialogs::RepairGhostCount, &dialogs::StepGhostCount});
        (*r.box)->setObjectName(r.name);
        AddArrows(*r.box, 1200, r.top);
        (new QLabel(r.after, this))->setGeometry(Px(1530), Px(r.top + 60), Px(1605), Px(255));
    }
    AddButtons(402, 1110, 810);
    txtPreceding->setText(QString::number(program::ApplicationSettings().GhostPrecedingNumber));
    txtFollowing->setText(QString::number(program::ApplicationSettings().GhostFollowingNumber));
}

bool frmOptionsGhost::Accept() {
    auto ok = dialogs::AcceptGhostCounts(txtPreceding->text().toStdString(),
                                         txtFollowing->text().toStdString());
    // The two counts are accepted or refused together. A refusal runs both boxes through the
    // repair, whichever of them caused it, and neither count is stored.
    if (!ok) {
        for (QLineEdit* box : {txtPreceding, txtFollowing})
            box->setText(
                QString::fromStdString(dialogs::RepairGhostCount(box->text().toStdString())));
        return false;
    }
    auto& st = program::ApplicationSettings();
    st.GhostPrecedingNumber = ok->first;
    st.GhostFollowingNumber = ok->second;
    program::SaveAppSetting("GhostPrecedingNumber", std::to_string(ok->first));
    program::SaveAppSetting("GhostFollowingNumber", std::to_string(ok->second));
    return true;
}

void frmOptionsGhost::Defaults() {
    txtPreceding->setText("5");
    txtFollowing->setText("5");
}

}  // namespace shell
