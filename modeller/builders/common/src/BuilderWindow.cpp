#include "buildercommon/BuilderWindow.h"

#include "buildercommon/BuilderSettings.h"
#include "buildercommon/CloseQuestion.h"
#include "buildercommon/Twips.h"
#include "buildercommon/WindowSettings.h"

#include <ZintraEditport/EditportWidget.h>
#include <program/ApplicationSettings.h>
#include <util/ErrorTrap.h>
#include <win/Modal.h>

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace buildercommon {

BuilderWindow::BuilderWindow(const BuilderContext& context, std::string keyPrefix,
                             std::string keySuffix, QWidget* parent)
    : QDialog(parent),
      context_(context),
      keyPrefix_(std::move(keyPrefix)),
      keySuffix_(std::move(keySuffix)) {
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
}

void BuilderWindow::SetblnObjectChanged(bool changed) {
    objectChanged_ = changed;
    if (tbSave) tbSave->setEnabled(changed);
    mnuFileSave->setEnabled(changed);
}

QVBoxLayout* BuilderWindow::StartColumn() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menus_ = new QMenuBar(this);
    layout->setMenuBar(menus_);
    return layout;
}

int32_t BuilderWindow::UndoLimit() {
    const int32_t entries = program::ApplicationSettings().UndoEntries;
    return entries > 0 ? entries : 100;
}

void BuilderWindow::AddFileMenu(bool separated) {
    auto* file = menus_->addMenu("&File");
    mnuFileSave = file->addAction("&Save", this, [this] { mnuFileSave_Click(); });
    mnuFileSave->setShortcut(QKeySequence("Ctrl+S"));
    if (separated) file->addSeparator();
    file->addAction("E&xit", this, [this] { close(); });
}

QMenu* BuilderWindow::AddEditMenu() {
    auto* edit = menus_->addMenu("&Edit");
    mnuEditUndo = edit->addAction("&Undo", this, [this] { mnuEditUndo_Click(); });
    mnuEditUndo->setShortcut(QKeySequence("Ctrl+Z"));
    mnuEditRedo = edit->addAction("&Redo", this, [this] { mnuEditRedo_Click(); });
    mnuEditRedo->setShortcut(QKeySequence("Ctrl+Y"));
    return edit;
}

QMenu* BuilderWindow::AddViewMenu() {
    auto* view = menus_->addMenu("&View");
    mnuViewToolbar = view->addAction("&Toolbar", this, [this] { mnuViewToolbar_Click(); });
    mnuViewStatusBar = view->addAction("&Status Bar", this, [this] { mnuViewStatusBar_Click(); });
    mnuViewToolbar->setCheckable(true);
    mnuViewStatusBar->setCheckable(true);
    return view;
}

QToolBar* BuilderWindow::StartToolBar() {
    tbFileEdit = new QToolBar(this);
    tbSave = tbFileEdit->addAction("Save", this, [this] { mnuFileSave_Click(); });
    return tbFileEdit;
}

void BuilderWindow::ShowBarAsStored(QWidget* bar, QAction* entry, const std::string& name) {
    const bool shown = SettingTrue(Key(name));
    bar->setVisible(shown);
    entry->setChecked(shown);
}

void BuilderWindow::ToggleBar(QWidget* bar, QAction* entry, const std::string& name) {
    const bool shown = !entry->isChecked();
    bar->setVisible(shown);
    entry->setChecked(shown);
    SaveSettingTrue(Key(name), shown);
    BarsChanged();
}

void BuilderWindow::SavePlacement() const {
    SaveWindowPlacement(*this,
                        {Key("Left"), Key("Top"), Key("Width"), Key("Height"), Key("WindowState")});
}

void BuilderWindow::PlaceAsStored(double defaultWidth, double defaultHeight) {
    ShowBarAsStored(tbFileEdit, mnuViewToolbar, "ToolBar");
    ShowBarAsStored(staStatusBar, mnuViewStatusBar, "StatusBar");
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const double w = screen.width() * kTwips, h = screen.height() * kTwips;
    const float left = SettingNumber(Key("Left")).value_or(float(w * 0.05));
    const float top = SettingNumber(Key("Top")).value_or(float(h * 0.05));
    const float width = SettingNumber(Key("Width")).value_or(float(defaultWidth));
    const float height = SettingNumber(Key("Height")).value_or(float(defaultHeight));
    setGeometry(int(left / kTwips), int(top / kTwips), int(width / kTwips), int(height / kTwips));
    if (int32_t(SettingNumber(Key("WindowState")).value_or(0)) == 2)
        setWindowState(Qt::WindowMaximized);
}

QStatusBar* BuilderWindow::NewStatusBar(QWidget* parent) {
    staStatusBar = new QStatusBar(parent);
    staPosition = new QLabel(staStatusBar);
    staChange = new QLabel(staStatusBar);
    staStatusBar->addWidget(staPosition, 1);
    staStatusBar->addWidget(staChange, 1);
    return staStatusBar;
}

QString BuilderWindow::StatusText(int panel) const {
    return (panel == 0 ? staPosition : staChange)->text();
}

bool BuilderWindow::SaveThrough(WriteBack request) {
    if (!context_.scene) return false;
    bool saved = false;
    util::TrappedEvent(windowTitle().toStdString(), [&] {
        request.tree = context_.tree;
        saved = SaveBuilderObject(*context_.scene, request);
        if (saved) SetblnObjectChanged(false);
    });
    return saved;
}

void BuilderWindow::RunModally(const std::function<void()>& load) {
    setModal(true);
    load();
    win::RunModal(*this);
}

void BuilderWindow::OfferSaveOfChangedScene() {
    if (!context_.sceneChanged || !context_.sceneChanged()) return;
    if (tbSave) tbSave->setEnabled(true);
    mnuFileSave->setEnabled(true);
}

void BuilderWindow::DetachViews() {
    for (auto* view : findChildren<ZintraEditport::EditportWidget*>())
        view->Core().SetHost(nullptr);
}

void BuilderWindow::mnuViewToolbar_Click() {
    ToggleBar(tbFileEdit, mnuViewToolbar, "ToolBar");
}

void BuilderWindow::mnuViewStatusBar_Click() {
    ToggleBar(staStatusBar, mnuViewStatusBar, "StatusBar");
}

void BuilderWindow::closeEvent(QCloseEvent* event) {
    if (!MayCloseAfterAsking(objectChanged_, [this] { SaveObject(); })) {
        event->ignore();
        return;
    }
    Closing();
    initialFile_.clear();
    QDialog::closeEvent(event);
}

void BuilderWindow::keyPressEvent(QKeyEvent* event) {
    // Escape closes through the same question as the close box, so nothing
    // the window put into the scene stays behind.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void BuilderWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Shown();
}

}  // namespace buildercommon
