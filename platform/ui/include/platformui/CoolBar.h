// A bar of bands, each holding one child widget. A band keeps its length
// along the bar (`Width`, in twips, as layouts are stored), grown to what its
// child asks for while the row has room, and whether it starts a new row
// (`NewRow`); the bar sizes itself across to its rows and says so when that
// size changes.
#pragma once

#include <QWidget>

#include <vector>

namespace platformui {

class CoolBar : public QWidget {
    Q_OBJECT
public:
    explicit CoolBar(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    // Adds a band at the end; sizes in twips. The bar takes the child.
    int AddBand(QWidget* child, int minHeight, int width);
    int BandCount() const { return static_cast<int>(bands_.size()); }
    QWidget* BandChild(int index) const { return bands_.at(index).child; }

    // Index from 0. A width of 0 or less keeps the band's minimum length.
    float Width(int index) const { return bands_.at(index).width; }
    void SetWidth(int index, float twips);
    bool NewRow(int index) const { return bands_.at(index).newRow; }
    void SetNewRow(int index, bool newRow);
    int MinHeight(int index) const { return bands_.at(index).minHeight; }
    void SetMinHeight(int index, int twips);

    Qt::Orientation orientation() const { return orientation_; }
    // The size across the bar, in pixels, that its rows need.
    int RowsExtent() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The size across the bar changed (pixels).
    void HeightChanged(int extent);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Band {
        QWidget* child;
        int minHeight;  // twips
        float width;    // twips
        bool newRow = false;
    };
    void Relayout();
    int BandExtent(const Band& b) const;

    Qt::Orientation orientation_;
    std::vector<Band> bands_;
    int lastExtent_ = -1;
};

// Twips to pixels at the design resolution (15 twips a pixel).
inline int TwipsToPixels(double twips) {
    return static_cast<int>(twips / 15.0 + 0.5);
}

}  // namespace platformui
