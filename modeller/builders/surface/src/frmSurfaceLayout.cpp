#include "surface/SurfaceLayout.h"
#include "surface/frmSurface.h"

#include <buildercommon/BuilderSettings.h>
#include <buildercommon/Twips.h>
#include <util/ErrorTrap.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

namespace surface {
namespace {

using buildercommon::kTwips;
using buildercommon::Pixels;

}  // namespace

void frmSurface::SetDisplayFormat(int32_t format) {
    util::TrappedEvent(windowTitle().toStdString(), [&] {
        lngDisplayFormat = format;
        ApplyViewSelection();
    });
}

void frmSurface::ApplyViewSelection() {
    const int32_t format = DisplayFormatOf(lngDisplayFormat);
    xfmHorizontal->SetStyle(lngDisplayFormat == 0 ? 0 : 1);
    for (QAction* entry : mnuViewSelection) entry->setChecked(false);
    mnuViewSelection[size_t(format)]->setChecked(true);
    auto& front = View(kFrontView);
    // Side View Modeling looks from the front, whose back plane holds the
    // side image; Front View Modeling from the right, onto the front image.
    if (format == 2)
        front.mnuViewOrthographicRight_Click();
    else
        front.mnuViewOrthographicFront_Click();
    front.LookAtScene();
    front.SetFieldOfView(5);
    RenderViews(true);
}

void frmSurface::Form_Resize() {
    if (loading_) return;
    util::TrappedEvent(windowTitle().toStdString(), [&] {
        for (int i = 0; i < kViewCount; ++i) View(i).SetEnabled(false);
        if (width() * kTwips < 100) resize(Pixels(100) + 1, height());
        ArrangeWindow();
        for (int i = 0; i < kViewCount; ++i) View(i).SetEnabled(true);
        for (int i : {kSurfaceView, kFrontView, kSideView, kTopView}) {
            View(i).SetEditControl(false);
            View(i).SetEditControl(true);
        }
        RenderViews(true);
    });
}

void frmSurface::ArrangeWindow() {
    if (!client_ || !mnuViewToolbar) return;
    SurfaceArrangeInput in;
    in.clientWidth = client_->width() * kTwips;
    in.clientHeight = client_->height() * kTwips;
    in.toolbar = mnuViewToolbar->isChecked();
    in.editToolbar = mnuViewEditToolbar->isChecked();
    in.statusBar = mnuViewStatusBar->isChecked();
    in.nurbs = cboCurveType->currentIndex() == 2;
    in.toolbarHeight = tbFileEdit->sizeHint().height() * kTwips;
    in.editToolbarWidth = tbEditToolbar->sizeHint().width() * kTwips;
    in.statusHeight = staStatusBar->sizeHint().height() * kTwips;
    in.fraLeftHeight = fraLeft->height() * kTwips;
    in.fraRightWidth = fraRight->width() * kTwips;
    in.weightHeight = Pixels(300) * kTwips;
    in.qualityLeft = sldQuality->x() * kTwips;
    const SurfaceArrangement a = ArrangeSurfaceWindow(in);

    const int w = client_->width(), h = client_->height();
    const int e = Pixels(in.editToolbar ? in.editToolbarWidth : 0);
    const int status = Pixels(in.statusBar ? in.statusHeight : 0);
    tbFileEdit->setGeometry(0, 0, w, Pixels(in.toolbarHeight));
    tbEditToolbar->setGeometry(std::max(w - e, 0), Pixels(a.viewTop), e,
                               std::max(h - Pixels(a.viewTop) - status, 0));
    staStatusBar->setGeometry(0, std::max(h - status, 0), w, status);
    xfmHorizontal->setGeometry(0, Pixels(a.viewTop), Pixels(a.viewWidth), Pixels(a.viewHeight));
    sldWeight->setVisible(a.weightShown);
    lblWeight->setVisible(a.weightShown);
    if (a.weightShown) {
        sldWeight->setGeometry(Pixels(in.qualityLeft), Pixels(a.weightTop), Pixels(a.weightWidth),
                               Pixels(in.weightHeight));
        lblWeight->move(Pixels(90), Pixels(a.weightLabelTop) - 4);
    }
    fraRight->move(Pixels(a.fraRightLeft), Pixels(a.fraRightTop));
    fraLeft->setGeometry(0, Pixels(a.fraLeftTop), Pixels(a.fraLeftWidth), fraLeft->height());
    sldQuality->resize(Pixels(a.qualityWidth), sldQuality->height());

    // A stored percentage that cannot be read leaves its splitter alone.
    auto restore = [&](platformui::SplitterFrame* frame, const char* key, int32_t length) {
        const auto v = buildercommon::SettingNumber(key);
        if (!v && !buildercommon::SettingText(key).empty()) return;
        frame->SetSplitterPosition(SplitterPositionOf(v.value_or(49), length));
    };
    restore(xfmHorizontal, "SurfaceSplitHorizontal", xfmHorizontal->Length());
    restore(xfmVerticalTop, "SurfaceSplitVerticalTop", a.viewWidth);
    restore(xfmVerticalBottom, "SurfaceSplitVerticalBottom", a.viewWidth);
}

void frmSurface::SaveSplitterPositions() {
    const int32_t width = xfmHorizontal->width() * kTwips;
    if (lngDisplayFormat == 0) {
        buildercommon::SaveSettingText(
            "SurfaceSplitHorizontal",
            SplitterPercentText(xfmHorizontal->SplitterPosition(), xfmHorizontal->Length()));
        buildercommon::SaveSettingText(
            "SurfaceSplitVerticalBottom",
            SplitterPercentText(xfmVerticalBottom->SplitterPosition(), width));
    }
    buildercommon::SaveSettingText("SurfaceSplitVerticalTop",
                                   SplitterPercentText(xfmVerticalTop->SplitterPosition(), width));
}

void frmSurface::BarsChanged() {
    ArrangeWindow();
    RenderViews(true);
}

void frmSurface::mnuViewEditToolbar_Click() {
    ToggleBar(tbEditToolbar, mnuViewEditToolbar, "EditToolBar");
}

}  // namespace surface
