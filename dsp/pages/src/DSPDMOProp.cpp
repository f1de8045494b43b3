/*
 * Keeps the object's global settings and this page's controls in step. build() makes the controls
 * anew for each activation and initialise() then fills them from the property set. A user action
 * goes through the base class's changed() and Apply() into applyChanges(), which writes all the
 * page's settings at once, whichever control was touched. Filling the controls from code writes
 * nothing back, because the wiring listens to signals that only user actions emit and show()
 * blocks the slider's. Which effect switches are usable depends on the chosen output precision, so
 * updateCapabilities() ends both the reading and the writing path.
 */
#include "DSPDMOProp.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace dsppages {

namespace {

// The order matters: the combo index is written as property 0 and read back from it, so "Rock" is
// 2. Index 0 also makes applyChanges() clear property 100.
const char* const kEffectTypes[] = {"User Defined", "Normal", "Rock", "Bass",
                                    "Hall",         "Vocal",  "Soft", "Voice removal",
                                    "Classics",     "Blues",  "Pops"};
const char* const kDevices[] = {"Speaker", "EarPhone"};

// Switch bits of the effect chain that the capability masks carry.
constexpr uint32_t kEchoBit = 1, kChorusBit = 2, kReverbBit = 4, kDistortionBit = 8, kPitchBit = 16,
                   kSurroundBit = 0x4000;

// Output precision radio buttons, by property value.
const char* const kPrecisions[] = {"Auto", "16bits", "24bits", "IEEE float"};

// Binding keys of the two pairs.
constexpr int kPitchKey = 218, kQualityKey = 249;

QCheckBox* checkBox(const char* text, const char* name, QWidget* parent) {
    auto* b = new QCheckBox(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

}  // namespace

DSPDMOProp::DSPDMOProp() : PropertyPage("General Setting", "Property Page 1 for Norvell DSP DMO") {}

void DSPDMOProp::build(QWidget* page) {
    auto* top = new QVBoxLayout(page);

    auto* choices = new QGridLayout;
    choices->addWidget(new QLabel("Effect Type", page), 0, 0);
    effectType_ = new QComboBox(page);
    effectType_->setObjectName("effectType");
    for (const char* n : kEffectTypes) effectType_->addItem(QString::fromUtf8(n));
    choices->addWidget(effectType_, 0, 1);
    choices->addWidget(new QLabel("Preferred Device", page), 1, 0);
    device_ = new QComboBox(page);
    device_->setObjectName("device");
    for (const char* n : kDevices) device_->addItem(QString::fromUtf8(n));
    // The combo cannot be operated, but it still takes property 1 in initialise() and hands the
    // same index back in applyChanges().
    device_->setEnabled(false);
    choices->addWidget(device_, 1, 1);
    choices->setColumnStretch(1, 1);
    top->addLayout(choices);

    auto* effects = new QGroupBox("Effects", page);
    auto* grid = new QGridLayout(effects);
    surround_ = checkBox("Surround", "surround", effects);
    echo_ = checkBox("Echo", "echo", effects);
    chorus_ = checkBox("Chorus", "chorus", effects);
    distortion_ = checkBox("Distortion", "distortion", effects);
    reverberation_ = checkBox("Reverberation", "reverberation", effects);
    grid->addWidget(surround_, 0, 0);
    grid->addWidget(echo_, 0, 1);
    grid->addWidget(chorus_, 0, 2);
    grid->addWidget(distortion_, 1, 0);
    grid->addWidget(reverberation_, 1, 1);
    top->addWidget(effects);

    pitchGroup_ = new QGroupBox("Pitch Shift", page);
    pitchGroup_->setObjectName("pitchGroup");
    auto* pl = new QHBoxLayout(pitchGroup_);
    pitchEnable_ = checkBox("Enable", "pitchEnable", pitchGroup_);
    // The checkbox has to exist before this call, since bind() stores it as the switch that
    // updatePairs() consults. The pair counts whole percent from -100 to 100, while the property
    // holds a fraction.
    pitch_ = &bind(kPitchKey, pitchGroup_, -100, 100, true, pitchEnable_, "pitch");
    pitch_->edit->setFixedWidth(56);
    pl->addWidget(pitchEnable_);
    pl->addWidget(pitch_->slider, 1);
    pl->addWidget(pitch_->edit);
    wireEnable(pitchEnable_);
    top->addWidget(pitchGroup_);

    auto* quality = new QGroupBox("Quality", page);
    auto* ql = new QHBoxLayout(quality);
    quality_ = &bind(kQualityKey, quality, 0, 10, true, nullptr, "quality");
    // bind() always creates an edit and its handlers keep writing to it, so here it is hidden and
    // left out of the layout.
    quality_->edit->hide();
    ql->addWidget(new QLabel("Low", quality));
    ql->addWidget(quality_->slider, 1);
    ql->addWidget(new QLabel("High", quality));
    top->addWidget(quality);

    auto* precision = new QGroupBox("Output Precision", page);
    auto* rl = new QHBoxLayout(precision);
    // Button ids are the property values themselves, so checkedId() can be stored directly. It is
    // -1 while no button is checked, which the readers raise to 0.
    precision_ = new QButtonGroup(page);
    for (int v = 0; v < 4; ++v) {
        auto* r = new QRadioButton(QString::fromUtf8(kPrecisions[v]), precision);
        r->setObjectName(QString("precision%1").arg(v));
        precision_->addButton(r, v);
        rl->addWidget(r);
    }
    top->addWidget(precision);
    top->addStretch(1);

    // activated, clicked and idClicked fire for user actions only. With currentIndexChanged or
    // toggled, initialise() would trigger a write while it is still loading.
    QObject::connect(effectType_, &QComboBox::activated, page, [this] { changed(); });
    QObject::connect(device_, &QComboBox::activated, page, [this] { changed(); });
    for (QCheckBox* b : {surround_, echo_, chorus_, distortion_, reverberation_})
        QObject::connect(b, &QCheckBox::clicked, page, [this] { changed(); });
    QObject::connect(precision_, &QButtonGroup::idClicked, page, [this] { changed(); });
}

// A property that cannot be read leaves the box unchecked, the same as a stored zero.
void DSPDMOProp::check(QCheckBox* box, uint32_t id) {
    int32_t v = 0;
    box->setChecked(get32(id, v) && v != 0);
}

void DSPDMOProp::initialise() {
    // Runs ahead of the test for an object so that, without one, the pitch pair is still disabled
    // to match its unchecked box.
    updatePairs(pitchEnable_);
    if (!properties()) return;
    int32_t v = 0;
    if (get32(103, v)) pitchEnable_->setChecked(v != 0);
    float pitch = 0;
    // The property is a fraction and the pair a percentage: 0.25 is shown as 25. Values beyond -1
    // to 1 end at the slider's limits.
    if (getFloat(1100, pitch)) show(*pitch_, pitch * 100.0);
    // setChecked() emits no clicked signal, so the handler from wireEnable() has not run and the
    // pair must be brought in line here.
    updatePairs(pitchEnable_);
    if (get32(2, v)) show(*quality_, v);

    check(echo_, 105);
    check(chorus_, 106);
    check(distortion_, 108);
    check(reverberation_, 107);
    check(surround_, 102);

    // An index outside the list is ignored and the combo keeps its entry; setCurrentIndex() with a
    // bad index would leave it blank.
    if (get32(0, v) && v >= 0 && v < effectType_->count()) effectType_->setCurrentIndex(v);
    if (get32(1, v) && v >= 0 && v < device_->count()) device_->setCurrentIndex(v);

    if (get32(3, v) && precision_->button(v)) precision_->button(v)->setChecked(true);
    updateCapabilities();
}

// Each precision has its own mask, in properties 6 to 9: choice 2 reads property 8. A mask of 5
// leaves echo and reverberation usable and disables the other switches and the pitch group. If the
// mask cannot be read, the controls stay as they were. Disabling a box does not uncheck it, so its
// state is still written.
void DSPDMOProp::updateCapabilities() {
    const int precision = std::max(0, precision_->checkedId());
    int32_t mask = 0;
    if (!get32(6 + precision, mask)) return;
    auto has = [mask](uint32_t bit) { return (static_cast<uint32_t>(mask) & bit) != 0; };
    surround_->setEnabled(has(kSurroundBit));
    echo_->setEnabled(has(kEchoBit));
    chorus_->setEnabled(has(kChorusBit));
    distortion_->setEnabled(has(kDistortionBit));
    reverberation_->setEnabled(has(kReverbBit));
    // The group carries its checkbox and pair with it; inside it the pair
    // still follows "Enable".
    pitchGroup_->setEnabled(has(kPitchBit));
}

void DSPDMOProp::applyChanges() {
    const int type = effectType_->currentIndex();
    set32(0, type);
    set32(100, type != 0 ? 1 : 0);
    set32(1, device_->currentIndex());
    set32(102, surround_->isChecked());
    set32(105, echo_->isChecked());
    set32(106, chorus_->isChecked());
    set32(108, distortion_->isChecked());
    set32(107, reverberation_->isChecked());
    set32(103, pitchEnable_->isChecked());
    // Back from percent to the stored fraction: 25 becomes 0.25.
    setFloat(1100, static_cast<float>(pitch_->value * 0.01));
    set32(2, static_cast<int32_t>(quality_->value));
    set32(3, std::max(0, precision_->checkedId()));
    // The precision may be what changed, and another precision has another mask.
    updateCapabilities();
}

}  // namespace dsppages
