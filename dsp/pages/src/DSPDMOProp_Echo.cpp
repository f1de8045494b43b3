/*
 * Edits the echo settings, where a preset stands for a whole set of values. Touching a pair or the
 * recursive box first moves the combo to entry 0, so that applyChanges() sends the single values;
 * picking a preset sends just the preset and the on/off switch. Each write ends in refresh(), so
 * the controls show what the object holds afterwards rather than what was asked for.
 */
#include "DSPDMOProp_Echo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace dsppages {

namespace {

const char* const kPresets[] = {"User Defined", "Default", "Light", "Heavy"};

// Binding keys of the two pairs.
constexpr int kGainKey = 213, kDepthKey = 217;

}  // namespace

DSPDMOProp_Echo::DSPDMOProp_Echo() : PropertyPage("Echo", "Property Page 2 for Norvell DSP DMO") {}

void DSPDMOProp_Echo::build(QWidget* page) {
    auto* top = new QVBoxLayout(page);
    enable_ = new QCheckBox("Enable", page);
    enable_->setObjectName("enable");
    recursive_ = new QCheckBox("Enable Recursive", page);
    recursive_->setObjectName("recursive");
    top->addWidget(enable_);
    top->addWidget(recursive_);

    auto* grid = new QGridLayout;
    // Neither pair is an integer pair, so both sliders run 0 to 100: one step is 0.01 of gain or
    // 100 of depth.
    gain_ = &bind(kGainKey, page, 0, 1, false, enable_, "gain");
    depth_ = &bind(kDepthKey, page, 0, 10000, false, enable_, "depth");
    int row = 0;
    for (auto [label, pair] : {std::pair{"Gain", gain_}, std::pair{"Depth", depth_}}) {
        grid->addWidget(new QLabel(label, page), row, 0);
        grid->addWidget(pair->slider, row, 1);
        pair->edit->setFixedWidth(96);
        grid->addWidget(pair->edit, row, 2);
        ++row;
    }
    grid->addWidget(new QLabel("Preset", page), row, 0);
    preset_ = new QComboBox(page);
    preset_->setObjectName("preset");
    for (const char* n : kPresets) preset_->addItem(QString::fromUtf8(n));
    grid->addWidget(preset_, row, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    top->addLayout(grid);
    top->addStretch(1);

    // The default enableClicked() applies without calling userDefined(), so switching the echo on
    // or off keeps the chosen preset.
    wireEnable(enable_);
    QObject::connect(recursive_, &QCheckBox::clicked, page, [this] {
        userDefined();
        changed();
    });
    QObject::connect(preset_, &QComboBox::activated, page, [this] { changed(); });
}

void DSPDMOProp_Echo::initialise() {
    refresh();
}

void DSPDMOProp_Echo::userDefined() {
    preset_->setCurrentIndex(0);
}

// The combo must be at entry 0 before changed(), which applies at once and reads the index. The
// other order would send the old preset and refresh() would undo the user's edit.
void DSPDMOProp_Echo::pairChanged(SliderBinding&) {
    userDefined();
    changed();
}

void DSPDMOProp_Echo::refresh() {
    int32_t on = 0;
    // Without an on/off value the entire page is disabled. Clearing the answered flags keeps both
    // pairs disabled even if the box was left checked.
    if (!get32(105, on)) {
        recursive_->setEnabled(false);
        enable_->setEnabled(false);
        gain_->answered = depth_->answered = false;
        updatePairs(enable_);
        preset_->setEnabled(false);
        return;
    }
    enable_->setEnabled(true);
    enable_->setChecked(on != 0);
    preset_->setEnabled(on != 0);

    int32_t recursive = 0;
    const bool hasRecursive = get32(1200, recursive);
    recursive_->setEnabled(hasRecursive);
    if (hasRecursive) recursive_->setChecked(recursive != 0);

    float gain = 0;
    gain_->answered = getFloat(1201, gain);
    if (gain_->answered) show(*gain_, gain);
    int32_t depth = 0;
    depth_->answered = get32(1202, depth);
    if (depth_->answered) show(*depth_, depth);
    updatePairs(enable_);

    int32_t preset = 0;
    if (get32(1203, preset) && preset >= 0 && preset < preset_->count())
        preset_->setCurrentIndex(preset);
}

void DSPDMOProp_Echo::applyChanges() {
    const float gain = static_cast<float>(gain_->value);
    const int32_t depth = static_cast<int32_t>(depth_->value);
    const int32_t on = enable_->isChecked();
    const int32_t recursive = recursive_->isChecked();
    const int32_t preset = std::max(0, preset_->currentIndex());
    // An accepted preset other than 0 brings its own values, so only the switch follows. Entry 0
    // or a refused preset sends everything, with the preset repeated last: 1203, 1200, 1201, 1202,
    // 105, 1203.
    if (set32(1203, preset) != dmo::S_OK || preset == 0) {
        set32(1200, recursive);
        setFloat(1201, gain);
        set32(1202, depth);
        set32(105, on);
        set32(1203, preset);
    } else {
        set32(105, on);
    }
    refresh();
}

}  // namespace dsppages
