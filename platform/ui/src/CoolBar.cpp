#include "platformui/CoolBar.h"

#include <QResizeEvent>

#include <algorithm>

namespace platformui {

namespace {
constexpr int kGrip = 6;  // pixels before each band's child, where a user would grab it
}

CoolBar::CoolBar(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation) {
    if (orientation_ == Qt::Horizontal)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

int CoolBar::AddBand(QWidget* child, int minHeight, int width) {
    child->setParent(this);
    bands_.push_back({child, minHeight, static_cast<float>(width)});
    Relayout();
    return BandCount() - 1;
}

void CoolBar::SetWidth(int index, float twips) {
    bands_.at(index).width = twips;
    Relayout();
}

void CoolBar::SetMinHeight(int index, int twips) {
    bands_.at(index).minHeight = twips;
    Relayout();
}

void CoolBar::SetNewRow(int index, bool newRow) {
    bands_.at(index).newRow = newRow;
    Relayout();
}

// A band is as thick as its minimum, or as its child needs across the bar.
int CoolBar::BandExtent(const Band& b) const {
    QSize hint = b.child->sizeHint();
    return std::max(TwipsToPixels(b.minHeight),
                    orientation_ == Qt::Horizontal ? hint.height() : hint.width());
}

int CoolBar::RowsExtent() const {
    int extent = 0, row = 0;
    bool any = false;
    for (size_t i = 0; i < bands_.size(); ++i) {
        const Band& b = bands_[i];
        if (!b.child->isVisibleTo(this) && isVisible()) continue;
        if (any && b.newRow) {
            extent += row;
            row = 0;
        }
        row = std::max(row, BandExtent(b));
        any = true;
    }
    return extent + row;
}

QSize CoolBar::sizeHint() const {
    int across = RowsExtent();
    return orientation_ == Qt::Horizontal ? QSize(200, across) : QSize(across, 200);
}

void CoolBar::Relayout() {
    const bool horizontal = orientation_ == Qt::Horizontal;
    const int length = horizontal ? width() : height();
    // Rows first, so that the last band of each row can take what is left.
    std::vector<std::vector<size_t>> rows(1);
    for (size_t i = 0; i < bands_.size(); ++i) {
        if (!rows.back().empty() && bands_[i].newRow) rows.emplace_back();
        rows.back().push_back(i);
    }
    int across = 0;
    for (const auto& row : rows) {
        int rowExtent = 0;
        for (size_t i : row) rowExtent = std::max(rowExtent, BandExtent(bands_[i]));
        // A band keeps its stored length, grown to what its child asks for
        // while the row has room, so that a toolbar does not fold buttons
        // away beside free space; the bands on the left are served first.
        std::vector<int> sizes(row.size()), wanted(row.size());
        int spare = length;
        for (size_t k = 0; k < row.size(); ++k) {
            const Band& b = bands_[row[k]];
            const QSize hint = b.child->sizeHint();
            wanted[k] = (horizontal ? hint.width() : hint.height()) + kGrip;
            sizes[k] = b.width > 0 ? TwipsToPixels(b.width) : wanted[k];
            spare -= sizes[k];
        }
        for (size_t k = 0; k < row.size() && spare > 0; ++k) {
            const int grow = std::min(spare, std::max(0, wanted[k] - sizes[k]));
            sizes[k] += grow;
            spare -= grow;
        }
        int along = 0;
        for (size_t k = 0; k < row.size(); ++k) {
            Band& b = bands_[row[k]];
            int size = sizes[k];
            if (k + 1 == row.size()) size = std::max(size, length - along);
            QRect r = horizontal ? QRect(along + kGrip, across, size - kGrip, rowExtent)
                                 : QRect(across, along + kGrip, rowExtent, size - kGrip);
            b.child->setGeometry(r);
            along += size;
        }
        across += rowExtent;
    }
    if (horizontal)
        setFixedHeight(across);
    else
        setFixedWidth(across);
    updateGeometry();
    if (across != lastExtent_) {
        lastExtent_ = across;
        emit HeightChanged(across);
    }
}

void CoolBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Relayout();
}

void CoolBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Relayout();
}

}  // namespace platformui
