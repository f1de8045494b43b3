// The "Component Properties" dialog: one item of the scene (a group, an
// object, a bone, the animation camera or a light) with a live preview of it,
// its placement, joint limits, object attributes and light values. Modal and
// built afresh for every showing; the request that opens it hands over the
// item and the values it fills itself through an ObjectPropertiesDialog and
// reads them back after OK.
#pragma once

#include "properties/BoxRules.h"
#include "properties/PropertiesHost.h"

#include <ZintraSG/ZintraLight2.h>
#include <ZintraViewport/ViewportWidget.h>
#include <editviews/ObjectPropertiesDialog.h>

#include <QDialog>

#include <array>
#include <map>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;

class frmObjectProperties : public QDialog {
    Q_OBJECT
public:
    using Group = ZintraSG::ZintraGroup2;
    using Mesh = ZintraSG::ZintraObject2;

    // `results` holds the item and the request's values; OK writes the
    // controls it names back into it.
    frmObjectProperties(properties::PropertiesHost& host,
                        editviews::ObjectPropertiesDialog& results, QWidget* owner = nullptr);
    ~frmObjectProperties() override;

    // Loads (place, fill, preview), takes the request's values, runs the
    // dialog modally; true when it was closed with OK.
    bool Show();
    bool blnObjectPropertiesOK() const { return accepted_; }
    // The load and the request's values without the modal run.
    void Load();

    // ---- what other parts of the dialog share ----
    void ArrangeForItem();
    void LoadItemValues();
    void CreatePreviewScene();
    void UpdatePreview();
    void ValidateJointLimits();
    void UpdateSmoothingControls();
    void UpdateMirroringControls();
    void RefreshPreviewMesh();

    // ---- events ----
    // Ctrl+C, Ctrl+V and Ctrl+X on the focused box; true when handled.
    bool Form_KeyDown(int keyCode, int shift);
    void chkWireframe_Click();
    void chkFocalBlur_Click();
    void cboIKJoint_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    // 0 smoothing, 1 mirroring, 2 creasing.
    void cmdCommit_Click(int which);
    void Slider_MouseUp(QSlider* slider);
    void cboCondition_Click();
    void cboMirror_Click();
    void picVBColor_Click();
    // A box's leave rule and its arrows, with what follows them.
    void Box_LostFocus(QLineEdit* box);
    void Arrow_Click(QLineEdit* box, bool up);

    // lngVBColor: stores the colour and paints the swatch.
    void SetVBColor(int32_t color);
    int32_t lngVBColor() const { return lngVBColor_; }
    void SetLightColor(ZintraSG::ZintraLight2& light, int32_t color);
    int32_t GetLightColor(ZintraSG::ZintraLight2& light);

    // The item's kind: application data modulo 100, 10 for a plain group.
    int32_t ItemKind() const;
    // A control's place in twips as the layout set it.
    QRect Twips(const QWidget* control) const;

    // ---- controls ----
    ZintraViewport::ViewportWidget* plexvObject = nullptr;
    QCheckBox *chkWireframe = nullptr, *chkFocalBlur = nullptr, *chkShowShadow = nullptr,
              *chkCastShadow = nullptr;
    QPushButton *cmdOK = nullptr, *cmdCancel = nullptr, *cmdCommitSmoothing = nullptr,
                *cmdCommitMirroring = nullptr, *cmdCommitCreasing = nullptr;
    QGroupBox *fraIK = nullptr, *fraCamera = nullptr, *fraAttributes = nullptr,
              *fraLightSpot = nullptr, *fraLightGeneral = nullptr, *fraVelocity = nullptr,
              *fraPosition = nullptr, *fraOrientation = nullptr;
    QGroupBox *fraCameraRaytrace = nullptr, *fraObjectRayTrace = nullptr, *fraMirror = nullptr,
              *fraSmoothing = nullptr;
    QComboBox *cboIKJoint = nullptr, *cboAttenuationType = nullptr, *cboMirror = nullptr,
              *cboCondition = nullptr;
    QLabel *lblFacesAmount = nullptr, *lblPointsAmount = nullptr, *lblDimensionsAmount = nullptr,
           *lblSourceLine1 = nullptr, *lblSourceLine2 = nullptr, *lblAngle = nullptr,
           *lblTension = nullptr, *lblSmoothingLevel = nullptr, *lblAttenuationType = nullptr;
    QSlider *sldSmoothingLevel = nullptr, *sldSmoothingTension = nullptr,
            *sldCreasingFactor = nullptr, *sldIndexofRefraction = nullptr,
            *sldFocalAperture = nullptr, *sldFocalPoint = nullptr, *sldFocalQuality = nullptr;
    QToolButton* picVBColor = nullptr;
    std::array<QLineEdit*, 3> txtPosition{}, txtOrientation{};
    // Min X, max X, min Y, max Y, min Z, max Z.
    std::array<QLineEdit*, 6> txtIKJoint{};
    QLineEdit *txtRotationTheta = nullptr, *txtAttenuationFactor = nullptr,
              *txtSpotlightRange = nullptr, *txtSpotlightUmbra = nullptr,
              *txtSpotlightPenumbra = nullptr, *txtFieldofView = nullptr, *txtAngle = nullptr;
    // The arrows beside a box: [0] up, [1] down.
    std::array<QToolButton*, 2> Arrows(const QLineEdit* box) const;

    // ---- the preview ----
    com::Ref<Group> rmfPreviewRoot, rmfPreviewObject, rmfPreviewAxes;
    com::Ref<Mesh> rmmbPreviewObject, rmmbPreviewParent, rmmbRangeArcX, rmmbRangeArcY,
        rmmbRangeArcZ;
    // The preview's size (the object's largest extent, at least 0.6; 0
    // without an object).
    float PreviewSize() const { return previewSize_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;
    // The direction and up the orientation boxes give, those left as the
    // fill wrote them at the frame's exact angles when asked. OK checks the
    // pair before it applies anything.
    virtual std::pair<ZintraSG::ZGXVector, ZintraSG::ZGXVector> EnteredOrientation(
        bool exactWhereUnchanged);

private:
    struct BoxInfo {
        properties::Box kind;
        std::array<QToolButton*, 2> arrows{};
    };
    void BuildControls();
    QLineEdit* NumberBox(QWidget* parent, const char* name, properties::Box kind, int left, int top,
                         int width, const char* tip = nullptr);
    void Place(QWidget* control, int left, int top, int width, int height);
    void Trapped(const std::function<void()>& step);
    void LayOut();
    void TakeRequestValues();
    void GiveResults();
    // What leaving the box leaves in it; none (the box back at its last
    // value, and a box saying why) when the text is not a number.
    std::optional<std::string> LeftText(QLineEdit* box);
    float BoxValue(const QLineEdit* box) const;
    bool Changed(const QLineEdit* box) const;
    com::Ref<ZintraSG::ZintraLight2> OnlyLight();
    void Release();

    properties::PropertiesHost& host_;
    editviews::ObjectPropertiesDialog& results_;
    std::map<const QWidget*, QRect> twips_;
    std::map<const QLineEdit*, BoxInfo> boxes_;
    // The frame's values as the fill read them, and the texts it wrote.
    ZintraSG::ZGXVector filledPosition_{}, filledAngles_{};
    std::map<const QLineEdit*, std::string> filledTexts_;
    // Each box's last accepted text.
    std::map<const QLineEdit*, std::string> keptTexts_;
    int32_t lngVBColor_ = 0;
    float previewSize_ = 0;
    bool loaded_ = false;
    bool accepted_ = false;  // OK was clicked
};
