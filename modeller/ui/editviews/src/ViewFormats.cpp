// The six view formats: which views show, how the splitters divide the
// window, the views' modes, and their settings.
#include "editviews/frmViewMulti.h"

#include <ZintraEditport/Editport.h>
#include <ZintraEditport/EditportWidget.h>
#include <com/Error.h>
#include <program/SettingValues.h>

#include <QSplitter>

#include <cmath>
#include <vector>

using ZintraEditport::Editport;

namespace {

struct Split {
    const char* key;  // names its splitter too
    double defaultPercent;
};

struct Format {
    std::vector<int> views;
    std::vector<Split> splits;       // in the order they are applied and stored
    std::vector<const char*> modes;  // default mode of each shown view
};

const Format& FormatOf(int32_t format) {
    static const std::vector<Format> formats{
        {{1}, {}, {"Perspective"}},
        {{0, 1}, {{"View1TopSplit", 49}}, {"Perspective", "OrthographicFront"}},
        {{1, 2}, {{"View2PrimarySplit", 49}}, {"Perspective", "OrthographicFront"}},
        {{0, 1, 2, 4},
         {{"View3TopSplit", 49}, {"View3PrimarySplit", 49}, {"View3BottomPrimarySplit", 49}},
         {"Perspective", "OrthographicFront", "OrthographicTop", "OrthographicRight"}},
        {{1, 2, 3, 4},
         {{"View4PrimarySplit", 66},
          {"View4BottomPrimarySplit", 33},
          {"View4BottomSecondarySplit", 34}},
         {"Perspective", "OrthographicFront", "OrthographicTop", "OrthographicRight"}},
        {{0, 1, 2, 3, 4},
         {{"View5PrimarySplit", 66},
          {"View5TopSplit", 49},
          {"View5BottomPrimarySplit", 33},
          {"View5BottomSecondarySplit", 34}},
         {"Perspective", "Perspective", "OrthographicFront", "OrthographicTop",
          "OrthographicRight"}},
    };
    return formats[(format >= 0 && format <= 4) ? format : 5];
}

// The splitter a key names: its middle word.
QSplitter* SplitterOf(const frmViewMulti& w, const std::string& key) {
    if (key.find("BottomSecondary") != std::string::npos) return w.xfmBottomSecondary();
    if (key.find("BottomPrimary") != std::string::npos) return w.xfmBottomPrimary();
    if (key.find("Top") != std::string::npos) return w.xfmTop();
    return w.xfmPrimary();
}

std::string ViewKey(int32_t format, int view, const char* what) {
    const int digit = (format >= 0 && format <= 4) ? format : 5;
    return "View" + std::to_string(digit) + std::to_string(view) + what;
}

// Orientation of each orthographic mode name; "OrthographicRight" (4) also
// stands for every orientation without a name.
struct ModeName {
    const char* name;
    int32_t orientation;
};
constexpr ModeName kOrthographic[] = {{"OrthographicFront", 0}, {"OrthographicRear", 1},
                                      {"OrthographicTop", 2},   {"OrthographicBottom", 3},
                                      {"OrthographicLeft", 5},  {"OrthographicRight", 4}};

}  // namespace

void frmViewMulti::ApplyViewFormat(int32_t format, bool applyModes) {
    laying_ = true;
    format_ = format;
    for (int v = 0; v < kViewCount; ++v) SetViewEnableState(v, false);
    const Format& f = FormatOf(format);
    ShowFrames();
    FitPrimary();
    for (const Split& s : f.splits) ApplySplit(SplitterOf(*this, s.key), s.key, s.defaultPercent);
    if (applyModes) {
        for (size_t i = 0; i < f.views.size(); ++i)
            SetViewModeName(f.views[i], program::GetAppSetting(ViewKey(format, f.views[i], "Mode"),
                                                               f.modes[i]));
        for (int v : f.views)
            if (auto camera = program::ReadBool(
                    program::GetAppSetting(ViewKey(format, v, "UseAnimationCamera"), "False")))
                plexeView(v).SetUseAnimationCamera(*camera);
    }
    for (int v : f.views) SetViewEnableState(v, true);
    laying_ = false;
    LayoutSplitters();
}

// A frame without a view gives its area to its sibling: a splitter with no
// shown view hides, and the one above it hands the space on.
void frmViewMulti::ShowFrames() {
    const Format& f = FormatOf(format_);
    auto shown = [&](int v) {
        for (int s : f.views)
            if (s == v) return true;
        return false;
    };
    for (int v = 0; v < kViewCount; ++v) views_[v]->setVisible(shown(v));
    xfmBottomSecondary_->setVisible(shown(3) || shown(4));
    xfmBottomPrimary_->setVisible(shown(2) || shown(3) || shown(4));
    xfmTop_->setVisible(shown(0) || shown(1));
    for (QSplitter* s : {xfmPrimary_, xfmTop_, xfmBottomPrimary_, xfmBottomSecondary_})
        s->refresh();
}

void frmViewMulti::ApplySplit(QSplitter* splitter, const char* key, double defaultPercent) {
    const bool vertical = splitter->orientation() == Qt::Vertical;
    const int reference = vertical ? xfmPrimary_->height() : xfmPrimary_->width();
    const int total = vertical ? splitter->height() : splitter->width();
    auto percent = program::ReadNumber(
        program::GetAppSetting(key, program::NumberText(static_cast<float>(defaultPercent))));
    if (!percent || !std::isfinite(*percent)) return;  // the bar stays where it was
    const double position = std::nearbyint(*percent / 100.0 * reference);
    if (position < 0 || position > total) return;
    const int first = static_cast<int>(position);
    // The frames share what the splitter's shown bars leave.
    int space = 0;
    for (int size : splitter->sizes()) space += size;
    splitter->setSizes({first, std::max(0, space - first)});
}

void frmViewMulti::SaveSplit(QSplitter* splitter, const char* key) {
    const bool vertical = splitter->orientation() == Qt::Vertical;
    const int reference = vertical ? xfmPrimary_->height() : xfmPrimary_->width();
    if (reference <= 0) return;  // no proportion to keep
    const QList<int> sizes = splitter->sizes();
    if (sizes.isEmpty()) return;
    const float percent = static_cast<float>(sizes[0]) / static_cast<float>(reference) * 100.0f;
    program::SaveAppSetting(key, program::NumberText(percent));
}

void frmViewMulti::LayoutSplitters() {
    // The splitters size every frame themselves; each view decides whether
    // it draws.
    for (int v = 0; v < kViewCount; ++v) {
        plexeView(v).RenderSceneCorrectTranslucency();
        plexeView(v).RenderSceneCorrectTranslucency();
    }
}

std::string frmViewMulti::GetViewModeName(int view) const {
    const Editport& port = plexeView(view);
    if (port.ProjectionType() == 0) return "Perspective";
    for (const ModeName& m : kOrthographic)
        if (m.orientation == port.Orientation()) return m.name;
    return "OrthographicRight";
}

void frmViewMulti::SetViewModeName(int view, const std::string& name) {
    // Each mode is the view's own command, which also sets the navigation,
    // clipping and framing the mode needs.
    Editport& port = plexeView(view);
    if (name == "Perspective") {
        port.mnuViewPerspective_Click();
        return;
    }
    int32_t orientation = 4;  // any other name, in any other letter case
    for (const ModeName& m : kOrthographic)
        if (name == m.name) orientation = m.orientation;
    static void (Editport::*const commands[])() = {
        &Editport::mnuViewOrthographicFront_Click, &Editport::mnuViewOrthographicRear_Click,
        &Editport::mnuViewOrthographicTop_Click,   &Editport::mnuViewOrthographicBottom_Click,
        &Editport::mnuViewOrthographicRight_Click, &Editport::mnuViewOrthographicLeft_Click};
    (port.*commands[orientation])();
}

void frmViewMulti::SaveViewSettings() {
    const Format& f = FormatOf(format_);
    for (const Split& s : f.splits) SaveSplit(SplitterOf(*this, s.key), s.key);
    for (int v : f.views) program::SaveAppSetting(ViewKey(format_, v, "Mode"), GetViewModeName(v));
    for (int v : f.views)
        program::SaveAppSetting(ViewKey(format_, v, "UseAnimationCamera"),
                                program::BoolText(plexeView(v).UseAnimationCamera()));
}
