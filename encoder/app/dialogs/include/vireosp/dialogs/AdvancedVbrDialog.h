// The "Advanced VBR settings" dialog: plans the bit allocation of a multipass
// VBR encode over the job's open video information file, with the graph,
// global and local rates, ranges, locks, marks and moves through the stream.
// The planner re-plans on its worker after every change; its commits reach
// the dialog through a queued signal, so the graph is painted on the
// interface thread only, under the planner's records lock; range commands
// write the records under it too.
#pragma once

#include <QDialog>
#include <QImage>
#include <functional>

#include "vireo/sources/Job.h"
#include "vireo/vireo.h"
#include "vireosp/dialogs/BitAllocGraph.h"
#include "vireosp/model/Planner.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
namespace platformui {
class UpDown;
}

namespace vireosp {

class TimecodeGroup;

// Rate units of 400 bit/s and kbit/s.
inline int32_t kbits_to_units(int32_t k) {
    return int32_t(int64_t(k) * 1000 / 400);
}
inline int32_t units_to_kbits(int32_t u) {
    return int32_t((int64_t(u) * 400 + 200) / 1000);
}

class AdvancedVbrDialog : public QDialog {
    Q_OBJECT
public:
    // The video information file must be open; `show_frame` shows a job
    // frame in the preview (may be empty).
    AdvancedVbrDialog(vireo_params& params, std::function<void(int32_t)> show_frame,
                      QWidget* parent = nullptr);
    ~AdvancedVbrDialog() override;

    int32_t position() const { return view_.current; }
    int view_offset() const { return view_.offset; }
    int32_t limit() const { return limit_; }
    int32_t local_minimum() const { return local_min_; }
    int32_t local_maximum() const { return local_max_; }
    const QImage& graph() const { return image_; }
    BitAllocPlanner& planner() { return planner_; }
    // Goes to frame n (aligned to its GOP's first frame); with history the
    // Current timecode goes to Previous first.
    void go_to(int n, bool history, bool centre = true);
    // A click in the graph pane at (x, y) of the pane.
    void graph_click(int x, int y);
    void repaint_graph();
    void accept() override;
    void reject() override;

private:
    enum field { kAvg, kMin, kMax, kBias, kLocalMin, kLocalMax, kFields };
    struct rate_control {
        QLineEdit* edit = nullptr;
        platformui::UpDown* arrows = nullptr;
    };
    void apply(field f, int typed, bool arrow);
    void set_ranges();
    void replan();
    void fill_marks(int select_key);
    void range_command(int id);
    uint32_t mark_key(const QString& line) const;
    void close_planning();

    vireo_params& params_;
    std::function<void(int32_t)> show_frame_;
    int32_t limit_ = 15000, local_min_ = 0, local_max_ = 0;
    int frames_ = 0, fields_ = 0, gop_length_ = 1, line_size_ = 1;
    graph_view view_;
    QImage image_;
    bool updating_ = false, closed_ = false;
    BitAllocPlanner planner_;
    QWidget* pane_ = nullptr;
    QSlider* trackbar_ = nullptr;
    TimecodeGroup *first_shown_ = nullptr, *last_shown_ = nullptr, *in_ = nullptr, *out_ = nullptr,
                  *current_ = nullptr, *previous_ = nullptr, *file_first_ = nullptr,
                  *file_last_ = nullptr, *goto_ = nullptr;
    QLabel *top_label_ = nullptr, *bottom_label_ = nullptr, *status_ = nullptr;
    QLabel* gop_texts_[7] = {};      // 1190-1192, 1193, 1104-1106
    QLabel* stream_texts_[13] = {};  // 1107-1119
    QRadioButton *rate_view_ = nullptr, *q_view_ = nullptr;
    rate_control rates_[kFields];
    QLineEdit* label_ = nullptr;
    QComboBox* marks_ = nullptr;
};

// Opens the job's video information file and runs the dialog; the four
// outputs (kbit/s and bias) keep the job's values unless the dialog ran.
// 0 when the file or the parameters are refused (shown as "Vireo - Error").
int bitalloc_dialog_run(QWidget* owner, sources::job& j, int32_t& minimum, int32_t& maximum,
                        int32_t& average, int32_t& bias);
// The same over a block the caller built; `preview` (may be null) is the job
// whose frames the viewer shows. The outputs change only when the dialog ran.
int bitalloc_dialog_run(QWidget* owner, vireo_params& params, sources::job* preview,
                        int32_t& minimum, int32_t& maximum, int32_t& average, int32_t& bias);

}  // namespace vireosp
