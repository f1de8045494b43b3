// What the lathe, extrude and text windows share over the builder window:
// the rotation, scale and curve type boxes, the splitters of their views,
// the boxes' key filter, and the layout redone when shown or resized.
#pragma once

#include "sweep/CurveParameters.h"

#include <ZintraEditport/EditportWidget.h>
#include <buildercommon/BuilderViewHost.h>
#include <buildercommon/BuilderWindow.h>
#include <platformui/SplitterFrame.h>

#include <QComboBox>
#include <QLineEdit>

namespace sweep {

class CurveWindow : public buildercommon::BuilderWindow {
public:
    using BuilderWindow::BuilderWindow;

    QLineEdit* txtSourceRotate = nullptr;
    QLineEdit* txtSourceScale = nullptr;
    QComboBox* cboCurveType = nullptr;
    platformui::SplitterFrame* xfmHorizontal = nullptr;
    platformui::SplitterFrame* xfmVerticalBottom = nullptr;

    ZintraEditport::Editport& Preview() { return plexeObjectPreview->Core(); }
    // The splitters' places as percentages of the window.
    virtual void SaveSplitterPositions() = 0;

protected:
    // A box that takes what the scale box takes.
    virtual bool TakesScaleKeys(const QObject* box) const { return box == txtSourceScale; }
    // The state's quality, curve type, rotation and scale shown, without
    // the boxes' change handling.
    template <class State>
    void ShowCurveParameters(const State& state);

    void Shown() override { ArrangeWindow(); }
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Placement and splitters stored.
    void SaveWindowSettings();
    // Once: the drawing views let go of their active items and the
    // previewed object leaves the scene.
    void Release(std::initializer_list<ZintraEditport::Editport*> views,
                 const com::Ref<ZintraSG::ZintraObject2>& previewed);

    buildercommon::BuilderViewHost host_;
    ZintraEditport::EditportWidget* plexeObjectPreview = nullptr;
    // The scene group the previewed object stands in.
    com::Ref<ZintraSG::ZintraGroup2> previewFrame_;
    bool showingParameters_ = false;

private:
    bool released_ = false;
};

}  // namespace sweep

template <class State>
void sweep::CurveWindow::ShowCurveParameters(const State& state) {
    sweep::ShowCurveParameters(state, *sldQuality, *cboCurveType, *txtSourceRotate,
                               *txtSourceScale);
}
