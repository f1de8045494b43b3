// "Operation Parameters": one row per parameter that an operation describes
// for the active selection's type (a slider, a number box with arrows, a
// list, a check box or a comment); OK stores each value under the
// operation's name and the parameter's title, where the operation reads its
// user defaults. The descriptions are asked for again at every event.
//
// Measures are twips: row i at 240 + 315 i, its label 15 lower; the frame
// 360 + 315 n high, the buttons at 600 + 315 n, the inside 1035 + 315 n.
#pragma once

#include <dialogs/OptionsDialog.h>

#include <ZintraSG/ZGXTypes.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace scene {
class OperationPluginLoader;
}

namespace tooloptions {

inline int32_t OperationRowTop(int32_t i) {
    return 240 + 315 * i;
}
inline int32_t OperationFrameHeight(int32_t n) {
    return 360 + 315 * n;
}
inline int32_t OperationButtonsTop(int32_t n) {
    return 600 + 315 * n;
}
inline int32_t OperationInnerHeight(int32_t n) {
    return 1035 + 315 * n;
}

// Where the dialog asks: the plug-ins, the active selection's type and
// whether the main window has an active object.
struct OperationParameterSource {
    const scene::OperationPluginLoader* operations = nullptr;
    std::function<int32_t()> selectionType;
    std::function<bool()> objectActive;
};

class frmOptionsOperations : public dialogs::OptionsDialog {
    Q_OBJECT
public:
    frmOptionsOperations(QWidget* owner, OperationParameterSource source, std::string strOperation);

    const std::string strOperation;
    QGroupBox* fraParameters = nullptr;
    std::vector<QLabel*> lblParameter;
    std::vector<QSlider*> sldParameter;
    std::vector<QLineEdit*> txtParameter;
    std::vector<QComboBox*> cboParameter;
    std::vector<QCheckBox*> chkParameter;

    // The descriptions as the operation gives them now.
    std::vector<ZintraSG::ZGXParameter> Parameters() const;

protected:
    bool Accept() override;
    void Defaults() override;

private:
    void BuildParameterControls();
    std::optional<ZintraSG::ZGXParameter> Parameter(size_t i) const;
    // Puts `value` (UserDefault or Default) into row i's control.
    void ShowValue(size_t i, const ZintraSG::ZGXParameter& p, float value);
    OperationParameterSource source_;
};

}  // namespace tooloptions
