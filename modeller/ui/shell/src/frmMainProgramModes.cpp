// The wiring of the tool, toolbar and Animate buttons to their handlers.
#include <animation/Clock.h>

#include "ButtonPictures.h"
#include "shell/AnimationBands.h"
#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <ZintraEditport/Editport.h>
#include <com/Error.h>
#include <editviews/ViewEvents.h>
#include <editviews/frmViewMulti.h>
#include <platformui/CoolBar.h>
#include <platformui/UpDown.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolBar>

#include <vector>

void frmMain::ClearAnimateBox() {
    clock_->ClearAnimateBox();
}

void frmMain::ConnectModeControls() {
    auto trapped = [this](auto handler) {
        return [this, handler] { util::TrappedEvent(windowTitle().toStdString(), handler); };
    };
    // The edit tools and the object operations.
    for (size_t i = 0; i < optEditTool.size(); ++i)
        connect(optEditTool[i], &QAction::triggered, this,
                trapped([this, i] { optEditTool_Click(int(i)); }));
    for (QAction* operation : optBoolean)
        connect(operation, &QAction::triggered, this, trapped([] { modMain::ApplyEditTool(); }));

    // The modelling toolbar: two button groups, pressed as the window loads.
    auto group = [this](std::initializer_list<const char*> keys) {
        auto* buttons = new QActionGroup(this);
        for (const char* key : keys) buttons->addAction(Button("tbModelling", key));
    };
    group({"CoordinatesStandard", "CoordinatesScreen", "CoordinatesWorld", "CoordinatesObject",
           "CoordinatesFace"});
    group({"Highlight", "HighlightDirection", "HighlightWrap"});
    Button("tbModelling", "CoordinatesStandard")->setChecked(true);
    Button("tbModelling", "Highlight")->setChecked(true);
    static const char* kModelling[] = {
        "ConstrainX",        "ConstrainY",         "ConstrainZ",        "CoordinatesStandard",
        "CoordinatesScreen", "CoordinatesWorld",   "CoordinatesObject", "CoordinatesFace",
        "Highlight",         "HighlightDirection", "HighlightWrap",     "SnapTo"};
    static const char* kTips[] = {"Constrain X Axis Movement",
                                  "Constrain Y Axis Movement",
                                  "Constrain Z Axis Movement",
                                  "Edit using standard coordinate mode",
                                  "Edit using Screen Coordinates",
                                  "Edit using World Coordinates",
                                  "Edit using Object Coordinates",
                                  "Edit using Face Coordinates",
                                  "Highlight selection",
                                  "Highlight selection showing operation direction",
                                  "Highlight selection showing preview texture wrap",
                                  "Snap To Grid"};
    for (size_t i = 0; i < std::size(kModelling); ++i) {
        QAction* button = Button("tbModelling", kModelling[i]);
        button->setToolTip(kTips[i]);
        connect(
            button, &QAction::triggered, this,
            trapped([this, key = std::string(kModelling[i])] { tbModelling_ButtonClick(key); }));
    }

    // The animation bands' controls by the names the mode switch uses.
    // Its click is the clock's.
    chkAnimate->setObjectName("chkAnimate");
    chkAnimate->setToolTip("Animate the Scene");
    const auto bars = cbAnimation->findChildren<QToolBar*>();
    for (QToolBar* bar : bars) {
        const bool transport = bar->objectName() == "fraAnimationBand3";
        if (!transport) bar->setObjectName("fraAnimationBand2");
        if (transport) {
            QAction* full = bar->addAction(shell::ButtonPicture("PlayFullScreen"), "Full");
            full->setObjectName("cmdPlayFullScreen");
            full->setToolTip("Play Full Screen");
            commandItems_["Animation.PlayFullScreen"] = full;
            QAction* repeat = bar->addAction(shell::ButtonPicture("AutoRepeat"), "Repeat");
            repeat->setObjectName("chkAutoRepeat");
            repeat->setToolTip("Auto Repeat");
            repeat->setCheckable(true);
            commandItems_["Animation.AutoRepeat"] = repeat;
            auto* time = new QLineEdit(bar);
            time->setObjectName("txtAnimationTime");
            time->setToolTip("Animation Time");
            bar->addWidget(time);
            auto* updown = new platformui::UpDown(bar);
            updown->setObjectName("updAnimationTime");
            bar->addWidget(updown);
        } else {
            QAction* all = bar->addAction(shell::ButtonPicture("ResetAll"), "Reset All");
            all->setObjectName("cmdResetAll");
            all->setToolTip("Reset All");
            commandItems_["Animation.ResetAll"] = all;
        }
    }
    if (auto* slider = cbAnimation->findChild<QSlider*>()) {
        slider->setObjectName("sldFrame");
        slider->setToolTip("Animation Position");
    }
    animationBands_->Timeline().Connect(Modes());
}
