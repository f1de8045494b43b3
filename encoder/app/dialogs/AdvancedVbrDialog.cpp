/*
 * Runs a dialog for tuning variable bitrate planning over recorded frame data, by whole-stream
 * rates or by a range of frames. Rate edits are written straight into the caller's vireo_params;
 * apply clamps them and asks planner_ for a new plan, whose committed signal brings back fresh
 * stream figures and a redrawn graph. Navigation meets in go_to, which moves the current frame in
 * view_, the state that the graph, the marks and the relative moves share. The frame records must
 * be open before the dialog is built and stay open until it is destroyed, because closing stops
 * the planner and then flushes them; bitalloc_dialog_run keeps that order.
 */
#include "vireosp/dialogs/AdvancedVbrDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <memory>

#include "Controls.h"
#include "vireo/preview/OwnViewer.h"
#include "vireo/sources/JobParams.h"
#include "vireo/vinfo.h"
#include "vireosp/dialogs/Help.h"
#include "vireosp/dialogs/TimecodeGroup.h"
#include "vireosp/model/Text.h"
#include "win/Modal.h"
#include "win/Prompt.h"

namespace vireosp {

namespace {

// The graph pane: shows the dialog's image and passes clicks on.
class GraphPane : public QWidget {
public:
    // Borrows the dialog's image by reference instead of holding its own, so whatever
    // repaint_graph draws there shows at the next paint. The dialog's image must therefore outlive
    // this pane and keep its size, since the pane's size is fixed here once.
    GraphPane(AdvancedVbrDialog* dialog, const QImage& image)
        : QWidget(dialog), dialog_(dialog), image_(image) {
        setObjectName("1120");
        setFixedSize(image.size());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, image_);
    }
    void mousePressEvent(QMouseEvent* e) override {
        // Positions are passed in pane coordinates, which equal image coordinates because the
        // image is drawn unscaled at 0, 0.
        if (e->button() == Qt::LeftButton)
            dialog_->graph_click(int(e->position().x()), int(e->position().y()));
    }

private:
    AdvancedVbrDialog* dialog_;
    const QImage& image_;
};

// go_to takes 4 off this width to get the number of frames in view, so 724 gives 720.
constexpr int kPaneWidth = 724, kPaneHeight = 204;

}  // namespace

// params is kept by reference and changed while the dialog runs, so it must outlive the dialog.
// show may be empty, in which case moving to a frame shows no picture.
AdvancedVbrDialog::AdvancedVbrDialog(vireo_params& params, std::function<void(int32_t)> show,
                                     QWidget* parent)
    : QDialog(parent), params_(params), show_frame_(std::move(show)) {
    setWindowTitle(tr("Advanced VBR settings"));
    watch_help(this, "advanced-vbr");
    // Upper limit, in kbits, for the global maximum and the local maximum: 9800 when ve_DVD is
    // set, otherwise 15000.
    limit_ = params.ve_DVD ? 9800 : 15000;
    local_min_ = units_to_kbits(params.ve_VBR_brate_min_idx);
    local_max_ = units_to_kbits(params.ve_VBR_brate_max_idx);
    view_.frame_rate_index = params.ve_frame_rate_idx;
    // The header may be null. The lengths then fall back to 1, which keeps the division by
    // line_size_ for the page step valid, and the First and Last timecodes stay unset.
    const vinfo_header* h = vinfo_get_header();
    frames_ = vinfo_record_count();
    fields_ = h ? h->fields : 0;
    gop_length_ = h ? std::max(h->gop_length, 1) : 1;
    // Frames in one GOP worked out from its B and P counts: with 2 and 4 this is (2 + 1) * (4 + 1)
    // = 15. The slider steps and the -GOP button use it.
    line_size_ = h ? std::max((h->gop_b_count + 1) * (h->gop_p_count + 1), 1) : 1;

    auto* layout = new QVBoxLayout(this);
    // Graph with its scale controls.
    auto* graph_row = new QHBoxLayout;
    // The image must have its final size before the pane is made, because the pane copies that
    // size in its constructor.
    image_ = QImage(kPaneWidth, kPaneHeight, QImage::Format_RGB32);
    image_.fill(Qt::black);
    pane_ = new GraphPane(this, image_);
    graph_row->addWidget(pane_);
    auto* scale = new QGridLayout;
    top_label_ = make_control<QLabel>(this, 1130, "0.00");
    bottom_label_ = make_control<QLabel>(this, 1139, "0.00");
    status_ = make_control<QLabel>(this, 1140, tr("Compute.."));
    // Three rows of two buttons: the index gives row 1 + sb / 2 and column sb % 2, so the fourth
    // button lands in row 2, column 1. The ids tell move_scale which change to make.
    const std::pair<int, QString> scale_buttons[] = {
        {1131, "-"}, {1132, "+"}, {1135, "\u25b2"}, {1136, "\u25bc"}, {1137, "-"}, {1138, "+"}};
    scale->addWidget(top_label_, 0, 0, 1, 2);
    int sb = 0;
    for (const auto& [id, text] : scale_buttons) {
        auto* b = make_control<QPushButton>(this, id, text);
        scale->addWidget(b, 1 + sb / 2, sb % 2);
        ++sb;
        connect(b, &QPushButton::clicked, this, [this, id] {
            // The view is read at the click, so the same six buttons serve both scales. The last
            // argument differs with it: 1 for the quantiser, 1000000 for bitrates.
            const bool q = q_view_->isChecked();
            move_scale(q ? quantiser_scale() : rate_scale(), id, q ? 1 : 1000000);
            repaint_graph();
        });
    }
    scale->addWidget(bottom_label_, 4, 0, 1, 2);
    rate_view_ = make_control<QRadioButton>(this, 1133, tr("&Bitrate"));
    q_view_ = make_control<QRadioButton>(this, 1134, tr("&Q.scale"));
    // Checked before toggled is connected, so this does not reach repaint_graph while the labels
    // and fields it fills are still missing.
    rate_view_->setChecked(true);
    scale->addWidget(rate_view_, 5, 0, 1, 2);
    scale->addWidget(q_view_, 6, 0, 1, 2);
    scale->addWidget(status_, 7, 0, 1, 2);
    graph_row->addLayout(scale);
    layout->addLayout(graph_row);
    for (QRadioButton* r : {rate_view_, q_view_})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // A switch makes both buttons emit toggled; reacting only to the one turned on gives a
            // single repaint.
            if (on) repaint_graph();
        });

    // Builds four edits with consecutive ids from first_id and joins them into one TimecodeGroup.
    // A caption takes the given column and pushes the edits one to the right: the In group at
    // column 0 has its edits 1151 to 1154 in column 1, which is why its Set button goes in column
    // 2.
    auto group = [this](QGridLayout* grid, int row, int col, int first_id, const QString& label,
                        bool read_only) {
        auto* g = new TimecodeGroup(this);
        QLineEdit* e[4];
        QLabel* caption = label.isEmpty() ? nullptr : new QLabel(label, this);
        if (caption) grid->addWidget(caption, row, col++);
        auto* box = new QHBoxLayout;
        box->setSpacing(1);
        for (int i = 0; i < 4; ++i) {
            e[i] = make_control<QLineEdit>(this, first_id + i);
            e[i]->setFixedWidth(e[i]->fontMetrics().averageCharWidth() * 3 + 8);
            e[i]->setReadOnly(read_only);
            box->addWidget(e[i]);
        }
        grid->addLayout(box, row, col);
        g->attach(e[0], e[1], e[2], e[3]);
        if (caption) caption->setBuddy(e[0]);
        return g;
    };
    auto* positions = new QGridLayout;
    first_shown_ = group(positions, 0, 0, 1121, {}, true);
    trackbar_ = make_control<QSlider>(this, 1125, Qt::Horizontal);
    positions->addWidget(trackbar_, 0, 1);
    last_shown_ = group(positions, 0, 2, 1126, {}, true);
    layout->addLayout(positions);

    // Global and local rates.
    auto* rates = new QGridLayout;
    // The order must match the field enum, because f indexes this table, rates_ and the initial
    // values alike.
    const std::pair<int, QString> rate_edits[kFields] = {{1098, tr("Avg")}, {1099, tr("Min")},
                                                         {1100, tr("Max")}, {1101, tr("Bias")},
                                                         {1102, tr("Min")}, {1103, tr("Max")}};
    for (int f = 0; f < kFields; ++f) {
        rate_control& rc = rates_[f];
        rc.edit = make_control<QLineEdit>(this, rate_edits[f].first);
        // Five digits, with room for the separator the bounds are shown with.
        rc.edit->setMaxLength(f == kBias ? 3 : 6);
        // Arrow ids are the edit's id plus 1000, so the average has 1098 and 2098. Bias steps by 1
        // and the rates by 500, which agrees with the step button checked at the start.
        rc.arrows = make_arrows(this, rate_edits[f].first + 1000, rc.edit, f == kBias ? 1 : 500);
        // Fields before kLocalMin share the first row and the local pair takes the second. Each
        // field uses three columns, for label, edit and arrows, so kLocalMax starts at column 3.
        const int row = f < kLocalMin ? 0 : 1, col = (f < kLocalMin ? f : f - kLocalMin) * 3;
        rates->addWidget(new QLabel(rate_edits[f].second, this), row, col);
        rates->addWidget(rc.edit, row, col + 1);
        rates->addWidget(rc.arrows, row, col + 2);
        connect(rc.edit, &QLineEdit::editingFinished, this, [this, f] {
            const QString text = rates_[f].edit->text();
            const int typed =
                f == kBias
                    ? QString::fromStdString(ascii_digits(text.toStdString())).trimmed().toInt()
                    : digits_value(text.toStdString());
            apply(field(f), typed, false);
        });
        // Passes true for arrow, so a step asks for a new plan even when the stored value ends up
        // the same.
        connect(rc.arrows, &platformui::UpDown::Stepped, this,
                [this, f](int v) { apply(field(f), v, true); });
    }
    auto* steps = new QButtonGroup(this);
    const int step_values[4] = {500, 100, 10, 1};
    auto* step_row = new QHBoxLayout;
    auto* step_label = new QLabel(tr("Bitrate &step"), this);
    step_row->addWidget(step_label);
    for (int i = 0; i < 4; ++i) {
        auto* r = make_control<QRadioButton>(this, 1194 + i, QString::number(step_values[i]));
        steps->addButton(r);
        step_row->addWidget(r);
        r->setChecked(i == 0);
        if (i == 0) step_label->setBuddy(r);
        connect(r, &QRadioButton::clicked, this, [this, v = step_values[i]] {
            // One step choice serves every rate field; bias is a percentage from 0 to 100 and
            // keeps its step of 1.
            for (int f = 0; f < kFields; ++f)
                if (f != kBias) rates_[f].arrows->SetStep(v);
        });
    }
    layout->addLayout(rates);
    layout->addLayout(step_row);

    // Local range, moves and marks.
    auto* moves = new QGridLayout;
    in_ = group(moves, 0, 0, 1151, tr("In"), false);
    out_ = group(moves, 1, 0, 1157, tr("Out"), false);
    auto* set_in = make_control<QPushButton>(this, 1155, tr("Set"));
    auto* set_out = make_control<QPushButton>(this, 1156, tr("Set"));
    moves->addWidget(set_in, 0, 2);
    moves->addWidget(set_out, 1, 2);
    int col = 3;
    for (const auto& [id, text] :
         {std::pair<int, QString>{1162, tr("Set")}, {1163, tr("Reset")}, {1161, tr("Fix")}}) {
        auto* b = make_control<QPushButton>(this, id, text);
        moves->addWidget(b, 0, col++);
        connect(b, &QPushButton::clicked, this, [this, id = id] { range_command(id); });
    }
    current_ = group(moves, 2, 0, 1164, tr("Current"), true);
    previous_ = group(moves, 3, 0, 1173, tr("Previous"), true);
    file_first_ = group(moves, 4, 0, 1141, tr("First"), true);
    file_last_ = group(moves, 5, 0, 1147, tr("Last"), true);
    goto_ = group(moves, 6, 0, 1168, tr("G&oto"), false);
    // Target buttons for the Previous, First, Last and Goto rows, in that order, matching
    // jump_rows.
    const std::pair<int, QString> jumps[] = {
        {1177, tr("&Jump")}, {1145, tr("J&ump")}, {1146, tr("Ju&mp")}, {1172, tr("Jum&p")}};
    const int jump_rows[4] = {3, 4, 5, 6};
    for (int i = 0; i < 4; ++i) {
        auto* b = make_control<QPushButton>(this, jumps[i].first, jumps[i].second);
        moves->addWidget(b, jump_rows[i], 2);
        connect(b, &QPushButton::clicked, this, [this, id = jumps[i].first] {
            char err[VIREO_ERRTEXT_MAX];
            // Stays 0 for the First button. Last passes frames_, one past the end, and relies on
            // go_to to clamp it to the final frame.
            int target = 0;
            if (id == 1146) target = frames_;
            // Read before go_to overwrites previous_ with the current position, so pressing this
            // button again leads back to where the user was.
            if (id == 1177) target = vinfo_frame_of_timecode(err, previous_->value());
            if (id == 1172) target = vinfo_frame_of_timecode(err, goto_->value());
            go_to(target, true);
        });
    }
    // Offsets are in frames: 10 minutes is 10 * 60 * 30 = 18000. The two zeros are never used as
    // offsets, since the click handler picks a GOP length for those ids.
    const std::pair<int, int> relative[] = {{1178, -18000}, {1179, 18000}, {1180, -1800},
                                            {1181, 1800},   {1182, -300},  {1183, 300},
                                            {1184, 0},      {1185, 0}};
    const char* const relative_texts[] = {"-10m", "+10m", "-1m",  "+1m",
                                          "-10s", "+10s", "-GOP", "+GOP"};
    for (int i = 0; i < 8; ++i) {
        auto* b = make_control<QPushButton>(this, relative[i].first, relative_texts[i]);
        moves->addWidget(b, 7 + i / 4, i % 4);
        connect(b, &QPushButton::clicked, this,
                [this, id = relative[i].first, delta = relative[i].second] {
                    // The relative moves count 30 frames a second whatever the rate.
                    const int d = id == 1184 ? -line_size_ : id == 1185 ? gop_length_ : delta;
                    // History is off, so a run of small steps leaves the Previous timecode at the
                    // last real jump.
                    go_to(view_.current + d, false);
                });
    }
    label_ = make_control<QLineEdit>(this, 1186);
    label_->setMaxLength(255);
    auto* set_mark = make_control<QPushButton>(this, 1187, tr("Set"));
    marks_ = make_control<QComboBox>(this, 1188);
    auto* delete_mark = make_control<QPushButton>(this, 1189, tr("Delete"));
    auto* mark_row = new QHBoxLayout;
    mark_row->addWidget(new QLabel(tr("Label:"), this));
    mark_row->addWidget(label_);
    mark_row->addWidget(set_mark);
    mark_row->addWidget(marks_, 1);
    mark_row->addWidget(delete_mark);
    layout->addLayout(moves);
    layout->addLayout(mark_row);

    // Current GOP and stream information.
    auto* info = new QGridLayout;
    const int gop_ids[7] = {1190, 1191, 1192, 1193, 1104, 1105, 1106};
    for (int i = 0; i < 7; ++i) {
        gop_texts_[i] = make_control<QLabel>(this, gop_ids[i], i < 3 ? "000.000" : "");
        info->addWidget(gop_texts_[i], 0, i);
    }
    // These labels are filled by position from the committed handler, so their order and that of
    // its texts array must change together. They wrap after seven to a row.
    for (int i = 0; i < 13; ++i) {
        stream_texts_[i] = make_control<QLabel>(this, 1107 + i);
        info->addWidget(stream_texts_[i], 1 + i / 7, i % 7);
    }
    layout->addLayout(info);
    auto* close = make_control<QPushButton>(this, 1, tr("Close"));
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &AdvancedVbrDialog::accept);

    // Initial state.
    set_ranges();
    const int32_t initial[kFields] = {units_to_kbits(params.ve_VBR_brate_avg_idx),
                                      units_to_kbits(params.ve_VBR_brate_min_idx),
                                      units_to_kbits(params.ve_VBR_brate_max_idx),
                                      params.ve_VBR_exponent_pct,
                                      local_min_,
                                      local_max_};
    updating_ = true;
    for (int f = 0; f < kFields; ++f) {
        rates_[f].edit->setText(QString::fromStdString(f == kBias ? std::to_string(initial[f])
                                                                  : number_text(initial[f])));
    }
    updating_ = false;
    if (h) {
        file_first_->set(h->min_key);
        file_last_->set(h->max_key);
    }
    fill_marks(0);
    // Set before valueChanged is connected, so it triggers no move. The top value is one past the
    // last frame; go_to clamps it and puts the slider back.
    trackbar_->setRange(0, frames_);
    trackbar_->setSingleStep(line_size_);
    // About a sixteenth of the stream, rounded down to whole GOPs: with 10000 frames and a line
    // size of 15, 625 / 15 = 41 and the step is 615.
    trackbar_->setPageStep(line_size_ * (frames_ / 16 / line_size_));
    connect(trackbar_, &QSlider::valueChanged, this, [this](int v) {
        // updating_ is set while go_to moves the slider itself. Without the test that move would
        // call go_to again with history on and overwrite the Previous timecode.
        if (!updating_) go_to(v, true);
    });
    connect(set_in, &QPushButton::clicked, this, [this] { in_->set(current_->value()); });
    connect(set_out, &QPushButton::clicked, this, [this] { out_->set(current_->value()); });
    connect(set_mark, &QPushButton::clicked, this, [this] {
        char err[VIREO_ERRTEXT_MAX];
        const std::string name = label_->text().left(255).toStdString();
        vinfo_add_mark(err, name.c_str(), view_.current);
        // Passing the current timecode as the key makes the rebuilt list select the mark just set.
        fill_marks(int(current_->value()));
    });
    connect(delete_mark, &QPushButton::clicked, this, [this] {
        if (marks_->currentIndex() < 0) return;
        char err[VIREO_ERRTEXT_MAX];
        vinfo_remove_mark(err, mark_key(marks_->currentText()));
        fill_marks(0);
    });
    // activated comes only from a user's choice, so rebuilding the list in fill_marks causes no
    // jump.
    connect(marks_, &QComboBox::activated, this, [this](int index) {
        char err[VIREO_ERRTEXT_MAX];
        go_to(vinfo_frame_of_timecode(err, mark_key(marks_->itemText(index))), true);
    });

    // Both signals are connected before the planner starts, so no early status or result is
    // missed.
    connect(&planner_, &BitAllocPlanner::status, this,
            [this](const QString& text) { status_->setText(text); });
    connect(&planner_, &BitAllocPlanner::committed, this,
            [this](const stream_info& s, const plan_rates&) {
                const QString texts[13] = {
                    s.frames,       s.fields,    s.bytes,       s.average,   s.minimum,
                    s.minimum_at,   s.maximum,   s.maximum_at,  s.q_average, s.q_minimum,
                    s.q_minimum_at, s.q_maximum, s.q_maximum_at};
                for (int i = 0; i < 13; ++i) stream_texts_[i]->setText(texts[i]);
                repaint_graph();
            });
    planner_.start();
    repaint_graph();
    replan();
}

// Covers a dialog destroyed without being closed. The planner has to stop while the members its
// signals use still exist; after accept this does nothing.
AdvancedVbrDialog::~AdvancedVbrDialog() {
    close_planning();
}

// Keeps the arrows to minimum <= average <= maximum, with the average and local maximum at 500 or
// more. Each bound depends on another field, so this must run again after any change, and the
// limits must match those in apply.
void AdvancedVbrDialog::set_ranges() {
    const int32_t avg = units_to_kbits(params_.ve_VBR_brate_avg_idx),
                  min = units_to_kbits(params_.ve_VBR_brate_min_idx),
                  max = units_to_kbits(params_.ve_VBR_brate_max_idx);
    rates_[kAvg].arrows->SetRange(std::max(min, 500), max);
    rates_[kMin].arrows->SetRange(0, avg);
    rates_[kMax].arrows->SetRange(avg, limit_);
    rates_[kBias].arrows->SetRange(0, 100);
    rates_[kLocalMin].arrows->SetRange(0, local_max_);
    rates_[kLocalMax].arrows->SetRange(std::max(local_min_, 500), limit_);
}

// Takes a value from the keyboard or the arrows, in kbits or, for bias, percent, and clamps it to
// what the other fields allow. With a limit of 9800, a maximum typed as 12000 becomes 9800 and the
// edit is rewritten to show it.
void AdvancedVbrDialog::apply(field f, int typed, bool arrow) {
    const int32_t avg = units_to_kbits(params_.ve_VBR_brate_avg_idx),
                  min = units_to_kbits(params_.ve_VBR_brate_min_idx),
                  max = units_to_kbits(params_.ve_VBR_brate_max_idx);
    int low = 0, high = 0;
    switch (f) {
        case kAvg:
            // The floor of 500 can exceed a low maximum; raising high to low keeps the range valid
            // for std::clamp. With a minimum of 0 and a maximum of 300, both ends become 500.
            low = std::max(min, 500), high = std::max(max, low);
            break;
        case kMin:
            low = 0, high = avg;
            break;
        case kMax:
            low = avg, high = limit_;
            break;
        case kBias:
            low = 0, high = 100;
            break;
        case kLocalMin:
            low = 0, high = local_max_;
            break;
        case kLocalMax:
            low = std::max(local_min_, 500), high = limit_;
            break;
        default:
            return;
    }
    const int value = std::clamp(typed, low, high);
    if (value != typed)
        rates_[f].edit->setText(
            QString::fromStdString(f == kBias ? std::to_string(value) : number_text(value)));
    // Local bounds live only in the dialog. They reach the records when range_command sets a
    // range, so no plan or repaint is needed here.
    if (f == kLocalMin || f == kLocalMax) {
        (f == kLocalMin ? local_min_ : local_max_) = value;
        set_ranges();
        return;
    }
    int32_t* stored = f == kAvg   ? &params_.ve_VBR_brate_avg_idx
                      : f == kMin ? &params_.ve_VBR_brate_min_idx
                      : f == kMax ? &params_.ve_VBR_brate_max_idx
                                  : &params_.ve_VBR_exponent_pct;
    // The comparison is made in stored units, so leaving an edit without a real change does not
    // start a new plan. Bias is stored as it stands.
    const int32_t now = f == kBias ? value : kbits_to_units(value);
    if (now == *stored && !arrow) return;
    *stored = now;
    set_ranges();
    repaint_graph();
    replan();
}

// Sends all the inputs of a plan together, frame rate included. Needed after any change to the
// global parameters or to the records of a range.
void AdvancedVbrDialog::replan() {
    planner_.request({params_.ve_VBR_brate_avg_idx, params_.ve_VBR_brate_min_idx,
                      params_.ve_VBR_brate_max_idx, params_.ve_VBR_exponent_pct,
                      params_.ve_frame_rate_idx});
}

// Moves to the start of the GOP holding frame n and brings the timecode, viewer, slider and graph
// into line. Out-of-range values are clamped, so callers may pass negative or too large numbers.
// With history, the old position is saved first, before current_ changes.
void AdvancedVbrDialog::go_to(int n, bool history, bool centre) {
    if (history) previous_->set(current_->value());
    n = std::clamp(n, 0, std::max(frames_ - 1, 0));
    char err[VIREO_ERRTEXT_MAX];
    vinfo_frame_record* r = nullptr;
    // Steps back by the frame's place in its GOP: frame 100 at position 10 becomes 90. The inner
    // minimum keeps the result from going below 0, and if the record cannot be read n stays as it
    // is.
    if (vinfo_get_record(err, n, &r) == 0 && r) n -= std::min<int>(r->gop_position, n);
    view_.current = n;
    // Set here, not by the paint, which a commit may make skip.
    if (vinfo_get_record(err, n, &r) == 0 && r) current_->set(r->key);
    if (show_frame_) show_frame_(n);
    if (trackbar_->value() != n) {
        updating_ = true;
        trackbar_->setValue(n);
        updating_ = false;
    }
    // Frames visible at once, 720 for this image.
    const int width = image_.width() - 4;
    // Centring puts n in the middle, limited to the stream: with 10000 frames, n = 5000 gives
    // offset 4640, while n = 9900 stops at 9999 - 720 = 9279. Otherwise the view scrolls only as
    // far as needed, so n becomes the first or the last visible frame.
    if (centre) {
        view_.offset = std::clamp(n - width / 2, 0, std::max(frames_ - 1 - width, 0));
    } else if (n < view_.offset) {
        view_.offset = n;
    } else if (n >= view_.offset + width) {
        view_.offset = n - width + 1;
    }
    repaint_graph();
}

void AdvancedVbrDialog::graph_click(int x, int y) {
    const int f = graph_frame_at(image_, view_, x, y);
    // A negative result means the click hit no frame. The view is not centred, so the graph moves
    // under the mouse only if the GOP's start lies outside it.
    if (f >= 0) go_to(f, false, false);
}

// Refreshes the shared view state, draws into image_ and copies the returned texts to the labels.
// It never waits for the planner, so the user interface stays responsive during a commit.
void AdvancedVbrDialog::repaint_graph() {
    view_.quantiser = q_view_->isChecked();
    view_.global_min = params_.ve_VBR_brate_min_idx;
    view_.global_max = params_.ve_VBR_brate_max_idx;
    graph_texts t;
    {
        // A commit holding the records repaints through its signal when done.
        const auto records = planner_.try_read_records();
        // Skipping loses nothing lasting: view_ is already up to date, and the committed handler
        // calls this again.
        if (!records.owns_lock()) return;
        t = paint_graph(image_, view_);
    }
    // The lock is released by now; it covers only the drawing, which reads the records.
    first_shown_->set(t.first_tc);
    last_shown_->set(t.last_tc);
    top_label_->setText(t.top_label);
    bottom_label_->setText(t.bottom_label);
    // Without a valid current frame the last timecode and GOP figures stay on show.
    if (t.current_valid) {
        current_->set(t.current_tc);
        const QString texts[7] = {t.avg, t.min, t.max, t.q, t.qi, t.qp, t.qb};
        for (int i = 0; i < 7; ++i) gop_texts_[i]->setText(texts[i]);
    }
    pane_->update();
}

// Rebuilds the key from the start of a list line, reading two decimal digits at every third
// character and packing each pair into a byte, highest first: "00:10:25:12" gives 0x000A190C. It
// depends on the layout fill_marks writes, timecode first.
uint32_t AdvancedVbrDialog::mark_key(const QString& line) const {
    uint32_t key = 0;
    for (int i = 0; i < 4; ++i) key = key << 8 | uint32_t(line.mid(3 * i, 2).toInt() & 0xff);
    return key;
}

void AdvancedVbrDialog::fill_marks(int select_key) {
    // Read before clear, which resets the index.
    const int old = marks_->currentIndex();
    marks_->clear();
    char err[VIREO_ERRTEXT_MAX];
    int selected = -1;
    for (int i = 0; i < VIREO_MARKS; ++i) {
        const vireo_mark* m = vinfo_get_mark(err, i);
        // A key of 0 marks an empty slot, which is also why select_key 0 can mean that nothing is
        // to be selected.
        if (!m || m->key == 0) continue;
        if (select_key != 0 && m->key == uint32_t(select_key)) selected = marks_->count();
        marks_->addItem(QString::fromStdString(tc_format(m->key)) + "  " +
                        QString::fromUtf8(m->name, int(strnlen(m->name, sizeof m->name))));
    }
    marks_->setEnabled(marks_->count() > 0);
    // After the last entry is deleted the old index is past the end, so the new last one is
    // selected: old index 2 with 2 entries left gives 1. In other cases without a match the
    // selection is cleared.
    if (selected < 0 && old >= marks_->count() && marks_->count() > 0)
        selected = marks_->count() - 1;
    marks_->setCurrentIndex(selected);
}

// Applies Set, Reset or Fix to the frames between In and Out, which may be given in either order.
void AdvancedVbrDialog::range_command(int id) {
    char err[VIREO_ERRTEXT_MAX];
    const int in = vinfo_frame_of_timecode(err, in_->value());
    const int out = vinfo_frame_of_timecode(err, out_->value());
    const int start = std::min(in, out);
    // Extends the range over the GOP that starts at the later mark, but not past the stream: Out
    // at frame 90 with a GOP length of 15 gives 104.
    const int end = std::min(std::max(in, out) + gop_length_ - 1, frames_);
    // A negative start means a timecode was not found, so nothing is changed.
    if (start < 0 || end <= start) return;
    // The change goes through the planner, which shares the records. The lambda holds local
    // variables by reference, so it must finish before this function returns.
    planner_.edit_records([&] {
        if (id == 1162)
            vinfo_set_range_rate(err, start, end, local_min_ * 1000.0, local_max_ * 1000.0);
        else if (id == 1163)
            vinfo_clear_range(err, start, end);
        else
            vinfo_lock_range(err, start, end);
    });
    repaint_graph();
    replan();
}

// Stops the planner before the flush, so that it no longer works on the records while they are
// written out. closed_ lets both accept and the destructor call this.
void AdvancedVbrDialog::close_planning() {
    if (closed_) return;
    closed_ = true;
    planner_.stop();
    char err[VIREO_ERRTEXT_MAX];
    vinfo_flush(err);
}

void AdvancedVbrDialog::accept() {
    close_planning();
    done(1);
}

// Escape and the window's close button arrive here. Edits are already in params and the records,
// so there is nothing to cancel, and the result is 1 as with Close.
void AdvancedVbrDialog::reject() {
    accept();
}

// Opens the records, runs the dialog and returns its result with the final rates in kbits. If the
// parameters or records cannot be set up, it shows the error, returns 0 and leaves the four
// outputs untouched.
int bitalloc_dialog_run(QWidget* owner, vireo_params& params, sources::job* preview,
                        int32_t& minimum, int32_t& maximum, int32_t& average, int32_t& bias) {
    char err[VIREO_ERRTEXT_MAX] = "";
    int created = 0;
    if (vireo_set_params(err, &params) != 0 ||
        vinfo_open(err, &params, params.ve_vinfo_path, 0, &created, 1) != 0) {
        win::MsgBox(err, win::vbCritical, "Vireo - Error");
        return 0;
    }
    preview::own_viewer viewer;
    std::string why;
    // A preview that cannot be opened is not an error; the dialog then runs without one.
    const bool viewing = preview && viewer.open_job(owner, preview, why) == 0;
    int result = 0;
    {
        // The inner scope destroys the dialog, and with it the planner, before vinfo_close. The
        // viewer is declared outside because the callback refers to it.
        AdvancedVbrDialog d(
            params,
            viewing ? std::function<void(int32_t)>([&viewer](int32_t n) { viewer.show(n); })
                    : std::function<void(int32_t)>(),
            owner);
        result = win::RunModal(d);
    }
    vinfo_close(err);
    viewer.close(why);
    minimum = units_to_kbits(params.ve_VBR_brate_min_idx);
    maximum = units_to_kbits(params.ve_VBR_brate_max_idx);
    average = units_to_kbits(params.ve_VBR_brate_avg_idx);
    bias = params.ve_VBR_exponent_pct;
    return result;
}

// Takes the rates from a job. The dialog edits parameters built from it, and this function does
// not store the outcome in j.settings; the caller gets it through the four outputs.
int bitalloc_dialog_run(QWidget* owner, sources::job& j, int32_t& minimum, int32_t& maximum,
                        int32_t& average, int32_t& bias) {
    const sources::job_settings& s = j.settings;
    // Filled in beforehand so that the outputs hold the job's own rates if the dialog cannot open.
    minimum = s.vbr_bitrate_min;
    maximum = s.vbr_bitrate_max;
    average = s.vbr_bitrate_avg;
    bias = s.vbr_exponent;
    auto params = std::make_unique<vireo_params>();
    sources::job_build_params(&j, params.get());
    return bitalloc_dialog_run(owner, *params, &j, minimum, maximum, average, bias);
}

}  // namespace vireosp
