// The wiring of the tool and toolbar buttons to their handlers.
#include <animation/Clock.h>

#include "ButtonPictures.h"
#include "shell/frmMain.h"
#include "shell/EditTools.h"
#include "shell/ModellingToolbar.h"
#include "shell/modMain.h"

#include <ZintraEditport/Editport.h>
#include <com/Error.h>
#include <editviews/ViewEvents.h>
#include <editviews/frmViewMulti.h>
#include <platformui/CoolBar.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QLabel>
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
                trapped([this, i] { editTools_->Click(int(i)); }));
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
            trapped([this, key = std::string(kModelling[i])] { modelling_->ButtonClick(key); }));
    }
}
