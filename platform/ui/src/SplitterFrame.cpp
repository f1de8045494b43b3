#include "platformui/SplitterFrame.h"

#include <algorithm>

namespace platformui {

SplitterFrame::SplitterFrame(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent) {
    setChildrenCollapsible(false);
    setHandleWidth(2);
    connect(this, &QSplitter::splitterMoved, this, [this] { emit Moved(); });
}

int32_t SplitterFrame::SplitterPosition() const {
    const QList<int> s = sizes();
    return s.isEmpty() ? 0 : s.front() * kTwipsPerPixel;
}

int32_t SplitterFrame::Length() const {
    return (orientation() == Qt::Horizontal ? width() : height()) * kTwipsPerPixel;
}

void SplitterFrame::SetSplitterPosition(int32_t twips) {
    if (count() < 2) return;
    const int total = (orientation() == Qt::Horizontal ? width() : height()) - handleWidth();
    const int first = std::clamp(twips / kTwipsPerPixel, 0, std::max(total, 0));
    setSizes({first, std::max(total - first, 0)});
}

void SplitterFrame::SetStyle(int32_t style) {
    style_ = style;
    if (count() >= 2) widget(1)->setVisible(style == 0);
}

}  // namespace platformui
