// The View menu's toggles of the bars, the status strip and the panels.
#include "shell/PanelColumn.h"
#include "shell/WindowBands.h"
#include "shell/WindowLayout.h"

#include <animation/Clock.h>
#include <editviews/ViewsState.h>
#include <platformui/CoolBar.h>
#include <program/ApplicationSettings.h>
#include <program/SettingValues.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>

namespace shell {

// Creates the five checkable items and connects their handlers. Qt flips a checkable item before
// it emits triggered, so ToggleView reads the new state. Calling setChecked from code does not
// emit triggered, so setting an item's check that way neither saves nor rearranges anything.
void WindowLayout::AddViewToggles(QMenu& view) {
    mnuViewConstructionPanels_ = view.addAction("&Construction Panels");
    view.addSeparator();
    mnuViewPrimaryToolbar_ = view.addAction("&Primary Toolbar");
    mnuViewEditToolbar_ = view.addAction("&Edit Toolbar");
    mnuViewAnimationToolbar_ = view.addAction("&Animation Toolbar");
    mnuViewStatusBar_ = view.addAction("&Status Bar");
    for (QAction* a : {mnuViewConstructionPanels_, mnuViewPrimaryToolbar_, mnuViewEditToolbar_,
                       mnuViewAnimationToolbar_, mnuViewStatusBar_})
        a->setCheckable(true);
    QObject::connect(mnuViewConstructionPanels_, &QAction::triggered, &window_, [this](bool on) {
        // The panels are switched before ToggleView, which then arranges them in their new state.
        panels_.SetConstructionPanels(on);
        ToggleView(mnuViewConstructionPanels_, "MainConstructionPanels");
    });
    QObject::connect(mnuViewPrimaryToolbar_, &QAction::triggered, &window_, [this](bool on) {
        bands_.Band("Main")->setVisible(on);
        ToggleView(mnuViewPrimaryToolbar_, "MainPrimaryToolBar");
    });
    QObject::connect(mnuViewEditToolbar_, &QAction::triggered, &window_, [this](bool on) {
        // The bar's tools may vanish: fall back on Select either way.
        QAction* select = bands_.EditToolButtons()[0];
        // Checking Select from code emits no triggered signal, so its tag is copied by hand into
        // the current tool, through the reference, and into the stored settings.
        select->setChecked(true);
        std::string& tool = steps_.currentEditTool();
        tool = select->data().toString().toStdString();
        program::ApplicationSettings().CurrentToolTag = tool;
        bands_.Band("Edit")->setVisible(on);
        ToggleView(mnuViewEditToolbar_, "MainEditToolBar");
    });
    QObject::connect(mnuViewAnimationToolbar_, &QAction::triggered, &window_, [this](bool) {
        // Playback stops on either change, showing or hiding, before the layout is redone.
        clock_.StopPlaying();
        ToggleView(mnuViewAnimationToolbar_, "MainAnimationToolBar");
    });
    QObject::connect(mnuViewStatusBar_, &QAction::triggered, &window_,
                     [this](bool) { ToggleView(mnuViewStatusBar_, "MainStatusBar"); });
}

void WindowLayout::RegisterCommands(
    const std::function<void(const std::string& id, QAction* item)>& bind) {
    // AddViewToggles must have run first, since it creates the items handed out here.
    bind("View.ConstructionPanels", mnuViewConstructionPanels_);
    bind("View.PrimaryToolbar", mnuViewPrimaryToolbar_);
    bind("View.EditToolbar", mnuViewEditToolbar_);
    bind("View.AnimationToolbar", mnuViewAnimationToolbar_);
    bind("View.StatusBar", mnuViewStatusBar_);
}

void WindowLayout::ToggleView(QAction* item, const char* key) {
    // The key is stored as text: unchecking Status Bar saves "False" under MainStatusBar. The save
    // comes before the panels are arranged and the edit controls refreshed.
    program::SaveAppSetting(key, item->isChecked() ? "True" : "False");
    ArrangePanels(false, true);
    views_.RefreshEditControls();
}

}  // namespace shell
