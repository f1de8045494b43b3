/*
 * Lays out the surface window and chooses which views it shows. ArrangeWindow gathers the sizes in
 * twips, lets ArrangeSurfaceWindow compute the arrangement and applies the result in pixels. The
 * display format picks the splitter style, the checked menu entry and the front view's direction.
 * Splitter positions are stored as percentages, so they can be applied to a window of another
 * size.
 */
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
    // The result indexes the three layouts below, so it has to lie between 0 and 2.
    const int32_t format = DisplayFormatOf(lngDisplayFormat);
    xfmHorizontal->SetStyle(lngDisplayFormat == 0 ? 0 : 1);
    const Id layouts[] = {Id::ViewAll, Id::ViewSideModeling, Id::ViewFrontModeling};
    // All three entries are unchecked first, so one alone ends up checked.
    for (Id entry : layouts) Command(entry)->setChecked(false);
    Command(layouts[format])->setChecked(true);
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
    // Resizes that arrive during loading are ignored.
    if (loading_) return;
    util::TrappedEvent(windowTitle().toStdString(), [&] {
        for (int i = 0; i < kViewCount; ++i) View(i).SetEnabled(false);
        // The limit is in twips. The added pixel makes up for what the conversion rounds off, so
        // the new width does not fall below the limit again.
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
    // Without the client area or the toolbar command there is nothing to measure yet.
    if (!client_ || !Command(Id::ViewToolbar)) return;
    SurfaceArrangeInput in;
    in.clientWidth = client_->width() * kTwips;
    in.clientHeight = client_->height() * kTwips;
    in.toolbar = Command(Id::ViewToolbar)->isChecked();
    in.editToolbar = Command(Id::ViewEditToolbar)->isChecked();
    in.statusBar = Command(Id::ViewStatusBar)->isChecked();
    in.nurbs = cboCurveType->currentIndex() == 2;
    in.toolbarHeight = ToolBar()->sizeHint().height() * kTwips;
    in.editToolbarWidth = tbEditToolbar->sizeHint().width() * kTwips;
    in.statusHeight = StatusBar()->sizeHint().height() * kTwips;
    in.fraLeftHeight = fraLeft->height() * kTwips;
    in.fraRightWidth = fraRight->width() * kTwips;
    in.weightHeight = Pixels(300) * kTwips;
    in.qualityLeft = sldQuality->x() * kTwips;
    const SurfaceArrangement a = ArrangeSurfaceWindow(in);

    const int w = client_->width(), h = client_->height();
    // A hidden bar counts as zero, which gives its space to the views.
    const int e = Pixels(in.editToolbar ? in.editToolbarWidth : 0);
    const int status = Pixels(in.statusBar ? in.statusHeight : 0);
    ToolBar()->setGeometry(0, 0, w, Pixels(in.toolbarHeight));
    // In a very small window the differences can go below zero, so they are held at 0.
    tbEditToolbar->setGeometry(std::max(w - e, 0), Pixels(a.viewTop), e,
                               std::max(h - Pixels(a.viewTop) - status, 0));
    StatusBar()->setGeometry(0, std::max(h - status, 0), w, status);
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
        // A setting that was never stored reads as empty text and takes 49 percent. Text that is
        // present but is no number returns early.
        const auto v = buildercommon::SettingNumber(key);
        if (!v && !buildercommon::SettingText(key).empty()) return;
        frame->SetSplitterPosition(SplitterPositionOf(v.value_or(49), length));
    };
    // This comes after setGeometry above, because Length() is read here for the new arrangement.
    // The two vertical splitters share the view width instead.
    restore(xfmHorizontal, "SurfaceSplitHorizontal", xfmHorizontal->Length());
    restore(xfmVerticalTop, "SurfaceSplitVerticalTop", a.viewWidth);
    restore(xfmVerticalBottom, "SurfaceSplitVerticalBottom", a.viewWidth);
}

void frmSurface::SaveSplitterPositions() {
    const int32_t width = xfmHorizontal->width() * kTwips;
    // Only format 0 gives xfmHorizontal style 0. In the other formats the stored horizontal and
    // bottom percentages are left as they were, ready for a return to format 0.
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

}  // namespace surface
