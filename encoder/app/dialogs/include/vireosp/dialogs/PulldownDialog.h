// The "3:2 pulldown list" dialog: a job's pulldown entries in a list, the In
// point with its phases and cycle position, and three phase calculators. It
// edits a working copy; OK copies it into the caller's list. Controls carry
// their ids as object names.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "vireosp/model/PhaseCalculator.h"
#include "vireosp/model/PulldownList.h"
#include "vireosp/model/Timecode.h"

class QAbstractButton;
class QButtonGroup;
class QGridLayout;
class QLabel;
class QPushButton;
namespace platformui {
class UpDown;
}
class QTreeWidget;

namespace vireosp {

class TimecodeGroup;

class PulldownDialog : public QDialog {
    Q_OBJECT
public:
    // `list` holds kPulldownEntries entries; `show_frame` shows a frame
    // counted from the first encoded frame (may be empty).
    PulldownDialog(pulldown_entry* list, const sources::job& j,
                   std::function<void(int32_t)> show_frame, QWidget* parent = nullptr);
    ~PulldownDialog() override;

    int current() const { return current_; }
    const pulldown_entry* working() const { return work_.data(); }
    // The diagram's bitmap number (147 .. 158), or 0 while it is hidden.
    int diagram() const { return diagram_; }
    void remove_current();
    // Replaces the working copy by a whole list (kPulldownEntries entries) and redraws.
    void replace_list(const pulldown_entry* list);
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct calculator {
        TimecodeGroup* tc = nullptr;
        platformui::UpDown* arrows = nullptr;
        QButtonGroup *field = nullptr, *length = nullptr, *letter = nullptr;
        QPushButton *calc_phase = nullptr, *calc_tc = nullptr;
    };
    void fill();
    void show_entry(int i);
    void update_diagram();
    void set_entry();
    void refresh_title();
    void show_timecode(uint32_t tc);
    void step(TimecodeGroup* g, int frames);
    int64_t in_field() const;
    calculator_point point_of(const calculator& c) const;
    void place(calculator& c, const calculator_point& p);
    void add_calculator(int k, QGridLayout* grid);

    pulldown_entry* list_;
    std::vector<pulldown_entry> work_;
    job_timecode tc_;
    int32_t base_ = 0;
    std::function<void(int32_t)> show_frame_;
    QString title_;
    int current_ = 0, diagram_ = 0;
    bool updating_ = false;
    QTreeWidget* view_ = nullptr;
    TimecodeGroup* in_ = nullptr;
    platformui::UpDown* in_arrows_ = nullptr;
    QButtonGroup *phase_ = nullptr, *code_ = nullptr, *position_ = nullptr;
    QLabel* picture_ = nullptr;
    calculator calcs_[3];
};

// Sets a radio group's value (clearing all for a value no button has) and
// reads it (-1 when none is checked).
void set_radio(QButtonGroup* g, int value);
int radio_value(const QButtonGroup* g);

}  // namespace vireosp
