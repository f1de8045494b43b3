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
#include <map>

#include "Controls.h"
#include "vireosp/model/EncodingModes.h"
#include "vireosp/model/Text.h"

namespace vireosp {

// Each rate edit gets an up-down (its id + 1000) that shows only its arrows.
inline QGroupBox* make_rate_group(QWidget* dialog, QLabel*& avg_label,
                                  std::map<rate_field, QLineEdit*>& edits,
                                  std::map<rate_field, platformui::UpDown*>& arrows) {
    auto* group = make_control<QGroupBox>(dialog, 1022, QGroupBox::tr("&Bitrate"));
    auto* rates = new QGridLayout(group);
    avg_label = make_control<QLabel>(group, 1025, QLabel::tr("Avg"));
    rates->addWidget(avg_label, 0, 0);
    const std::pair<rate_field, int> fields[] = {
        {rate_field::cbr, 1023},     {rate_field::q_factor, 1026}, {rate_field::opv_min, 1027},
        {rate_field::opv_max, 1028}, {rate_field::vbr_avg, 1029},  {rate_field::vbr_min, 1031},
        {rate_field::vbr_max, 1033}, {rate_field::passes, 1021}};
    int col = 1;
    for (auto [f, id] : fields) {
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
        rates->addLayout(cell, 0, col++);
    }
    rates->addWidget(make_control<QLabel>(group, 1024, QLabel::tr("kbits/sec")), 0, col);
    return group;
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
