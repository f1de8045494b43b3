#include "animation/Clock.h"

#include "animation/AnimationTime.h"

#include <documents/modMainDocument.h>
#include <platformui/RangeSlider.h>
#include <util/ErrorTrap.h>
#include <util/modWarn.h>

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <exception>

namespace animation {

namespace {

constexpr const char* kSubRangeTip =
    "You can work with a sub-range of your animation by selecting a start point using the "
    "animation slider and shift-dragging the animation slider to the desired end point.";

// Drops every typed character the time box does not take; a pasted text
// is not filtered.
class TimeBoxKeys : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Copy) ||
            key->matches(QKeySequence::Cut))
            return false;
        const QString text = key->text();
        if (text.isEmpty()) return false;  // arrows, Home, Delete
        return !TimeBoxAccepts(text.at(0).unicode());
    }
};

}  // namespace

Clock::Clock(Steps steps, scene::SceneClock* published)
    : steps_(std::move(steps)), values_(published ? published : &own_) {
    values_->slot = documents::modMain::TimeSlider().Value;
}

void Clock::StoreSlot(int32_t slot) {
    documents::modMain::TimeSlider().Value = slot;
    values_->slot = slot;
}

void Clock::Connect(QCheckBox* animate, platformui::RangeSlider* slider, QLineEdit* timeBox) {
    animate_ = animate;
    slider_ = slider;
    timeBox_ = timeBox;
    if (animate_)
        QObject::connect(animate_, &QCheckBox::clicked, &connections_, [this] {
            util::TrappedEvent(steps_.caption ? steps_.caption() : std::string(), [this] {
                if (steps_.switchMode) steps_.switchMode(Mode(), true);
            });
        });
    const auto& s = documents::modMain::TimeSlider();
    if (slider_) {
        slider_->setRange(0, s.Max);
        slider_->SetSelLength(s.SelLength);
        slider_->setTickInterval(s.TickFrequency);
        slider_->setEnabled(false);
        QObject::connect(slider_, &QSlider::valueChanged, &connections_,
                         [this](int value) { SliderMoved(value); });
        QObject::connect(
            slider_, &platformui::RangeSlider::MousePressed, &connections_,
            [this](Qt::MouseButton, Qt::KeyboardModifiers mods) { SliderPressed(mods); });
        QObject::connect(
            slider_, &platformui::RangeSlider::MouseReleased, &connections_,
            [this](Qt::MouseButton, Qt::KeyboardModifiers mods) { SliderReleased(mods); });
    }
    if (timeBox_) {
        timeBox_->setAlignment(Qt::AlignRight);
        timeBox_->setText(QString::fromStdString(FormatSeconds(0)));
        timeBox_->setMaximumWidth(60);
        timeBox_->installEventFilter(new TimeBoxKeys(timeBox_));
    }
}

void Clock::SliderMoved(int value) {
    StoreSlot(value);
    if (steps_.moveToSliderTime) steps_.moveToSliderTime(!shiftDrag_, true);
}

void Clock::SliderPressed(Qt::KeyboardModifiers modifiers) {
    shiftDrag_ = false;
    if (values_->playing || !steps_.sceneOpen || !steps_.sceneOpen()) return;
    if (modifiers == Qt::ShiftModifier) {
        shiftDrag_ = true;
        SetSliderSelection(documents::modMain::TimeSlider().Value, 0);
    }
}

void Clock::SliderReleased(Qt::KeyboardModifiers modifiers) {
    if (!values_->playing && steps_.sceneOpen && steps_.sceneOpen()) {
        const auto& s = documents::modMain::TimeSlider();
        if (modifiers == Qt::ShiftModifier)
            SetSliderSelection(s.SelStart, std::max(0, s.Value - s.SelStart));
        else if (shiftDrag_)
            SetSliderSelection(0, s.Max);
    }
    try {
        modWarn::ShowTip(kSubRangeTip, "Timeline", nullptr);
    } catch (const std::exception&) {
    }
}

int32_t Clock::Mode() {
    return animate_ && animate_->isChecked() ? 1 : 0;
}

void Clock::SetMode(int32_t mode) {
    if (animate_ && animate_->isChecked() != (mode != 0)) animate_->setChecked(mode != 0);
    if (steps_.switchMode) steps_.switchMode(mode, false);
}

void Clock::ClearAnimateBox() {
    if (!animate_ || !animate_->isChecked()) return;
    animate_->setChecked(false);
    if (steps_.switchMode) steps_.switchMode(0, true);
}

int32_t Clock::CurrentMode() {
    return steps_.currentMode ? steps_.currentMode() : 0;
}

void Clock::ApplyAnimationAtTime(bool showProgress, bool clearMarkers) {
    if (steps_.applyAtTime) steps_.applyAtTime(showProgress, clearMarkers);
}

void Clock::ShowTime(const std::string& seconds) {
    if (timeBox_) timeBox_->setText(QString::fromStdString(seconds));
}

int32_t Clock::SliderValue() {
    return documents::modMain::TimeSlider().Value;
}

void Clock::SetSliderValue(int32_t slot) {
    if (slider_ && slider_->value() != slot) {
        slider_->setValue(slot);
    } else if (documents::modMain::TimeSlider().Value != slot) {
        StoreSlot(slot);
    }
}

void Clock::SelectWholeSliderRange() {
    auto& s = documents::modMain::TimeSlider();
    s.SelStart = 0;
    s.SelLength = s.Max;
    if (slider_) {
        slider_->SetSelStart(0);
        slider_->SetSelLength(s.Max);
    }
}

void Clock::ShowTimeSlider() {
    if (!slider_) return;
    const auto& s = documents::modMain::TimeSlider();
    const QSignalBlocker quiet(slider_);
    slider_->setRange(s.Min, s.Max);
    slider_->setTickInterval(s.TickFrequency);
    slider_->setValue(s.Value);
}

void Clock::SetSliderSelection(int32_t selStart, int32_t selLength) {
    auto& s = documents::modMain::TimeSlider();
    s.SelStart = selStart;
    s.SelLength = selLength;
    if (slider_) {
        slider_->SetSelStart(selStart);
        slider_->SetSelLength(selLength);
    }
}

void Clock::SetSliderTime(int32_t slot) {
    auto& slider = documents::modMain::TimeSlider();
    if (slot < 0) slot = 0;
    if (slot > slider.Max) slot = slider.Max;
    if (slider_ && slider_->maximum() != slider.Max) {
        const QSignalBlocker quiet(slider_);
        slider_->setMaximum(slider.Max);
    }
    if (slider_ && slider_->value() != slot) {
        slider_->setValue(slot);  // the change handling moves the time
    } else if (slider.Value != slot) {
        StoreSlot(slot);
        if (steps_.moveToSliderTime) steps_.moveToSliderTime(!shiftDrag_, true);
    }
    StoreSlot(slot);
    KeepSliderSelection();
}

void Clock::KeepSliderSelection() {
    const auto& s = documents::modMain::TimeSlider();
    const Selection kept = KeepInSelection(s.Value, s.Max, {s.SelStart, s.SelLength});
    SetSliderSelection(kept.SelStart, kept.SelLength);
}

void Clock::SetFrameSlider(int32_t max, int32_t tickFrequency, int32_t selStart,
                           int32_t selLength) {
    auto& s = documents::modMain::TimeSlider();
    s.Max = max;
    s.TickFrequency = tickFrequency;
    s.SelStart = selStart;
    s.SelLength = selLength;
    if (slider_) {
        const QSignalBlocker quiet(slider_);
        slider_->setMaximum(max);
        slider_->setTickInterval(tickFrequency);
    }
}

bool Clock::SliderShowsSelection() const {
    return slider_ ? slider_->SelectRange() : true;
}

void Clock::ShowSliderSelection(bool shown) {
    if (slider_) slider_->SetSelectRange(shown);
}

std::string Clock::TimeBoxText() const {
    return timeBox_ ? timeBox_->text().toStdString() : std::string();
}

int32_t Clock::Run(int32_t mode, PlayLoopHost& host, const LoopOptions& options) {
    return PlayAnimation(mode, host, values_->playing, options);
}

}  // namespace animation
