// Control groups the Encode and Template setting dialogs share: the
// "&Bitrate" group (the Avg label and the eight rate edits, one per field) and
// the start-timecode row ("Frame #", the four timecode fields, drop frame).
#pragma once

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <map>
#include <vector>

#include "Controls.h"
#include "vireosp/model/EncodingModes.h"
#include "vireosp/model/Text.h"

namespace vireosp {

// Each rate edit gets an up-down (its id + 1000) that shows only its arrows. The minimum
// and maximum edits stand after "Min" (1030) and "Max" (1032), the passes after "&Passes";
// Tab goes through the edits in the order they are made, whatever their columns.
inline QGroupBox* make_rate_group(QWidget* dialog, QLabel*& avg_label,
                                  std::map<rate_field, QLineEdit*>& edits,
                                  std::map<rate_field, platformui::UpDown*>& arrows) {
    auto* group = make_control<QGroupBox>(dialog, 1022, QGroupBox::tr("&Bitrate"));
    auto* rates = new QGridLayout(group);
    avg_label = make_control<QLabel>(group, 1025, QLabel::tr("Avg"));
    rates->addWidget(avg_label, 0, 0);
    const struct {
        rate_field f;
        int id, column;
    } fields[] = {{rate_field::cbr, 1023, 1},     {rate_field::q_factor, 1026, 1},
                  {rate_field::opv_min, 1027, 3}, {rate_field::opv_max, 1028, 5},
                  {rate_field::vbr_avg, 1029, 1}, {rate_field::vbr_min, 1031, 3},
                  {rate_field::vbr_max, 1033, 5}, {rate_field::passes, 1021, 8}};
    for (auto [f, id, column] : fields) {
        edits[f] = make_control<QLineEdit>(group, id);
        edits[f]->setMaxLength(f == rate_field::passes ? 1 : f == rate_field::q_factor ? 3 : 6);
        arrows[f] = make_arrows(group, id + 1000, edits[f],
                                f == rate_field::passes     ? 1
                                : f == rate_field::q_factor ? 10
                                                            : 500);
        auto* cell = new QHBoxLayout;
        cell->setSpacing(0);
        cell->addWidget(edits[f]);
        cell->addWidget(arrows[f]);
        rates->addLayout(cell, 0, column);
    }
    rates->addWidget(make_control<QLabel>(group, 1030, QLabel::tr("Min")), 0, 2);
    rates->addWidget(make_control<QLabel>(group, 1032, QLabel::tr("Max")), 0, 4);
    rates->addWidget(make_control<QLabel>(group, 1024, QLabel::tr("kbits/sec")), 0, 6);
    auto* passes = new QLabel(QLabel::tr("&Passes"), group);
    passes->setBuddy(edits[rate_field::passes]);
    rates->addWidget(passes, 0, 7);
    return group;
}

// Shows what layout `l` lists of the group: its rate edits with their arrows, "Min" and
// "Max" beside the VBR bounds, "kbits/sec" beside a CBR rate, "&Passes" where the layout
// makes passes; and label 1025's text and the group's caption. The rest is hidden.
inline void apply_rate_layout(QGroupBox* group, rate_layout l,
                              std::map<rate_field, QLineEdit*>& edits,
                              std::map<rate_field, platformui::UpDown*>& arrows) {
    const std::vector<rate_field> shown = rate_fields_shown(l);
    for (auto& [f, e] : edits) {
        const bool visible = std::find(shown.begin(), shown.end(), f) != shown.end();
        e->setVisible(visible);
        arrows[f]->setVisible(visible);
    }
    const bool cbr = l == rate_layout::cbr || l == rate_layout::multipass_cbr;
    const std::pair<const char*, bool> labels[] = {
        {"1025", true}, {"1030", !cbr}, {"1032", !cbr}, {"1024", cbr}};
    for (auto [id, visible] : labels)
        if (QLabel* label = group->findChild<QLabel*>(id)) label->setVisible(visible);
    if (QLabel* avg = group->findChild<QLabel*>("1025"))
        avg->setText(l == rate_layout::one_pass_vbr ? "Q:" : QLabel::tr("Avg"));
    for (QLabel* passes : group->findChildren<QLabel*>())
        if (passes->buddy() == edits[rate_field::passes])
            passes->setVisible(edits[rate_field::passes]->isVisibleTo(group));
    group->setTitle(l == rate_layout::one_pass_vbr
                        ? QGroupBox::tr("Quantization factor and &Bitrate")
                    : l == rate_layout::multipass_vbr ? QGroupBox::tr("&Bitrate (kbits/sec)")
                                                      : QGroupBox::tr("&Bitrate"));
}

// Shows the rates with thousands separators and sets the up-downs' ranges
// from them.
inline void show_rate_values(const RateFields& rates, std::map<rate_field, QLineEdit*>& edits,
                             std::map<rate_field, platformui::UpDown*>& arrows) {
    for (auto& [f, e] : edits) {
        e->setText(QString::fromStdString(number_text(rates.value(f))));
        const rate_range r = rates.range(f);
        arrows[f]->SetRange(r.low, r.high);
    }
}

inline void add_start_timecode_row(QWidget* dialog, QGridLayout* grid, int row, QLineEdit*& frame,
                                   QLineEdit* (&tc)[4], QCheckBox*& drop) {
    grid->addWidget(new QLabel(QLabel::tr("Frame #"), dialog), row, 0);
    frame = make_control<QLineEdit>(dialog, 1230);
    grid->addWidget(frame, row, 1);
    auto* tc_row = new QHBoxLayout;
    tc_row->addWidget(new QLabel("=>", dialog));
    for (int i = 0; i < 4; ++i) {
        tc[i] = make_control<QLineEdit>(dialog, 1274 + i);
        tc[i]->setMaxLength(2);
        tc[i]->setFixedWidth(32);
        tc_row->addWidget(tc[i]);
    }
    drop = make_control<QCheckBox>(dialog, 1225, QCheckBox::tr("Drop frame"));
    tc_row->addWidget(drop);
    grid->addLayout(tc_row, row, 2, 1, 3);
}

}  // namespace vireosp
