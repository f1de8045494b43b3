// The options of the game-model exports: "NOF Export Options" and "MD2
// Export Options", one form, the MD2 one adding a scale factor and six
// switches. The export mode, the animation switch and the rate (MD2: also
// the scale and switches) go to the user's settings, the list of twenty
// named animations with their start key-frames into the open scene. OK
// stores and closes; Cancel and the close box set the caller's cancel flag.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dao {
class Database;
}

namespace formats {

class frmGameExportOptions : public QDialog {
public:
    enum class Kind { NOF, MD2 };
    static constexpr int kRows = 20;
    static constexpr int kNameLength = 16;
    static constexpr const char* kOrderWarning =
        "The key-frame start for animations must be in increasing order.";

    // `db` holds the animation list; `recordCancel` is the caller's cancel
    // flag; `sceneChanged` marks the open scene changed.
    frmGameExportOptions(Kind kind, dao::Database* db, bool& recordCancel,
                         std::function<void()> sceneChanged, QWidget* owner = nullptr);
    ~frmGameExportOptions() override;

    Kind kind() const { return kind_; }
    // The settings keys' prefix ("NOF", "MD2") and the list's key.
    const char* Prefix() const;
    const char* ListKey() const;

    QGroupBox* fraGeneral;
    QComboBox* cboExportMode;
    QCheckBox* chkExportAnimationInformation;
    QGroupBox* fraAnimation;
    QLabel* lblFPS;
    QLineEdit* txtFPS;
    std::array<QLabel*, kRows> lblAnimation{};
    std::array<QLineEdit*, kRows> txtName{};
    std::array<QLineEdit*, kRows> txtKeyFrameStart{};
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    // MD2 only (null in the NOF form).
    QLabel* lblScaleFactor = nullptr;
    QLineEdit* txtScaleFactor = nullptr;
    QCheckBox* chkFlipYZ = nullptr;
    QCheckBox* chkMirrorX = nullptr;
    QCheckBox* chkMirrorY = nullptr;
    QCheckBox* chkMirrorZ = nullptr;
    QCheckBox* chkInvert = nullptr;
    QCheckBox* chkNumberFrames = nullptr;

    // Whether a typed character reaches the rate box (the NOF one takes a
    // minus sign) or the scale box.
    bool RateAccepts(int32_t code) const;
    static bool ScaleAccepts(int32_t code);
    void chkExportAnimationInformation_Click();
    void txtFPS_LostFocus();
    void txtScaleFactor_LostFocus();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    void reject() override;

private:
    void LoadSettings();
    void LoadList();
    void SaveSettings();
    std::string Caption() const;

    Kind kind_;
    dao::Database* db_;
    bool& recordCancel_;
    std::function<void()> sceneChanged_;
};

class frmNOFExportOptions : public frmGameExportOptions {
public:
    frmNOFExportOptions(dao::Database* db, bool& recordCancel, std::function<void()> sceneChanged,
                        QWidget* owner = nullptr)
        : frmGameExportOptions(Kind::NOF, db, recordCancel, std::move(sceneChanged), owner) {}
};

class frmMD2ExportOptions : public frmGameExportOptions {
public:
    frmMD2ExportOptions(dao::Database* db, bool& recordCancel, std::function<void()> sceneChanged,
                        QWidget* owner = nullptr)
        : frmGameExportOptions(Kind::MD2, db, recordCancel, std::move(sceneChanged), owner) {}
};

// The stored animation list: twenty 16-character name fields and twenty
// starts (missing starts read as 0).
struct AnimationList {
    std::string dataString;
    std::vector<int32_t> starts;
    // Slot k's name, trimmed and in lower case.
    std::string Name(int32_t k) const;
    int32_t Start(int32_t k) const;
};
AnimationList ReadAnimationList(dao::Database& db, const std::string& key);

}  // namespace formats
