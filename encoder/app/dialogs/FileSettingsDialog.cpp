/*
 * Lets the user step through a clip, set its encode range and chapters, and pick a separate audio
 * source. Pictures come through a clip_player, a set of optional callbacks filled by the movie
 * playback functions or by the own viewer; empty ones are skipped. position_ is the shared current
 * frame: slider moves, edits in the position field, chapter choices and player reports update it,
 * then bring field, slider and picture into line. Frame fields go through read_field and
 * write_field, which hide whether numbers or timecodes are in use. Edits stay in the controls
 * until accept compares them with the clip.
 */
#include "vireosp/dialogs/FileSettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "Controls.h"
#include "vireo/preview/OwnViewer.h"
#include "vireo/preview/PreviewPlayer.h"
#include "vireosp/dialogs/Help.h"
#include "vireosp/model/Settings.h"
#include "vireosp/model/Text.h"
#include "win/Mailbox.h"
#include "win/Prompt.h"

namespace vireosp {

using namespace preview;
using namespace sources;

namespace {

constexpr int kMaxItemLength = 260;

// The closures capture nothing, because the dshow_preview functions keep the state of the open
// movie themselves. Setting active is what enables the dialog's transport buttons.
clip_player movie_player() {
    clip_player p;
    p.show = [](int32_t n) { dshow_preview_seek(n); };
    p.play = [] { dshow_preview_play(); };
    p.stop = [] { dshow_preview_stop(); };
    p.pause = [] { dshow_preview_pause(); };
    p.begin = [] { dshow_preview_begin(); };
    p.end = [] { dshow_preview_end(); };
    p.close = [] { dshow_preview_close(); };
    p.active = true;
    return p;
}

// Both closures share ownership of the viewer, so it lives as long as a copy of the returned
// player does. When opening fails the user sees the error and gets a player without callbacks; the
// dialog still works then, just without a picture.
clip_player viewer_player(QWidget* dialog, clip& c) {
    clip_player p;
    auto viewer = std::make_shared<own_viewer>();
    std::string err;
    if (viewer->open(dialog, &c, err) != 0) {
        win::MsgBox(err, win::vbExclamation);
        return p;
    }
    p.show = [viewer](int32_t n) { viewer->show(n); };
    p.close = [viewer] {
        std::string e;
        if (viewer->close(e) != 0) win::MsgBox(e, win::vbExclamation);
    };
    return p;
}

// Counts decimal digits for the zero padding in prefix: 0 and negative values give 1, 123456 gives
// 6, and the result stops at 7.
int digit_count(int32_t value) {
    int n = 1;
    for (int32_t v = std::max(value, 0); v >= 10; v /= 10) ++n;
    return std::min(n, 7);
}

}  // namespace

// Returns the opener by reference, so a caller can replace it before a dialog is built; the
// constructor calls whatever is stored at that moment. The default tries the movie player if the
// viewds setting is on and falls back to the own viewer when that returns null.
std::function<clip_player(QWidget*, clip&)>& clip_preview() {
    static std::function<clip_player(QWidget*, clip&)> open = [](QWidget* dialog, clip& c) {
        // The playback plug-in player never opens here: the movie player or the own viewer.
        if (settings().viewds && dshow_preview_open(dialog, &c) != nullptr) return movie_player();
        return viewer_player(dialog, c);
    };
    return open;
}

FileSettingsDialog::FileSettingsDialog(const job& j, clip& c, bool timecodes, QWidget* parent)
    : QDialog(parent), job_(j), clip_(c), timecodes_(timecodes), tc_(job_timecodes(j)) {
    setWindowTitle(tr("File settings"));
    watch_help(this, "file-settings");
    first_ = c.first_frame;
    // last_ is exclusive and lies at least one past first_. Even an empty clip thus has one valid
    // position, and the clamps to first_ .. last_ - 1 never get a lower bound above the upper one.
    last_ = std::max(c.end_frame, c.first_frame + 1);
    // Frames per slider position, chosen so that the slider spans no more than about 32768
    // positions. A clip of 100000 frames gives 100000 / 32768 + 1 = 4, so one position covers four
    // frames.
    step_ = (last_ - first_) / 32768 + 1;
    width_ = digit_count(last_);

    auto* layout = new QVBoxLayout(this);
    auto* search = new QGroupBox(tr("Frame search"), this);
    auto* sl = new QHBoxLayout(search);
    slider_ = make_control<QSlider>(this, 1038, Qt::Horizontal);
    slider_->setRange(first_ / step_, (last_ - 1) / step_);
    slider_->setSingleStep(1);
    slider_->setPageStep(30);
    sl->addWidget(slider_, 1);
    position_field_ = make_field(1039, 1376);
    // make_field creates either the number box or the four timecode boxes, so the pointers of the
    // other kind are null and must be passed over.
    for (QLineEdit* e : {position_field_.number, position_field_.tc[0], position_field_.tc[1],
                         position_field_.tc[2], position_field_.tc[3]})
        if (e) sl->addWidget(e);
    layout->addWidget(search);

    auto* player_row = new QHBoxLayout;
    const char* const kPlayer[7] = {"Play", "Pause", "Stop", "Begin", "Rew", "FF", "End"};
    const int kPlayerIds[7] = {1369, 1371, 1370, 1372, 1373, 1374, 1375};
    for (int i = 0; i < 7; ++i) {
        play_buttons_[i] = make_control<QPushButton>(this, kPlayerIds[i], tr(kPlayer[i]));
        player_row->addWidget(play_buttons_[i]);
    }
    layout->addLayout(player_row);

    auto* range = new QGroupBox(tr("Encode range"), this);
    auto* rl = new QGridLayout(range);
    auto* in_button = make_control<QPushButton>(this, 1223, tr("&In"));
    auto* out_button = make_control<QPushButton>(this, 1224, tr("&Out"));
    in_field_ = make_field(1005, 1380);
    out_field_ = make_field(1006, 1384);
    rl->addWidget(in_button, 0, 0);
    rl->addWidget(out_button, 1, 0);
    for (int row = 0; row < 2; ++row) {
        const frame_field& f = row == 0 ? in_field_ : out_field_;
        int col = 1;
        for (QLineEdit* e : {f.number, f.tc[0], f.tc[1], f.tc[2], f.tc[3]})
            if (e) rl->addWidget(e, row, col++);
    }
    layout->addWidget(range);

    auto* chapter_box = new QGroupBox(tr("Chapter list"), this);
    auto* cl = new QHBoxLayout(chapter_box);
    chapter_name_ = make_control<QLineEdit>(this, 1040);
    auto* set = make_control<QPushButton>(this, 1041, tr("&Set"));
    chapters_ = make_control<QComboBox>(this, 1042);
    auto* remove = make_control<QPushButton>(this, 1043, tr("&Delete"));
    cl->addWidget(chapter_name_);
    cl->addWidget(set);
    cl->addWidget(chapters_, 1);
    cl->addWidget(remove);
    layout->addWidget(chapter_box);

    audio_ = make_control<QCheckBox>(this, 1095, tr("Input &audio from another file"));
    auto* audio_row = new QHBoxLayout;
    auto* audio_label = new QLabel(tr("Fil&ename:"), this);
    audio_row->addWidget(audio_label);
    audio_name_ = make_control<QLineEdit>(this, 1091);
    audio_label->setBuddy(audio_name_);  // the letter leads to the box, shown underlined
    audio_name_->setMaxLength(4095);     // whole: a cut name is another file
    audio_browse_ = make_control<QPushButton>(this, 1092, "...");
    audio_row->addWidget(audio_name_, 1);
    audio_row->addWidget(audio_browse_);
    audio_row->addWidget(new QLabel(tr("Offset:"), this));
    offset_zero_ = make_control<QRadioButton>(this, 1093, tr("&0"));
    offset_sync_ = make_control<QRadioButton>(this, 1094, tr("Sync with &video"));
    audio_row->addWidget(offset_zero_);
    audio_row->addWidget(offset_sync_);
    layout->addWidget(audio_);
    layout->addLayout(audio_row);
    QPushButton* ok = nullptr;
    layout->addWidget(make_ok_cancel(this, &ok));

    // Opening state.
    position_ = std::clamp(c.in_point, first_, last_ - 1);
    write_field(position_field_, position_);
    write_field(in_field_, c.in_point);
    write_field(out_field_, c.out_point);
    slider_->setValue(position_ / step_);
    QStringList items;
    // The stored count is bounded before it is used as an index into the fixed chapter array.
    for (int i = 0; i < std::clamp(c.chapter_count, 0, kMaxClipChapters); ++i) {
        const clip_chapter& ch = c.chapters[i];
        items << prefix(int32_t(ch.frame)) +
                     QString::fromUtf8(ch.name, int(strnlen(ch.name, sizeof ch.name)));
    }
    // Padded prefixes make text order equal frame order. set_chapter relies on this order when it
    // searches for the insertion place.
    items.sort();
    chapters_->addItems(items);
    chapters_->setCurrentIndex(items.isEmpty() ? -1 : 0);
    const bool has_audio = !c.audio_path.empty();
    audio_->setChecked(has_audio);
    audio_name_->setText(QString::fromStdString(c.audio_path));
    // Done by hand because the toggled handler is connected further down and does not see the
    // setChecked above.
    for (QWidget* w : {static_cast<QWidget*>(audio_name_), static_cast<QWidget*>(audio_browse_),
                       static_cast<QWidget*>(offset_zero_), static_cast<QWidget*>(offset_sync_)})
        w->setEnabled(has_audio);
    (c.no_audio_offset ? offset_zero_ : offset_sync_)->setChecked(true);

    // actionTriggered comes from user actions and not from setValue, so show_frame and
    // position_report can move the slider without ending up in slider_action.
    connect(slider_, &QSlider::actionTriggered, this, &FileSettingsDialog::slider_action);
    // Once editing ends, the entry is forced into its range and written back, so the user sees the
    // value in effect. The field is captured by reference and must therefore be a member of the
    // dialog, not a local.
    auto held = [this](frame_field& f, int32_t low, int32_t high, bool show) {
        for (QLineEdit* e : {f.number, f.tc[0], f.tc[1], f.tc[2], f.tc[3]})
            if (e)
                connect(e, &QLineEdit::editingFinished, this, [this, &f, low, high, show] {
                    const int32_t v = std::clamp(read_field(f), low, high);
                    write_field(f, v);
                    if (show) show_frame(v);
                });
    };
    // The position must be an existing frame, while the in and out points may also equal last_,
    // the exclusive end.
    held(position_field_, first_, last_ - 1, true);
    held(in_field_, first_, last_, false);
    held(out_field_, first_, last_, false);
    connect(in_button, &QPushButton::clicked, this,
            [this] { write_field(in_field_, read_field(position_field_)); });
    connect(out_button, &QPushButton::clicked, this,
            [this] { write_field(out_field_, read_field(position_field_)); });
    // activated fires on a choice by the user, not on setCurrentIndex, so adding a chapter does
    // not seek.
    connect(chapters_, &QComboBox::activated, this,
            [this](int index) { show_frame(item_frame(chapters_->itemText(index))); });
    connect(set, &QPushButton::clicked, this, &FileSettingsDialog::set_chapter);
    connect(remove, &QPushButton::clicked, this, [this] {
        if (chapters_->currentIndex() < 0) return;
        chapters_->removeItem(chapters_->currentIndex());
        chapters_changed_ = true;
    });
    connect(audio_, &QCheckBox::toggled, this, [this](bool on) {
        for (QWidget* w :
             {static_cast<QWidget*>(audio_name_), static_cast<QWidget*>(audio_browse_),
              static_cast<QWidget*>(offset_zero_), static_cast<QWidget*>(offset_sync_)})
            w->setEnabled(on);
    });
    connect(audio_browse_, &QPushButton::clicked, this, [this] {
        win::FileDialogRequest request;
        request.filter = "Audio files (*.wav,*.aif)|*.wav;*.aif";
        request.fileName = audio_name_->text().toStdString();
        request.flags = win::cdlOFNHideReadOnly | win::cdlOFNFileMustExist;
        const std::string chosen = win::ShowOpen(request);
        if (chosen.empty()) return;
        audio_name_->setText(QString::fromStdString(chosen));
        changed_ = true;
    });

    // The report hook is global and can be called after the dialog has gone. self is tested before
    // mailbox is used, since the mailbox is a child of the dialog and dies with it, and again when
    // the posted call runs.
    QPointer<FileSettingsDialog> self(this);
    auto* mailbox = new win::Mailbox(this);
    preview_post_position = [self, mailbox](int32_t frame) {
        if (self)
            mailbox->Post([self, frame] {
                if (self) self->position_report(frame);
            });
    };
    // Opened after the report hook is in place, so that reports sent while the player starts have
    // a receiver.
    player_ = clip_preview()(this, c);
    for (QPushButton* b : play_buttons_) b->setEnabled(player_.active);
    auto run = [](const std::function<void()>& f) {
        if (f) f();
    };
    connect(play_buttons_[0], &QPushButton::clicked, this, [this, run] { run(player_.play); });
    connect(play_buttons_[1], &QPushButton::clicked, this, [this, run] { run(player_.pause); });
    connect(play_buttons_[2], &QPushButton::clicked, this, [this, run] { run(player_.stop); });
    connect(play_buttons_[3], &QPushButton::clicked, this, [this, run] { run(player_.begin); });
    connect(play_buttons_[6], &QPushButton::clicked, this, [this, run] { run(player_.end); });
    if (player_.show) player_.show(position_);
}

FileSettingsDialog::~FileSettingsDialog() {
    // The hook goes first, so that closing the player cannot post a position to a dialog that is
    // being destroyed.
    preview_post_position = nullptr;
    if (player_.close) player_.close();
}

// Creates the controls for one frame entry. The timecode boxes take four consecutive ids, so
// first_tc_id 1380 uses 1380 to 1383 and the next field has to start at 1384 or later.
FileSettingsDialog::frame_field FileSettingsDialog::make_field(int number_id, int first_tc_id) {
    frame_field f;
    if (!timecodes_) {
        f.number = make_control<QLineEdit>(this, number_id);
        f.number->setMaxLength(10);
        return f;
    }
    for (int i = 0; i < 4; ++i) {
        f.tc[i] = make_control<QLineEdit>(this, first_tc_id + i);
        f.tc[i]->setMaxLength(2);
        f.tc[i]->setFixedWidth(f.tc[i]->fontMetrics().averageCharWidth() * 3 + 10);
    }
    return f;
}

void FileSettingsDialog::write_field(frame_field& f, int32_t frame) {
    if (!timecodes_) {
        f.number->setText(QString::number(frame));
        return;
    }
    // The timecode is packed one part per byte, highest first: 0x01020304 fills the boxes with 01,
    // 02, 03 and 04.
    const uint32_t t = tc_.tc(frame);
    for (int i = 0; i < 4; ++i) {
        const QString text = QString::asprintf("%02d", int(t >> (24 - 8 * i) & 0xff));
        // setText moves the cursor and drops the selection, so boxes that already show the right
        // text are left alone.
        if (f.tc[i]->text() != text) f.tc[i]->setText(text);
    }
}

// Inverse of write_field. Each timecode part is capped at 255 so that it cannot spill into the
// byte of its neighbour. The result is not limited to the clip; callers clamp where they need to.
int32_t FileSettingsDialog::read_field(const frame_field& f) const {
    if (!timecodes_) return digits_value(f.number->text().toStdString());
    uint32_t t = 0;
    for (int i = 0; i < 4; ++i)
        t = t << 8 | uint32_t(std::min(digits_value(f.tc[i]->text().toStdString()), 255));
    return tc_.frame(t);
}

// Builds the sortable start of a chapter item, ending in two spaces that separate it from the
// name. With width_ 6, frame 42 becomes "000042  "; a timecode looks like "01:02:03:04  ".
// item_frame and accept parse this layout, so all three must change together.
QString FileSettingsDialog::prefix(int32_t frame) const {
    if (!timecodes_) return QString::asprintf("%0*d  ", width_, frame);
    const uint32_t t = tc_.tc(frame);
    return QString::asprintf("%02d:%02d:%02d:%02d  ", int(t >> 24), int(t >> 16 & 0xff),
                             int(t >> 8 & 0xff), int(t & 0xff));
}

int32_t FileSettingsDialog::item_frame(const QString& item) const {
    if (!timecodes_) return digits_value(item.section(' ', 0, 0).toStdString());
    uint32_t t = 0;
    // The two-digit parts start at characters 0, 3, 6 and 9, each followed by a separator.
    for (int i = 0; i < 4; ++i) t = t << 8 | uint32_t(std::min(item.mid(3 * i, 2).toInt(), 255));
    return tc_.frame(t);
}

QStringList FileSettingsDialog::chapter_items() const {
    QStringList items;
    for (int i = 0; i < chapters_->count(); ++i) items << chapters_->itemText(i);
    return items;
}

void FileSettingsDialog::show_frame(int32_t frame) {
    position_ = std::clamp(frame, first_, last_ - 1);
    write_field(position_field_, position_);
    slider_->setValue(position_ / step_);
    if (player_.show) player_.show(position_);
}

// Takes over a position the player has reached by itself. It calls refresh and not show, as show
// would make the player seek to the frame it just reported.
void FileSettingsDialog::position_report(int32_t frame) {
    position_ = std::clamp(frame, first_, last_ - 1);
    write_field(position_field_, position_);
    slider_->setValue(position_ / step_);
    if (player_.refresh) player_.refresh();
}

void FileSettingsDialog::slider_action(int action) {
    int32_t frame;
    if (step_ > 1 && (action == QAbstractSlider::SliderSingleStepAdd ||
                      action == QAbstractSlider::SliderSingleStepSub)) {
        // The arrows move one frame even when a slider position spans several.
        frame = std::clamp(position_ + (action == QAbstractSlider::SliderSingleStepAdd ? 1 : -1),
                           first_, last_ - 1);
        // The slider has already moved a whole position when this runs. With step_ 4 and frame
        // 101, the right arrow gives frame 102 and puts the slider back to 102 / 4 = 25.
        slider_->setSliderPosition(frame / step_);
    } else {
        // Multiplying back yields the first frame of a slider position, which can fall below
        // first_ when that is no multiple of step_.
        frame = std::clamp(slider_->sliderPosition() * step_, first_, last_ - 1);
    }
    if (frame == position_) return;
    position_ = frame;
    write_field(position_field_, frame);
    if (player_.show) player_.show(frame);
}

void FileSettingsDialog::set_chapter() {
    const int32_t frame = std::clamp(read_field(position_field_), first_, last_ - 1);
    const QString start = prefix(frame);
    // One frame holds one chapter, so earlier items with the same prefix are replaced. Counting
    // down keeps the remaining indexes valid during removal.
    for (int i = chapters_->count() - 1; i >= 0; --i)
        if (chapters_->itemText(i).startsWith(start)) chapters_->removeItem(i);
    // The name field of a chapter keeps 27 bytes; the list shows what is kept.
    const std::string name = utf8_prefix(chapter_name_->text().toStdString(), 27);
    const QString item = (start + QString::fromStdString(name)).left(kMaxItemLength);
    QStringList items = chapter_items();
    // Inserting at the lower bound keeps the list sorted without a new sort, and gives the index
    // to select.
    const auto at = std::lower_bound(items.begin(), items.end(), item);
    const int index = int(at - items.begin());
    chapters_->insertItem(index, item);
    chapters_->setCurrentIndex(index);
    chapter_name_->clear();
    chapters_changed_ = true;
}

// Stores the edits in the clip and closes with 1 if something counted as changed, otherwise 0. The
// missing audio name is checked before the first write, so that early return leaves the clip as it
// was and the dialog open.
void FileSettingsDialog::accept() {
    bool stored = changed_;
    if (audio_->isChecked()) {
        const std::string name = audio_name_->text().toStdString();
        if (name.empty()) {
            win::MsgBox(tr_text("Audio file is missing."), win::vbInformation);
            return;
        }
        if (name != clip_.audio_path) {
            clip_.audio_path = name;
            stored = true;
        }
        const int32_t zero = offset_zero_->isChecked() ? 1 : 0;
        if (zero != clip_.no_audio_offset) {
            clip_.no_audio_offset = zero;
            stored = true;
        }
    } else if (!clip_.audio_path.empty()) {
        clip_.audio_path.clear();
        stored = true;
    }
    int32_t in = read_field(in_field_), out = read_field(out_field_);
    // Points entered in reverse are swapped, and an empty range is widened to one frame. With
    // last_ 100, 40/40 becomes 40/41, but 100/100 becomes 99/100 because out may not pass the end.
    if (out < in) std::swap(in, out);
    if (in == out) {
        if (in + 1 > last_)
            --in;
        else
            ++out;
    }
    if (in != clip_.in_point || out != clip_.out_point) {
        clip_.in_point = in;
        clip_.out_point = out;
        stored = true;
    }
    // An untouched list is not written back. Otherwise the array is refilled in list order, and
    // items beyond kMaxClipChapters, the last ones in the list, are dropped.
    if (chapters_changed_) {
        const QStringList items = chapter_items();
        const int count = std::min<int>(int(items.size()), kMaxClipChapters);
        for (int i = 0; i < count; ++i) {
            clip_chapter& ch = clip_.chapters[i];
            // Resetting the slot matters because memcpy below writes just the bytes of the new
            // name; the tail of a longer old name would stay behind it.
            ch = clip_chapter{};
            ch.frame = uint32_t(std::max(item_frame(items[i]), 0));
            // The prefix holds no double space of its own, so the first match is the separator,
            // and double spaces inside a name survive.
            const int at = items[i].indexOf("  ");
            const std::string name =
                utf8_prefix(at < 0 ? std::string() : items[i].mid(at + 2).toStdString(), 27);
            std::memcpy(ch.name, name.data(), name.size());
        }
        clip_.chapter_count = count;
        stored = true;
    }
    done(stored ? 1 : 0);
}

}  // namespace vireosp
