/*
 * Carries what the pages have in common: their life cycle, typed access to the property set, and
 * sliders paired with edits. SetObjects() supplies the property set; Activate() creates the
 * window, lets the subclass build its controls and then load them. User input reaches
 * pairChanged() or enableClicked(), and from there normally changed(), Apply() and the subclass's
 * applyChanges(). The pairs live exactly as long as the window, so pointers to them are good only
 * between Activate() and the window's end.
 */
#include "PropertyPage.h"

#include "dsp/DSP.h"
#include "win/DecimalText.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace dmo;

namespace dsppages {

namespace {
// Longest text an edit takes as a number.
constexpr int kMaxNumberText = 49;
}  // namespace

// Other pairs map their range to 0..100: a depth of 2550 in 0..10000 is 25.5 and rounds to 26. The
// slider is thus coarser than value, which keeps the exact number.
int SliderBinding::position() const {
    if (integer) return static_cast<int>(std::lround(value));
    return static_cast<int>(std::lround((value - minimum) / (maximum - minimum) * 100.0));
}

double SliderBinding::valueAt(int pos) const {
    if (integer) return pos;
    return minimum + pos * (double(maximum) - minimum) * 0.01;
}

// Integers show without a fraction, other values with six decimals, so 0.5 reads 0.500000.
// asprintf() writes a point whatever the locale, hence the replacement.
QString SliderBinding::text() const {
    if (integer) return QString::number(static_cast<int16_t>(std::lround(value)));
    // In the user's decimal sign, as the edit reads it back.
    return QString::asprintf("%3f", value)
        .replace('.', QString::fromStdString(win::UserNumberSigns().decimal));
}

PropertyPage::PropertyPage(const char* title, const char* docString)
    : title_(title), docString_(docString) {}

// Must happen in the body: the destroyed handler clears pairs_, which has to be still alive. If a
// parent already deleted the window, the QPointer is null and the delete does nothing.
PropertyPage::~PropertyPage() {
    delete window_.data();
}

HRESULT PropertyPage::SetPageSite(IPropertyPageSite* site) {
    site_ = Ptr<IPropertyPageSite>(site);
    return S_OK;
}

// props_ is replaced only once the query succeeds, so a failed call leaves an earlier object
// bound.
HRESULT PropertyPage::SetObjects(uint32_t count, IUnknown** objects) {
    if (count != 1) return E_UNEXPECTED;
    if (!objects || !objects[0]) return E_POINTER;
    Ptr<IKsPropertySet> props;
    if (HRESULT hr = objects[0]->QueryInterface(IID_IKsPropertySet, props.putVoid()); Failed(hr))
        return hr;
    props_ = props;
    return S_OK;
}

HRESULT PropertyPage::GetPageInfo(PROPPAGEINFO* info) {
    if (!info) return E_POINTER;
    info->title = title_;
    info->docString = docString_;
    info->helpFile.clear();
    const QSize size = window_ ? window_->sizeHint() : QSize(380, 320);
    info->width = size.width();
    info->height = size.height();
    return S_OK;
}

HRESULT PropertyPage::Activate(void* parentWindow) {
    // A page has one window at a time; it has to be deactivated, or lose its window with the
    // parent, before it can be activated again.
    if (window_) return E_UNEXPECTED;
    auto* parent = static_cast<QWidget*>(parentWindow);
    window_ = new QWidget(parent);
    window_->setObjectName(QString::fromUtf8(title_));
    // The window and its controls may go with their parent before Deactivate.
    QObject::connect(window_, &QObject::destroyed, [this] { pairs_.clear(); });
    build(window_);
    if (parent) {
        if (!parent->layout()) {
            auto* l = new QVBoxLayout(parent);
            l->setContentsMargins(0, 0, 0, 0);
        }
        parent->layout()->addWidget(window_);
    }
    initialise();
    return S_OK;
}

HRESULT PropertyPage::Deactivate() {
    delete window_.data();
    return S_OK;
}

HRESULT PropertyPage::Show(bool visible) {
    if (!window_) return E_UNEXPECTED;
    window_->setVisible(visible);
    // A page being hidden hands over what it holds.
    if (!visible) Apply();
    return S_OK;
}

HRESULT PropertyPage::IsPageDirty() {
    return dirty_ ? S_OK : S_FALSE;
}

// A clean page succeeds without writing. Without a property set it fails and stays dirty.
// applyChanges() needs the window because the controls it reads are the window's children.
HRESULT PropertyPage::Apply() {
    if (!dirty_) return S_OK;
    if (!props_) return E_UNEXPECTED;
    if (window_) applyChanges();
    dirty_ = false;
    return S_OK;
}

// value is written only on success, so callers keep their own default otherwise. Anything but S_OK
// with exactly four bytes counts as no answer.
bool PropertyPage::get32(uint32_t id, int32_t& value) {
    if (!props_) return false;
    int32_t v = 0;
    uint32_t got = 0;
    if (props_->Get(dsp::PROPSET_DSP, id, nullptr, 0, &v, sizeof v, &got) != S_OK || got != 4)
        return false;
    value = v;
    return true;
}

// Floats travel as the bit pattern of a 32-bit value; memcpy keeps the bits where a cast would
// convert the number.
bool PropertyPage::getFloat(uint32_t id, float& value) {
    int32_t bits;
    if (!get32(id, bits)) return false;
    std::memcpy(&value, &bits, 4);
    return true;
}

HRESULT PropertyPage::set32(uint32_t id, int32_t value) {
    if (!props_) return E_UNEXPECTED;
    return props_->Set(dsp::PROPSET_DSP, id, nullptr, 0, &value, sizeof value);
}

HRESULT PropertyPage::setFloat(uint32_t id, float value) {
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    return set32(id, bits);
}

// The site hears only the step from clean to dirty. If applying fails the page stays dirty, and
// further changes are not announced again.
void PropertyPage::changed() {
    if (!dirty_) {
        dirty_ = true;
        if (site_) site_->OnStatusChange(PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE);
    }
    Apply();
}

SliderBinding& PropertyPage::bind(int key, QWidget* parent, float minimum, float maximum,
                                  bool integer, QCheckBox* enable, const char* name) {
    auto owned = std::make_unique<SliderBinding>();
    SliderBinding& b = *owned;
    pairs_.push_back(std::move(owned));
    b.key = key;
    b.minimum = minimum;
    b.maximum = maximum;
    b.integer = integer;
    b.enable = enable;
    b.value = minimum;
    b.slider = new QSlider(Qt::Horizontal, parent);
    b.slider->setObjectName(QString::fromUtf8(name) + "Slider");
    b.edit = new QLineEdit(parent);
    b.edit->setObjectName(QString::fromUtf8(name) + "Edit");
    b.edit->setMaxLength(kMaxNumberText);
    const int low = integer ? static_cast<int>(minimum) : 0;
    const int high = integer ? static_cast<int>(maximum) : 100;
    b.slider->setRange(low, high);
    const int span = high - low;
    // Ticks divide the range into quarters, except that short integer ranges mark every step:
    // -100..100 gives 50, 0..100 gives 25 and 0..10 gives 1.
    const int tick = integer && span <= 10 ? 1 : std::max(1, span / 4);
    b.slider->setTickInterval(tick);
    b.slider->setTickPosition(QSlider::TicksBelow);
    b.slider->setPageStep(tick);
    // Comes before the connections below, so setting the first value does not count as a change by
    // the user.
    show(b, minimum);

    SliderBinding* p = &b;
    QObject::connect(b.slider, &QSlider::valueChanged, b.slider, [this, p](int pos) {
        p->value = p->valueAt(pos);
        p->edit->setText(p->text());
        // While the thumb is dragged only the edit follows; the release counts.
        if (!p->slider->isSliderDown()) pairChanged(*p);
    });
    QObject::connect(b.slider, &QSlider::sliderReleased, b.slider, [this, p] { pairChanged(*p); });
    QObject::connect(b.edit, &QLineEdit::editingFinished, b.edit, [this, p] {
        // editingFinished comes on Return and again when focus leaves. setText() clears the
        // modified flag, so the same text is not taken twice and an untouched edit applies
        // nothing.
        if (p->edit->isModified()) takeEdit(*p);
    });
    return b;
}

void PropertyPage::takeEdit(SliderBinding& b) {
    double v = 0;
    const QString typed = b.edit->text();
    if (!win::ReadDecimal(typed.toStdString(), v)) {
        // Not a number: the edit goes back to the value it held, and a box says why; an
        // emptied edit goes back quietly.
        show(b, b.value);
        if (typed.trimmed().isEmpty()) return;
        const QString rule = QString::fromStdString(win::TypedNumberRule(win::UserNumberSigns()));
        QMessageBox::warning(
            b.edit->window(), QString::fromUtf8(title_),
            QString("\"%1\" is not a number (%2): the value stays %3.").arg(typed, rule, b.text()));
        return;
    }
    show(b, v);
    pairChanged(b);
}

// Loads a value without reporting it as a change: 12345 in a 0..10000 pair becomes 10000. The
// slider's signals are blocked because its handler would replace value with the coarser slider
// position and call pairChanged(). That handler also fills the edit, so the text is set here.
void PropertyPage::show(SliderBinding& b, double value) {
    value = std::clamp(value, double(b.minimum), double(b.maximum));
    b.value = b.integer ? std::round(value) : value;
    {
        QSignalBlocker block(b.slider);
        b.slider->setValue(b.position());
    }
    b.edit->setText(b.text());
}

void PropertyPage::wireEnable(QCheckBox* enable) {
    QObject::connect(enable, &QCheckBox::clicked, enable, [this, enable] {
        updatePairs(enable);
        enableClicked(enable);
    });
}

// Only pairs tied to this very checkbox are touched. For a null argument those are the pairs
// without one, which then depend on answered alone.
void PropertyPage::updatePairs(QCheckBox* enable) {
    for (const auto& p : pairs_) {
        if (p->enable != enable) continue;
        const bool on = p->answered && (!enable || enable->isChecked());
        p->slider->setEnabled(on);
        p->edit->setEnabled(on);
    }
}

}  // namespace dsppages
