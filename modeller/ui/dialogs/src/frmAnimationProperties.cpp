/*
 * Edits the scene's key count and key rate in two number boxes and hands them to the host on OK.
 * The constructor places the window and loads the scene's values; leaving a box passes its text
 * through KeyFramesFromText or KeyFPSFromText, and Apply uses the same two functions again.
 * Closing goes through done, which stores the position and calls Apply only for an accepted
 * dialog. Until then the host is only read, so edits live in the boxes alone.
 */
#include "dialogs/frmAnimationProperties.h"

#include "dialogs/Modal.h"

#include <util/AppSettings.h>
#include <util/ErrorTrap.h>

#include <win/Settings.h>
#include <win/WindowPlace.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <limits>
#include <optional>

namespace dialogs {

namespace {

// Serves as the window title and as the place named when a trapped step fails.
constexpr const char* kCaption = "Animation Properties";
constexpr int32_t kMaxKeyFrames = 1000;
constexpr int32_t kMaxKeyFPS = 30;

// A box's text as a whole number: nullopt for an empty or non-numeric text;
// a run of digits too long for a Long counts as very large.
std::optional<int64_t> WholeNumber(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    qlonglong v = t.toLongLong(&ok);
    if (ok) return v;
    // toLongLong fails both for words and for numbers that are too long; this tells them apart.
    // Twenty nines become the largest int64_t, which the callers clamp to their upper limit, while
    // "abc" gives nullopt.
    static const QRegularExpression digits("^[0-9]+$");
    if (digits.match(t).hasMatch()) return std::numeric_limits<int64_t>::max();
    return std::nullopt;
}

// Gives nullopt unless the stored text is a whole number that fits an int, so the caller keeps its
// default coordinate.
std::optional<int32_t> StoredTwips(const char* key) {
    std::string text = win::GetSetting(util::kSettingsApp, util::kSectionApplication, key, "");
    bool ok = false;
    int v = QString::fromStdString(text).trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return v;
}

QLineEdit* NumberBox(const char* name, const char* toolTip, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setAlignment(Qt::AlignRight);
    box->setToolTip(toolTip);
    // The pattern also accepts an empty text: QLineEdit sends editingFinished only for acceptable
    // input, so a cleared box still gets its repair. The box owns the validator.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), box));
    return box;
}

}  // namespace

UpDown::UpDown(QLineEdit* buddy, int32_t minimum, int32_t maximum, int32_t step, QWidget* parent)
    : platformui::UpDown(parent) {
    // A number too long for an int reads as its nearer end, which the limits then take.
    Attach(
        buddy,
        [](const QString& text) -> std::optional<int> {
            const std::optional<int64_t> v = WholeNumber(text);
            // Unreadable text is passed on as nullopt rather than as some number.
            if (!v) return std::nullopt;
            // Clamped before the cast, which would otherwise cut off the high bits of a large
            // value.
            return int(std::clamp<int64_t>(*v, std::numeric_limits<int>::min(),
                                           std::numeric_limits<int>::max()));
        },
        [](int v) { return QString::number(v); });
    SetRange(minimum, maximum);
    SetStep(step);
}

frmAnimationProperties::frmAnimationProperties(AnimationPropertiesHost& host, QWidget* owner)
    : QDialog(owner), host_(host) {
    MakeFixedDialog(*this, kCaption, 4650, 960);

    lblKeyFrames = new QLabel("Animation Keys:", this);
    lblKeyFrames->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblKeyFrames->setGeometry(TwipsRect(0, 120, 1275, 315));
    txtKeyFrames = NumberBox("txtKeyFrames", "Animation Keys", this);
    // A starting text only; the scene's value replaces it at the end of the constructor.
    txtKeyFrames->setText("10");
    txtKeyFrames->setGeometry(TwipsRect(1365, 120, 525, 315));
    // The arrows work from 10 upwards in tens, while typed values may go down to 1.
    updKeyFrames = new UpDown(txtKeyFrames, 10, kMaxKeyFrames, 10, this);
    updKeyFrames->setGeometry(TwipsRect(1890, 120, 240, 315));

    lblKeyFPS = new QLabel("Keys Per Second:", this);
    lblKeyFPS->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblKeyFPS->setGeometry(TwipsRect(2250, 120, 1395, 315));
    txtKeyFPS = NumberBox("txtKeyFPS", "Animation Keys per Second", this);
    txtKeyFPS->setText("1");
    txtKeyFPS->setGeometry(TwipsRect(3735, 120, 540, 315));
    updKeyFPS = new UpDown(txtKeyFPS, 1, kMaxKeyFPS, 1, this);
    updKeyFPS->setGeometry(TwipsRect(4260, 120, 240, 315));

    cmdOK = new QPushButton("OK", this);
    cmdOK->setToolTip("Accept Changes");
    cmdOK->setDefault(true);
    cmdOK->setGeometry(TwipsRect(2145 + 750, 540, 800, 315));
    cmdDefault = new QPushButton("Default", this);
    cmdDefault->setToolTip("Restore Defaults");
    // Keeps Enter on OK even when this button has the focus.
    cmdDefault->setAutoDefault(false);
    cmdDefault->setGeometry(TwipsRect(2145 + 1575, 540, 800, 315));

    // editingFinished comes on Enter as well as on leaving the box, so both routes repair the
    // text.
    connect(txtKeyFrames, &QLineEdit::editingFinished, this,
            &frmAnimationProperties::txtKeyFrames_Validate);
    connect(txtKeyFPS, &QLineEdit::editingFinished, this,
            &frmAnimationProperties::txtKeyFPS_Validate);
    connect(cmdDefault, &QPushButton::clicked, this, &frmAnimationProperties::cmdDefault_Click);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    // Form_Load: placement, then the scene's values.
    util::TrappedEvent(kCaption, [this] {
        int32_t left = host_.MaterialPanelLeft() + host_.MaterialPanelHeight();
        int32_t top = host_.TabPanelTop();
        // Each stored coordinate replaces its own default, so one may be stored without the other.
        if (auto stored = StoredTwips("AnimationPropertiesLeft")) left = *stored;
        if (auto stored = StoredTwips("AnimationPropertiesTop")) top = *stored;
        win::PlaceWindow(*this, QPoint(TwipsToPixels(left), TwipsToPixels(top)));
    });
    // A step of its own, apart from the placement, so that an error trapped there does not keep
    // the scene's values from being loaded.
    util::TrappedEvent(kCaption, [this] {
        txtKeyFrames->setText(QString::number(host_.AnimationKeyFrames()));
        txtKeyFPS->setText(QString::number(host_.AnimationKeyFramesPerSecond()));
    });
}

// Unreadable text gives 100, the same value as the Default button; numbers are clamped, so 0
// becomes 1 and 5000 becomes 1000.
int32_t frmAnimationProperties::KeyFramesFromText(const QString& text) {
    auto value = WholeNumber(text);
    if (!value) return 100;
    return static_cast<int32_t>(std::clamp<int64_t>(*value, 1, kMaxKeyFrames));
}

// Works like KeyFramesFromText with its own limits: unreadable text gives 10, 0 becomes 1 and 60
// becomes 30.
int32_t frmAnimationProperties::KeyFPSFromText(const QString& text) {
    auto value = WholeNumber(text);
    if (!value) return 10;
    return static_cast<int32_t>(std::clamp<int64_t>(*value, 1, kMaxKeyFPS));
}

void frmAnimationProperties::txtKeyFrames_Validate() {
    util::TrappedEvent(kCaption, [this] {
        // setText does not send editingFinished, so the repair does not trigger itself.
        txtKeyFrames->setText(QString::number(KeyFramesFromText(txtKeyFrames->text())));
    });
}

void frmAnimationProperties::txtKeyFPS_Validate() {
    util::TrappedEvent(kCaption, [this] {
        txtKeyFPS->setText(QString::number(KeyFPSFromText(txtKeyFPS->text())));
    });
}

// Changes the boxes only; the scene gets these values when OK is pressed. They match what the two
// text rules give for unreadable text.
void frmAnimationProperties::cmdDefault_Click() {
    txtKeyFrames->setText("100");
    txtKeyFPS->setText("10");
}

// Saves what the constructor reads back: the same two keys, in twips, taken with WindowPlace as
// the counterpart of PlaceWindow.
void frmAnimationProperties::StorePosition() {
    util::TrappedEvent(kCaption, [this] {
        win::SaveSetting(util::kSettingsApp, util::kSectionApplication, "AnimationPropertiesLeft",
                         std::to_string(PixelsToTwips(win::WindowPlace(*this).x())));
        win::SaveSetting(util::kSettingsApp, util::kSectionApplication, "AnimationPropertiesTop",
                         std::to_string(PixelsToTwips(win::WindowPlace(*this).y())));
    });
}

void frmAnimationProperties::Apply() {
    // Emptying the undo history is trapped separately from writing the new values.
    util::TrappedEvent(kCaption, [this] { host_.ClearUndoStacks(); });
    util::TrappedEvent(kCaption, [this] {
        // Read through the rules again, so the host gets 1 to 1000 keys and 1 to 30 per second
        // whatever the boxes hold.
        int32_t keys = KeyFramesFromText(txtKeyFrames->text());
        int32_t fps = KeyFPSFromText(txtKeyFPS->text());
        host_.SetAnimationKeys(keys, fps);
        // The rate is the tick spacing, so a tick marks one second: 100 keys at 10 per second give
        // a tick every 10 keys. The selection spans the whole slider.
        host_.SetFrameSlider(keys, fps, 0, keys);
        host_.SaveSceneProperties();
        host_.SetSceneChanged(true);
    });
}

// Every way of closing ends here: OK applies, anything else only remembers
// where the dialog stood.
void frmAnimationProperties::done(int result) {
    // Stored for every result, while the window still stands where the user left it; QDialog::done
    // hides it.
    StorePosition();
    if (result == QDialog::Accepted) Apply();
    QDialog::done(result);
}

void ShowAnimationProperties(AnimationPropertiesHost& host, QWidget* owner) {
    // The dialog keeps a reference to the host, which must stay alive until the modal run ends.
    frmAnimationProperties dialog(host, owner);
    RunModal(dialog);
}

}  // namespace dialogs
