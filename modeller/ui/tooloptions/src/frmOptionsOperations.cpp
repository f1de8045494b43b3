#include "tooloptions/frmOptionsOperations.h"

#include <com/Error.h>
#include <operations/ParameterEntry.h>
#include <scene/OperationPluginLoader.h>
#include <scene/OperationQueries.h>
#include <util/AppSettings.h>
#include <util/VbNumber.h>
#include <util/modEntryValidation.h>
#include <win/Settings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace tooloptions {

using dialogs::Px;
using ZintraSG::ZGXParameter;

namespace {
constexpr int kWidth = 3180;

std::string Checked(const std::string& text, const ZGXParameter& p, float fallback) {
    return modEntryValidation::ValidateSingleEntry(text, fallback, p.NumberMinimum, p.NumberMaximum,
                                                   p.NumberDecimalPlaces);
}

// A list index: the value rounded, or the default entry when that lies
// outside the list.
int ListIndex(const ZGXParameter& p, float value) {
    const int count = int(p.DropDownListEntries.size());
    const int32_t index = vb::CLng(value);
    if (index >= 0 && index < count) return index;
    const int32_t fallback = vb::CLng(p.Default);
    return fallback >= 0 && fallback < count ? fallback : (count > 0 ? 0 : -1);
}
}  // namespace

frmOptionsOperations::frmOptionsOperations(QWidget* owner, OperationParameterSource source,
                                           std::string name)
    : OptionsDialog(owner, nullptr, nullptr, nullptr),
      strOperation(std::move(name)),
      source_(std::move(source)) {
    setWindowTitle("Operation Parameters");
    fraParameters = new QGroupBox("Parameters", this);
    fraParameters->setObjectName("fraParameters");
    BuildParameterControls();
}

std::vector<ZGXParameter> frmOptionsOperations::Parameters() const {
    std::vector<ZGXParameter> parameters;
    int32_t version = 0;
    const int32_t type = source_.selectionType ? source_.selectionType() : 0;
    if (source_.operations)
        scene::modDataBase::GetOperationParameters(strOperation, type, parameters, version,
                                                   *source_.operations);
    else
        scene::modDataBase::GetOperationParameters(strOperation, type, parameters, version);
    return parameters;
}

std::optional<ZGXParameter> frmOptionsOperations::Parameter(size_t i) const {
    auto parameters = Parameters();
    if (i >= parameters.size()) return std::nullopt;
    return parameters[i];
}

void frmOptionsOperations::BuildParameterControls() {
    const std::vector<ZGXParameter> parameters = Parameters();
    const size_t n = parameters.size();
    lblParameter.assign(n, nullptr);
    sldParameter.assign(n, nullptr);
    txtParameter.assign(n, nullptr);
    cboParameter.assign(n, nullptr);
    chkParameter.assign(n, nullptr);
    for (size_t i = 0; i < n; ++i) {
        const ZGXParameter& p = parameters[i];
        const int top = OperationRowTop(int32_t(i));
        const QString title = QString::fromStdString(p.Title);
        if (p.Type != ZintraSG::ZGXCheckbox) {
            auto* label = new QLabel(title, fraParameters);
            label->setGeometry(Px(135), Px(top + 15), Px(1155), Px(285));
            lblParameter[i] = label;
        }
        switch (p.Type) {
            case ZintraSG::ZGXSlider: {
                auto* slider = new QSlider(Qt::Horizontal, fraParameters);
                slider->setGeometry(Px(1290), Px(top), Px(1665), Px(285));
                slider->setTickPosition(QSlider::TicksBelow);
                // A range a Long cannot hold keeps the slider's own.
                if (auto steps = operations::SliderStepsFor(p.NumberMinimum, p.NumberMaximum)) {
                    slider->setRange(steps->minimum, steps->maximum);
                    slider->setTickInterval(steps->tickFrequency);
                    slider->setPageStep(steps->largeChange);
                }
                slider->setSingleStep(1);
                sldParameter[i] = slider;
                break;
            }
            case ZintraSG::ZGXNumber: {
                dialogs::BoxRules rules;
                rules.allowed = [this, i](char32_t c) {
                    auto q = Parameter(i);
                    return q && c < 0x8000 && operations::FilterParameterKey(int16_t(c), *q) != 0;
                };
                // Checked on leaving only while an object is active.
                rules.repair = [this, i](const std::string& text) {
                    if (!source_.objectActive || !source_.objectActive()) return text;
                    auto q = Parameter(i);
                    return q ? Checked(text, *q, q->UserDefault) : text;
                };
                rules.step = [this, i](const std::string& text,
                                       bool up) -> std::optional<std::string> {
                    auto q = Parameter(i);
                    if (!q) return std::nullopt;
                    const std::string next =
                        operations::StepNumberText(text, q->NumberDecimalPlaces, up);
                    return Checked(next, *q, q->UserDefault);
                };
                QLineEdit* box =
                    AddBox(1380, top, 1245, 315, title, std::move(rules), fraParameters);
                box->setObjectName(QString("txtParameter%1").arg(i));
                AddArrows(box, 2610, top);
                txtParameter[i] = box;
                break;
            }
            case ZintraSG::ZGXDropDownList: {
                auto* list = new QComboBox(fraParameters);
                list->setGeometry(Px(1380), Px(top), Px(1515), Px(315));
                for (const std::string& entry : p.DropDownListEntries)
                    list->addItem(QString::fromStdString(entry));
                cboParameter[i] = list;
                break;
            }
            case ZintraSG::ZGXCheckbox: {
                auto* check = new QCheckBox(title, fraParameters);
                check->setGeometry(Px(135), Px(top), Px(2775), Px(315));
                chkParameter[i] = check;
                break;
            }
            default:
                break;
        }
        // A value a control refuses leaves it as it is; the layout goes on.
        try {
            ShowValue(i, p, p.UserDefault);
        } catch (const com::Error&) {
        }
    }
    const int rows = int(n);
    fraParameters->setGeometry(Px(90), Px(120), Px(3015), Px(OperationFrameHeight(rows)));
    AddButtons(1040, OperationButtonsTop(rows), 680, 680);
    setFixedSize(Px(kWidth), Px(OperationInnerHeight(rows)));

    // The caption names the operation when a plug-in bears the name.
    if (source_.operations) {
        if (auto op = source_.operations->Create(strOperation)) {
            if (auto text = scene::Guarded([&] { return op->GetDescription(); }))
                setWindowTitle(QString::fromStdString(*text + " Operation Parameters"));
        }
    }
}

void frmOptionsOperations::ShowValue(size_t i, const ZGXParameter& p, float value) {
    switch (p.Type) {
        case ZintraSG::ZGXSlider:
            if (sldParameter[i]) sldParameter[i]->setValue(vb::CLng(value));
            break;
        case ZintraSG::ZGXNumber:
            if (txtParameter[i])
                txtParameter[i]->setText(
                    QString::fromStdString(Checked(vb::CStr(value), p, value)));
            break;
        case ZintraSG::ZGXDropDownList:
            if (cboParameter[i]) cboParameter[i]->setCurrentIndex(ListIndex(p, value));
            break;
        case ZintraSG::ZGXCheckbox:
            if (chkParameter[i]) chkParameter[i]->setChecked(vb::CLng(value) != 0);
            break;
        default:
            break;
    }
}

bool frmOptionsOperations::Accept() {
    const std::vector<ZGXParameter> parameters = Parameters();
    for (size_t i = 0; i < parameters.size() && i < txtParameter.size(); ++i) {
        const ZGXParameter& p = parameters[i];
        std::string text;
        switch (p.Type) {
            case ZintraSG::ZGXSlider:
                if (!sldParameter[i]) continue;
                text = std::to_string(sldParameter[i]->value());
                break;
            case ZintraSG::ZGXNumber: {
                if (!txtParameter[i]) continue;
                // The box as leaving it would leave it; what is no number
                // takes the stored value.
                const std::string checked =
                    Checked(txtParameter[i]->text().toStdString(), p, p.UserDefault);
                txtParameter[i]->setText(QString::fromStdString(checked));
                text = vb::CStr(vb::ParseSingle(checked).value_or(p.UserDefault));
                break;
            }
            case ZintraSG::ZGXDropDownList:
                if (!cboParameter[i]) continue;
                text = std::to_string(cboParameter[i]->currentIndex() >= 0
                                          ? cboParameter[i]->currentIndex()
                                          : ListIndex(p, p.Default));
                if (text == "-1") continue;  // a list without entries
                break;
            case ZintraSG::ZGXCheckbox:
                if (!chkParameter[i]) continue;
                text = chkParameter[i]->isChecked() ? "1" : "0";
                break;
            default:
                continue;
        }
        win::SaveSetting(util::kSettingsApp, strOperation, p.Title, text);
    }
    return true;
}

void frmOptionsOperations::Defaults() {
    const std::vector<ZGXParameter> parameters = Parameters();
    for (size_t i = 0; i < parameters.size() && i < txtParameter.size(); ++i)
        ShowValue(i, parameters[i], parameters[i].Default);
}

}  // namespace tooloptions
