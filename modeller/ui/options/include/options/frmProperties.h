// The scene properties dialog: the open document's Properties row (texture
// quality, fog, background, raytracing particles, radiosity level). Modal;
// built afresh for every showing. The row is held in editing while the
// dialog is open and written only by OK.
#pragma once

#include <dao/Dao.h>

#include <QDialog>
#include <QPoint>

#include <array>
#include <cstdint>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QTabBar;
class QToolButton;

namespace options {

// What the dialog asks of the main window.
class PropertiesHost {
public:
    virtual ~PropertiesHost() = default;
    // The open scene document.
    virtual dao::Database& dbsScene() = 0;
    virtual std::string strSceneFileName() = 0;
    // The name the main window shows ("New Scene" for a scene with no file).
    virtual std::string strSceneName() = 0;
    virtual void MarkSceneChanged() = 0;
    // The edit views reload the stored row and render.
    virtual void UpdateScene() = 0;
    // Pixels, screen: the main window's left edge and the tabs panel's top.
    virtual QPoint DefaultPosition() = 0;
    virtual int32_t CompatibilityMode() = 0;
};

}  // namespace options

class frmProperties : public QDialog {
    Q_OBJECT
public:
    // Raises when the document has no Properties row.
    explicit frmProperties(options::PropertiesHost& host, QWidget* owner = nullptr);
    ~frmProperties() override;

    // ---- events ----
    void Form_KeyDown(int keyCode, int shift);
    void tbsOptions_Click();
    void cmdOK_Click();
    void cmdDefault_Click();
    void cmdSelectImage_Click();
    void cmdResetImage_Click();
    // Which: 0 background, 1 fog, 2 particles.
    void picColor_Click(int which);

    // ---- state and controls ----
    int32_t lngFogColor = 0, lngBackgroundColor = 0, lngParticleColor = 0;
    std::string strBackgroundImage;
    QTabBar* tbsOptions = nullptr;
    std::array<QWidget*, 2> picOptions{};
    QComboBox *cboTextureQuality = nullptr, *cboFogMode = nullptr;
    QLineEdit *txtFogLinearStart = nullptr, *txtFogLinearMaximum = nullptr,
              *txtFogExponentialDensity = nullptr;
    QSlider *sldScatterFrequency = nullptr, *sldRadiosityLevel = nullptr;
    QToolButton *picVBBackGroundColor = nullptr, *picVBFogColor = nullptr,
                *picVBParticleColor = nullptr;
    QLabel* imgImage = nullptr;
    QToolButton *cmdSelectImage = nullptr, *cmdResetImage = nullptr;
    // The arrows beside a box: [0] up, [1] down.
    std::array<QToolButton*, 2> Arrows(QLineEdit* box) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void BuildControls();
    void LoadProperties();
    void Paint(QToolButton* box, int32_t color);
    void ShowImage();
    // The leave check of one box.
    void CheckBox(QLineEdit* box);

    options::PropertiesHost& host_;
    com::Ref<dao::Recordset> rsProperties_;
    std::array<std::array<QToolButton*, 2>, 3> arrows_{};
};
