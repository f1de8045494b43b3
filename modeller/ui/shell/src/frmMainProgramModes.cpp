// The switch between modelling and animation mode, and the wiring of the
// tool, toolbar and Animate buttons to their handlers.
#include <modes/Modes.h>
#include <scene/RelaxedPose.h>
#include "modes/ModeHooks.h"

#include "ButtonPictures.h"
#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <ZintraEditport/Editport.h>
#include <com/Error.h>
#include <editviews/ViewEvents.h>
#include <editviews/frmViewMulti.h>
#include <platformui/CoolBar.h>
#include <platformui/UpDown.h>
#include <scene/LayerStore.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsCamera.h>
#include <scene/clsMeshBuilder.h>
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

namespace {

// Disabled first by every switch; in animation mode the "-" and "+" buttons
// follow the timeline's rows.
const char* const kTimelineCommands[] = {"cmdAnimationTimelineLess",
                                         "cmdAnimationTimelineMore",
                                         "cmdSequenceAdd",
                                         "cmdTimelineKeyframeDelete",
                                         "cmdSequenceDelete",
                                         "cmdSequenceRename",
                                         "cboSequence"};
// Enabled in animation mode only.
const char* const kAnimationControls[] = {"fraAnimationBand2",
                                          "fraAnimationBand3",
                                          "chkAnimationTimeline",
                                          "cmdAnimationProperties",
                                          "cmdResetAll",
                                          "cmdReset",
                                          "cmdStart",
                                          "cmdStepBack",
                                          "cmdPlay",
                                          "cmdPlayGhost",
                                          "cmdStepForward",
                                          "cmdEnd",
                                          "cmdPlayFullScreen",
                                          "chkAutoRepeat",
                                          "cmdRecord",
                                          "txtAnimationTime",
                                          "updAnimationTime",
                                          "sldFrame",
                                          "msgTimeLine",
                                          "fraTimelineBand1"};

void SetEnabled(frmMain& w, const char* name, bool enabled) {
    if (auto* a = w.findChild<QAction*>(name))
        a->setEnabled(enabled);
    else if (auto* c = w.findChild<QWidget*>(name))
        c->setEnabled(enabled);
    else
        com::Raise(91, "frmMain", std::string("No control ") + name);
}

// Sets a value for the length of a scope.
class ValueFor {
public:
    ValueFor(int32_t& value, int32_t during) : value_(value), before_(value) { value = during; }
    ~ValueFor() { value_ = before_; }
    ValueFor(const ValueFor&) = delete;
    ValueFor& operator=(const ValueFor&) = delete;

private:
    int32_t& value_;
    int32_t before_;
};

int32_t MeshIDOf(const scene::clsMeshBuilder& m) {
    return m.rmmbMeshBuilder->GetAppData() / 100;
}

}  // namespace

void frmMain::SetMode(int32_t mode, bool showProgress) {
    util::EventSteps step(windowTitle().toStdString());
    scene::clsSceneDataBase* scene = Scene();
    bool animation = false;
    if (!step([&] { setCursor(Qt::WaitCursor); })) return;
    if (!step([&] { ReleaseSelection(true, true); })) return;
    if (!step([&] { ClearUndoStacks(); })) return;
    for (const char* name : kTimelineCommands)
        if (!step([&] { SetEnabled(*this, name, false); })) return;
    if (mode == 0) {
        if (!step([&] { lngMode = 0; })) return;
        if (!step([&] { ShowActiveFramePath(false); })) return;
        if (Modes().materialModeControls && !step([&] { Modes().materialModeControls(false); }))
            return;
    } else {
        if (scene)
            for (const auto& entry : scene->colFrames())
                if (!step([&] { entry.second->LoadKeyFrames(*scene); })) return;
        if (!step([&] {
                lngMode = 1;
                animation = true;
            }))
            return;
        if (Modes().materialModeControls && !step([&] { Modes().materialModeControls(true); }))
            return;
        if (Modes().prepareTimeLine && !step([&] { Modes().prepareTimeLine(); })) return;
        if (!step([&] {
                if (lngTimelineRows > 4) SetEnabled(*this, "cmdAnimationTimelineLess", true);
                if (lngTimelineRows < 20) SetEnabled(*this, "cmdAnimationTimelineMore", true);
            }))
            return;
    }
    for (const char* name : kAnimationControls)
        if (!step([&] { SetEnabled(*this, name, animation); })) return;
    if (scene) {
        for (const auto& entry : scene->colMeshBuilders()) {
            const com::Ref<scene::clsMeshBuilder>& m = entry.second;
            if (lngMode == 0) {
                if (!m->rmmbAnimationSource) continue;
                // The geometry the object had when animation mode was entered.
                if (!step([&] {
                        m->rmmbMeshBuilder->Clear();
                        m->rmmbMeshBuilder->AddObject(m->rmmbAnimationSource);
                        m->rmmbAnimationSource = nullptr;
                        m->rmmbMeshBuilder->SetPerspective(1);
                    }))
                    return;
            } else {
                if (m->udtSubType() == 1 && !step([&] {
                        // The skin as its bones' relaxed pose shapes it.
                        const scene::RelaxedPose relaxed(*scene,
                                                         scene::BonesOfSkin(*scene, MeshIDOf(*m)));
                        const ValueFor modelling(lngMode, 0);
                        DeformSkin(MeshIDOf(*m));
                    }))
                    return;
                if (!step([&] {
                        auto source = modMain::csSceneGraph()->CreateObject();
                        m->rmmbAnimationSource = source;
                        source->AddObject(m->rmmbMeshBuilder);
                        m->rmmbMeshBuilder->SetPerspective(1);
                    }))
                    return;
            }
            if (!step([&] { m->LoadLayerList(*scene, lngMode); })) return;
        }
        // Lights and the camera keep their modelling values while animating.
        for (const auto& entry : scene->colLights())
            if (const auto& light = entry.second; !step([&] {
                    if (lngMode == 0)
                        light->RestoreParameters();
                    else
                        light->SaveParameters();
                }))
                return;
        for (const auto& entry : scene->colCameras())
            if (const auto& camera = entry.second; !step([&] {
                    if (lngMode == 0)
                        camera->RestoreFieldOfView();
                    else
                        camera->SaveFieldOfView();
                }))
                return;
    }
    if (!step([&] { LayoutEditToolbar(false); })) return;
    if (!step([] { modMain::ApplyEditTool(); })) return;
    if (!step([&] {
            if (auto* slider = findChild<QSlider*>("sldFrame")) slider->setValue(0);
        }))
        return;
    if (scene) {
        for (const auto& entry : scene->colMeshBuilders()) {
            const com::Ref<scene::clsMeshBuilder>& m = entry.second;
            if (m->udtSubType() != 1) continue;
            if (m->lngActiveState() != 0 && lngMode == 1 && !step([&] {
                    auto frame = scene->colFrames().Item(scene::FrameKey(m->lngFrameID))->rmfFrame;
                    modDataBase::ReapplyLayers(
                        *scene, modDataBase::SceneRunContext(*scene, HierarchyTree(), frame),
                        lngMode, AnimationTime(), *m->rmmbMeshBuilder, m->lngActiveState(), false,
                        true, true);
                }))
                return;
            if (!step([&] {
                    {
                        const scene::RelaxedPose relaxed(*scene,
                                                         scene::BonesOfSkin(*scene, MeshIDOf(*m)));
                        for (const scene::SkinBone& b : relaxed.Bones())
                            b.record->CalculateAffectedVertices(*scene, false);
                    }
                    DeformSkin(MeshIDOf(*m));
                }))
                return;
        }
    }
    if (lngMode == 1 && !step([&] { ApplyAnimationAtTime(showProgress, true); })) return;
    // The views that look through the animation camera take the lens the
    // switch gave it (back to its modelling one, or its keys' and script's);
    // the switch itself leaves the document unchanged.
    if (scene && scene->colCameras().Count() > 0 && !step([&] {
            const bool changed = blnSceneChanged();
            ViewMulti()->UpdateCameraPositions(-1, false);
            if (!changed) SetblnSceneChanged(false);
        }))
        return;
    if (!step([&] { ApplyDisplayMode(scene, true); })) return;
    if (!step([&] { StopAnimation(); })) return;
    step([&] { unsetCursor(); });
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
    QCheckBox* animate = chkAnimate;
    animate->setObjectName("chkAnimate");
    animate->setToolTip("Animate the Scene");
    connect(animate, &QCheckBox::clicked, this,
            trapped([this, animate] { SetMode(animate->isChecked() ? 1 : 0, true); }));
    const auto bars = cbAnimation->findChildren<QToolBar*>();
    for (QToolBar* bar : bars) {
        const bool transport = bar->objectName() == "fraAnimationBand3";
        if (!transport) bar->setObjectName("fraAnimationBand2");
        static const std::pair<const char*, const char*> kNames[] = {
            {"Properties", "cmdAnimationProperties"},
            {"Timeline", "chkAnimationTimeline"},
            {"Reset", "cmdReset"},
            {"|<", "cmdStart"},
            {"<", "cmdStepBack"},
            {"Play", "cmdPlay"},
            {"Stop", "cmdStop"},
            {">", "cmdStepForward"},
            {">|", "cmdEnd"},
            {"Rec", "cmdRecord"}};
        for (QAction* a : bar->actions())
            for (const auto& [text, name] : kNames)
                if (a->text() == text) a->setObjectName(name);
        if (transport) {
            QAction* full = bar->addAction(shell::ButtonPicture("PlayFullScreen"), "Full");
            full->setObjectName("cmdPlayFullScreen");
            full->setToolTip("Play Full Screen");
            QAction* repeat = bar->addAction(shell::ButtonPicture("AutoRepeat"), "Repeat");
            repeat->setObjectName("chkAutoRepeat");
            repeat->setToolTip("Auto Repeat");
            repeat->setCheckable(true);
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
        }
    }
    if (auto* properties = findChild<QAction*>("cmdAnimationProperties"))
        connect(properties, &QAction::triggered, this,
                trapped([this] { cmdAnimationProperties_Click(); }));
    if (auto* slider = cbAnimation->findChild<QSlider*>()) {
        slider->setObjectName("sldFrame");
        slider->setToolTip("Animation Position");
    }
    ConnectTimeline();
}
