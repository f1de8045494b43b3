/*
 * Edits a fixed-size list of pulldown entries, each with a timecode, a field parity and a cadence
 * code. Work goes on in work_, a copy that accept() writes back over the caller's array; a star in
 * the title shows that the two differ. Choosing a row loads it into the in point controls through
 * show_entry(), and Set stores those controls with set_entry(). Three calculators trade field
 * positions with the in point without touching the list. Changes to the phase or code radios lead
 * to update_diagram(), which keeps the picture, position radios and calculator buttons in step.
 */
#include "vireosp/dialogs/PulldownDialog.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstring>

#include "Controls.h"
#include "vireosp/dialogs/Help.h"
#include "vireosp/dialogs/TimecodeGroup.h"
#include "vireosp/model/Text.h"
#include "win/Prompt.h"

namespace vireosp {

namespace {

// The diagram of a cadence: ten fields as bars coloured by film frame,
// starting at the in point's cycle position; grey bars for video.
QPixmap cadence_picture(int position) {
    static const QColor colours[4] = {QColor(220, 60, 60), QColor(60, 160, 60), QColor(60, 90, 220),
                                      QColor(220, 180, 40)};
    // Four film frames fill ten fields in runs of 2, 3, 2 and 3. From position 8 the bars begin
    // with frames 3, 3, 0, 0, since the index wraps after 9.
    static const int frame_of_field[10] = {0, 0, 1, 1, 1, 2, 2, 3, 3, 3};
    QPixmap pixmap(10 * 12, 24);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    for (int i = 0; i < 10; ++i) {
        const QColor c =
            position < 0 ? QColor(150, 150, 150) : colours[frame_of_field[(position + i) % 10]];
        p.fillRect(i * 12 + 1, 2, 10, 20, c);
    }
    return pixmap;
}

QRadioButton* radio(QWidget* parent, QButtonGroup* g, int id, const QString& text, int value) {
    auto* r = make_control<QRadioButton>(parent, id, text);
    g->addButton(r, value);
    return r;
}

}  // namespace

// An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while the
// states are written. A value that matches no button, such as -1, clears the group. The idClicked
// handlers don't run for changes made here, so callers refresh the diagram themselves.
void set_radio(QButtonGroup* g, int value) {
    g->setExclusive(false);
    for (QAbstractButton* b : g->buttons()) b->setChecked(g->id(b) == value);
    g->setExclusive(true);
}

// Gives -1 when nothing is checked; callers that need a real value raise that to 0.
int radio_value(const QButtonGroup* g) {
    return g->checkedButton() ? g->id(g->checkedButton()) : -1;
}

// The caller's array must hold kPulldownEntries entries and outlive the dialog, because list_ is
// compared on each title refresh and written on OK.
PulldownDialog::PulldownDialog(pulldown_entry* list, const sources::job& j,
                               std::function<void(int32_t)> show_frame, QWidget* parent)
    : QDialog(parent),
      list_(list),
      work_(list, list + kPulldownEntries),
      tc_(job_timecodes(j)),
      show_frame_(std::move(show_frame)) {
    title_ = tr("3:2 pulldown list");
    setWindowTitle(title_);
    watch_help(this, "pulldown-list");
    // Frame number of the job's in point, counted from the timecode origin; with no first clip the
    // in point counts as 0. show_timecode() subtracts it.
    base_ = tc_.start + (j.first_clip ? j.first_clip->in_point : 0);

    auto* layout = new QHBoxLayout(this);
    view_ = make_control<QTreeWidget>(this, 1279);
    view_->setRootIsDecorated(false);
    view_->setHeaderLabels({tr("TC in"), tr("Fields"), tr("Phase")});
    view_->header()->resizeSection(0, 92);
    view_->header()->resizeSection(1, 64);
    view_->header()->resizeSection(2, 94);
    // Lets eventFilter() see the Delete key before the list does.
    view_->installEventFilter(this);
    layout->addWidget(view_, 1);

    auto* right = new QVBoxLayout;
    auto* in_box = new QGroupBox(tr("In point"), this);
    auto* in_grid = new QGridLayout(in_box);
    in_ = new TimecodeGroup(this);
    QLineEdit* edits[4];
    auto* tc_row = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        edits[i] = make_control<QLineEdit>(this, 1280 + i);
        edits[i]->setFixedWidth(edits[i]->fontMetrics().averageCharWidth() * 3 + 8);
        tc_row->addWidget(edits[i]);
    }
    in_->attach(edits[0], edits[1], edits[2], edits[3]);
    in_arrows_ = make_control<platformui::UpDown>(this, 1402);
    tc_row->addWidget(in_arrows_);
    in_grid->addLayout(tc_row, 0, 0, 1, 4);
    phase_ = new QButtonGroup(this);
    in_grid->addWidget(radio(this, phase_, 1285, "1", 0), 1, 0);
    in_grid->addWidget(radio(this, phase_, 1286, "2", 1), 1, 1);
    code_ = new QButtonGroup(this);
    // The button values are the cadence codes stored in an entry's kind: 0 for automatic, 6 for
    // video, and 1 to 5 for the first copy field position.
    in_grid->addWidget(radio(this, code_, 1287, tr("Automatic detection from here"), 0), 2, 0, 1,
                       4);
    in_grid->addWidget(radio(this, code_, 1288, tr("Repeat disabled (Video)"), 6), 3, 0, 1, 4);
    auto* first_copy = new QHBoxLayout;
    first_copy->addWidget(new QLabel(tr("First copy field position"), this));
    for (int c = 1; c <= 5; ++c)
        first_copy->addWidget(radio(this, code_, 1288 + c, QString::number(c), c));
    in_grid->addLayout(first_copy, 4, 0, 1, 4);
    picture_ = make_control<QLabel>(this, 1294);
    in_grid->addWidget(picture_, 5, 0, 1, 4);
    position_ = new QButtonGroup(this);
    auto* positions = new QGridLayout;
    positions->addWidget(new QLabel(tr("Another way to specify phase"), this), 0, 0, 1, 4);
    const char* const kRows[4] = {"A", "B", "C", "D"};
    // Each row is one film frame's run of fields, and a button's value is its place in the
    // ten-field cycle. The second button of row C, for example, has value 5 + 1 = 6 and control id
    // 1301.
    const int kStart[4] = {0, 2, 5, 7}, kLength[4] = {2, 3, 2, 3};
    for (int r = 0; r < 4; ++r) {
        positions->addWidget(new QLabel(kRows[r], this), 1 + r, 0);
        for (int k = 0; k < kLength[r]; ++k)
            positions->addWidget(
                radio(this, position_, 1295 + kStart[r] + k, QString::number(k + 1), kStart[r] + k),
                1 + r, 1 + k);
    }
    in_grid->addLayout(positions, 6, 0, 1, 4);
    auto* set = make_control<QPushButton>(this, 1305, tr("&Set"));
    in_grid->addWidget(set, 7, 0);
    right->addWidget(in_box);

    auto* calc_box = new QGroupBox(tr("Phase calculators"), this);
    auto* calc_grid = new QGridLayout(calc_box);
    for (int k = 0; k < 3; ++k) add_calculator(k, calc_grid);
    right->addWidget(calc_box);
    QPushButton* ok = nullptr;
    right->addWidget(make_ok_cancel(this, &ok));
    layout->addLayout(right);

    // These defaults matter for an empty list, where show_entry() returns before it sets any
    // radio. The call to update_diagram() below is needed for the same reason.
    set_radio(phase_, 0);
    set_radio(code_, 0);
    fill();
    show_entry(0);
    update_diagram();

    connect(view_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!updating_ && item) show_entry(view_->indexOfTopLevelItem(item));
    });
    connect(in_, &TimecodeGroup::changed, this, [this] { show_timecode(in_->value()); });
    connect(in_arrows_, &platformui::UpDown::UpClick, this, [this] { step(in_, 1); });
    connect(in_arrows_, &platformui::UpDown::DownClick, this, [this] { step(in_, -1); });
    connect(phase_, &QButtonGroup::idClicked, this, [this] { update_diagram(); });
    connect(code_, &QButtonGroup::idClicked, this, [this] { update_diagram(); });
    // Translates one of the ten cycle positions into the equivalent phase and code, then updates
    // the controls as if those had been clicked.
    connect(position_, &QButtonGroup::idClicked, this, [this](int p) {
        int phase = 0, code = 0;
        cycle_pair(p, phase, code);
        set_radio(phase_, phase);
        set_radio(code_, code);
        update_diagram();
    });
    connect(set, &QPushButton::clicked, this, &PulldownDialog::set_entry);
}

PulldownDialog::~PulldownDialog() = default;

// Builds calculator k and wires it up. The handlers hold a reference to calcs_[k], so the
// calculators must stay in place as long as their widgets can send signals.
void PulldownDialog::add_calculator(int k, QGridLayout* grid) {
    static const int kArrow[3] = {1308, 1326, 1343}, kTc[3] = {1309, 1327, 1344},
                     kUpDown[3] = {1403, 1404, 1405}, kField[3] = {1314, 1332, 1349},
                     kLength[3] = {1316, 1334, 1351}, kLetter[3] = {1318, 1336, 1353},
                     kSetPhase[3] = {1323, 1341, 1358}, kCalcPhase[3] = {1324, 1342, 1359},
                     kCalcTc[3] = {1325, 1360, 1361};
    calculator& c = calcs_[k];
    auto* row = new QHBoxLayout;
    auto* arrow = make_control<QPushButton>(this, kArrow[k], "->");
    row->addWidget(arrow);
    c.tc = new TimecodeGroup(this);
    QLineEdit* e[4];
    for (int i = 0; i < 4; ++i) {
        e[i] = make_control<QLineEdit>(this, kTc[k] + i);
        e[i]->setFixedWidth(e[i]->fontMetrics().averageCharWidth() * 3 + 8);
        row->addWidget(e[i]);
    }
    c.tc->attach(e[0], e[1], e[2], e[3]);
    c.arrows = make_control<platformui::UpDown>(this, kUpDown[k]);
    row->addWidget(c.arrows);
    c.field = new QButtonGroup(this);
    c.length = new QButtonGroup(this);
    c.letter = new QButtonGroup(this);
    row->addWidget(radio(this, c.field, kField[k], "1", 0));
    row->addWidget(radio(this, c.field, kField[k] + 1, "2", 1));
    row->addWidget(radio(this, c.length, kLength[k], "2", 2));
    row->addWidget(radio(this, c.length, kLength[k] + 1, "3", 3));
    row->addWidget(new QLabel(tr("fields as 1 frame"), this));
    const QString kLetters[5] = {"A", "B", "C", "D", tr("Video")};
    // A letter's value is the cycle position where its frame starts, as in kStart, and 10, just
    // past the cycle, means video. point_of() casts these values straight to film_letter.
    const int kValues[5] = {0, 2, 5, 7, 10};
    for (int i = 0; i < 5; ++i)
        row->addWidget(radio(this, c.letter, kLetter[k] + i, kLetters[i], kValues[i]));
    auto* set_phase_button = make_control<QPushButton>(this, kSetPhase[k], tr("<- Set phase"));
    c.calc_phase = make_control<QPushButton>(this, kCalcPhase[k], tr("Calc phase"));
    c.calc_tc = make_control<QPushButton>(this, kCalcTc[k], tr("Calc TC"));
    row->addWidget(set_phase_button);
    row->addWidget(c.calc_phase);
    row->addWidget(c.calc_tc);
    grid->addLayout(row, k, 0);
    set_radio(c.field, 0);
    set_radio(c.length, 2);
    set_radio(c.letter, -1);

    // Copies the in point into this calculator, after step_to_frame() has adjusted it for the
    // current cycle position and code.
    connect(arrow, &QPushButton::clicked, this, [this, &c] {
        place(c, step_to_frame(in_field(), cycle_position(radio_value(phase_), radio_value(code_)),
                               radio_value(code_)));
    });
    auto pair_changed = [this, &c] {
        set_radio(c.letter, int(letter_of(radio_value(c.field), radio_value(c.length))));
    };
    connect(c.field, &QButtonGroup::idClicked, this, pair_changed);
    connect(c.length, &QButtonGroup::idClicked, this, pair_changed);
    connect(c.letter, &QButtonGroup::idClicked, this, [&c](int v) {
        const film_letter l = film_letter(v);
        // Video fixes neither field nor length, so both keep their setting.
        if (l == film_letter::video) return;
        // A and B start on the first field, C and D on the second; A and C last two fields, B and
        // D three. This agrees with the start positions 0, 2, 5 and 7, where an odd start means
        // the second field.
        set_radio(c.field, l == film_letter::A || l == film_letter::B ? 0 : 1);
        set_radio(c.length, l == film_letter::A || l == film_letter::C ? 2 : 3);
    });
    connect(c.calc_phase, &QPushButton::clicked, this, [this, &c] {
        calculator_point p = point_of(c);
        // When the calculation reports failure the calculator keeps what it showed;
        // calc_timecode() below is treated alike.
        if (calc_phase(in_field(), radio_value(code_), p)) place(c, p);
    });
    connect(c.calc_tc, &QPushButton::clicked, this, [this, &c] {
        calculator_point p = point_of(c);
        if (calc_timecode(in_field(), radio_value(code_), p)) place(c, p);
    });
    connect(set_phase_button, &QPushButton::clicked, this, [this, &c] {
        // Works in the opposite direction to the arrow: the calculator's point decides the in
        // point's code, while the timecode and phase stay as they are.
        const int code = set_phase(in_field(), point_of(c));
        if (code != radio_value(code_)) {
            set_radio(code_, code);
            update_diagram();
        }
    });
    connect(c.tc, &TimecodeGroup::changed, this, [this, &c] { show_timecode(c.tc->value()); });
    connect(c.arrows, &platformui::UpDown::UpClick, this, [this, &c] { step(c.tc, 1); });
    connect(c.arrows, &platformui::UpDown::DownClick, this, [this, &c] { step(c.tc, -1); });
}

int64_t PulldownDialog::in_field() const {
    return field_of(in_->value(), std::max(radio_value(phase_), 0));
}

// Reads the controls into a point. No checked field counts as the first and no checked length as
// 2, but an unchecked letter passes through as -1.
calculator_point PulldownDialog::point_of(const calculator& c) const {
    calculator_point p;
    p.field = field_of(c.tc->value(), std::max(radio_value(c.field), 0));
    p.length = radio_value(c.length) == 3 ? 3 : 2;
    p.letter = film_letter(radio_value(c.letter));
    return p;
}

// Shows a point in the calculator. The parity of the field number gives the field radio: an even
// number checks "1" and an odd one "2".
void PulldownDialog::place(calculator& c, const calculator_point& p) {
    int phase = 0;
    c.tc->set(timecode_of_field(p.field, &phase));
    set_radio(c.field, int(p.field % 2));
    set_radio(c.length, p.length);
    set_radio(c.letter, int(p.letter));
}

// Steps through the frame count, so the converters deal with carries between timecode digits. The
// signed sum lets a step down from 0 come out as -1 and be dropped instead of wrapping to a huge
// unsigned value. Without both converters nothing happens.
void PulldownDialog::step(TimecodeGroup* g, int frames) {
    if (!tc_.to_tc || !tc_.to_frames) return;
    const int64_t f = int64_t(tc_.to_frames(g->value())) + frames;
    if (f >= 0) g->set(tc_.to_tc(uint32_t(f)));
}

// Hands the caller a frame number relative to the job's in point. With a start of 1000 and an in
// point of 20, a timecode at frame 1050 gives 30; earlier timecodes give negative numbers.
void PulldownDialog::show_timecode(uint32_t tc) {
    if (show_frame_ && tc_.to_frames) show_frame_(int32_t(tc_.to_frames(tc)) - base_);
}

void PulldownDialog::fill() {
    // Clearing and refilling can change the current item, and the flag stops that from loading an
    // entry halfway through.
    updating_ = true;
    view_->clear();
    const int count = pulldown_count(work_.data());
    for (int i = 0; i < count; ++i) {
        const pulldown_entry& e = work_[size_t(i)];
        auto* item = new QTreeWidgetItem(view_);
        item->setText(0, QString::fromStdString(pulldown_tc_text(e)));
        item->setText(1, QString::fromStdString(pulldown_fields_text(work_.data(), count, i)));
        item->setText(2, QString::fromStdString(pulldown_phase_text(e.parity, e.kind)));
    }
    updating_ = false;
    refresh_title();
}

// Loads entry i into the in point controls and makes its row current. An empty list just hides the
// picture and leaves the controls alone.
void PulldownDialog::show_entry(int i) {
    const int count = pulldown_count(work_.data());
    if (count == 0) {
        picture_->hide();
        diagram_ = 0;
        return;
    }
    // Lets remove_current() pass its old index: after deleting entry 3 of four, 3 is clamped to 2,
    // the new last entry.
    i = std::clamp(i, 0, count - 1);
    const pulldown_entry& e = work_[size_t(i)];
    in_->set(e.first_key);
    show_timecode(e.first_key);
    set_radio(phase_, e.parity);
    set_radio(code_, e.kind);
    update_diagram();
    current_ = i;
    // Without the flag, selecting the row here would come back into show_entry() through
    // currentItemChanged.
    updating_ = true;
    view_->setCurrentItem(view_->topLevelItem(i));
    view_->scrollToItem(view_->topLevelItem(i));
    updating_ = false;
}

void PulldownDialog::update_diagram() {
    const int phase = radio_value(phase_), code = radio_value(code_);
    diagram_ = 0;
    if (code >= 1 && code <= 7) {
        const bool first = phase != 1;
        // Codes 1 to 5 give 154 to 158 for the first field and 148 to 152 for the second; codes 6
        // and 7 give 153 or 147. Code 0 leaves diagram_ at 0, which hides the picture and disables
        // both calculations. The code here tests the number only against zero.
        diagram_ = code <= 5 ? (first ? 153 : 147) + code : (first ? 153 : 147);
    }
    const int position = cycle_position(phase, code);
    if (diagram_ == 0) {
        picture_->hide();
    } else {
        picture_->setPixmap(cadence_picture(code <= 5 ? position : -1));
        picture_->show();
    }
    for (calculator& c : calcs_) {
        c.calc_phase->setEnabled(diagram_ != 0);
        c.calc_tc->setEnabled(diagram_ != 0);
    }
    // Video has no place in the cycle, so code 6 clears the position radios.
    set_radio(position_, code == 6 ? -1 : position);
    refresh_title();
}

void PulldownDialog::set_entry() {
    const uint32_t t = in_->value();
    if (t == 0) {
        win::MsgBox(tr_text("00:00:00:00 is not allowed"), win::vbCritical, "Vireo - Error");
        in_->edit(0)->setFocus();
        return;
    }
    // Gives the index of the stored entry, which is then selected, or a negative number when there
    // is no slot. Unchecked radio groups are stored as 0.
    const int i = pulldown_set(work_.data(), t, std::max(radio_value(phase_), 0),
                               std::max(radio_value(code_), 0));
    if (i < 0) {
        // The list is full: a new in point has no slot.
        win::MsgBox(tr_text("The pulldown list is full."), win::vbCritical, "Vireo - Error");
        return;
    }
    fill();
    show_entry(i);
}

void PulldownDialog::remove_current() {
    const int i = current_;
    pulldown_remove(work_.data(), i);
    fill();
    show_entry(i);
}

// Takes Delete just for the list; in the timecode edits the key still erases characters.
bool PulldownDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        remove_current();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Compares the full arrays, unused slots included, so undoing a change by hand removes the star if
// the entries match again byte for byte.
void PulldownDialog::refresh_title() {
    const bool differs =
        std::memcmp(work_.data(), list_, sizeof(pulldown_entry) * kPulldownEntries) != 0;
    setWindowTitle(differs ? title_ + "*" : title_);
}

// Replaces the working copy alone. The caller's array keeps its content until OK, so the star
// appears if the new list differs. The source must hold kPulldownEntries entries.
void PulldownDialog::replace_list(const pulldown_entry* list) {
    work_.assign(list, list + kPulldownEntries);
    fill();
    show_entry(0);
}

void PulldownDialog::accept() {
    std::memcpy(list_, work_.data(), sizeof(pulldown_entry) * kPulldownEntries);
    done(1);
}

}  // namespace vireosp
