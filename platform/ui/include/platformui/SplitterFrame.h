// A splitter frame: two panes with a movable splitter between them, its
// position and size in twips, a style that shows only the first pane (1) or
// both (0), and a notice after the user moved the splitter.
#pragma once

#include <QSplitter>

#include <cstdint>

namespace platformui {

class SplitterFrame : public QSplitter {
    Q_OBJECT
public:
    static constexpr int32_t kTwipsPerPixel = 15;

    explicit SplitterFrame(Qt::Orientation orientation, QWidget* parent = nullptr);

    // From the frame's top (across) or left edge to the splitter.
    int32_t SplitterPosition() const;
    void SetSplitterPosition(int32_t twips);
    int32_t SplitterSize() const { return handleWidth() * kTwipsPerPixel; }
    // The frame's length along its panes, in twips.
    int32_t Length() const;

    int32_t Style() const { return style_; }
    void SetStyle(int32_t style);

signals:
    void Moved();

private:
    int32_t style_ = 0;
};

}  // namespace platformui
