// "Skeletal Bone Range": the modal dialog in which the user sets the region
// of a skin that one bone moves, over a live preview of the skin around the
// bone. It only holds values and shows the preview: the caller copies them
// into the bone after OK.
#pragma once

#include <ZintraEditport/EditportHost.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <com/Ref.h>

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

namespace scene {
class clsSceneDataBase;
}
namespace ZintraEditport {
class Editport;
class EditportWidget;
}  // namespace ZintraEditport

namespace skeletons {

class frmSkeletal : public QDialog, public ZintraEditport::PreviewHost {
    Q_OBJECT
public:
    // The scene makes the bone's shapes; the bone's group and the scene's
    // root give the preview the bone's orientation.
    frmSkeletal(scene::clsSceneDataBase& scene, com::Ref<ZintraSG::ZintraGroup2> boneFrame,
                QWidget* owner = nullptr);
    ~frmSkeletal() override;

    // ---- in and out; they keep their values after the window is gone ----
    // The skin in the bone group's coordinates; the preview shows a copy.
    com::Ref<ZintraSG::ZintraObject2> rmmbSourceMeshBuilder;
    bool blnOKClicked = false;
    int32_t lngBoneType = 0;
    float sngBoneLength = 0;
    float sngBoneExtent = 0, sngBoneExtentIrregular = 0, sngBoneWeight = 0;
    float sngBoneOffsetX = 0, sngBoneOffsetY = 0, sngBoneOffsetZ = 0;
    float sngBoneIrregularOffsetX = 0, sngBoneIrregularOffsetY = 0, sngBoneIrregularOffsetZ = 0;
    // A range of 0 stores a quarter of the bone's length: set the length
    // first.
    float sngBoneOriginRange() const { return originRange_; }
    void SetsngBoneOriginRange(float range);
    float sngBoneEndRange() const { return endRange_; }
    void SetsngBoneEndRange(float range);

    // Opens the dialog modally; the answer is blnOKClicked.
    void Show();

    std::optional<bool> Fill() override { return true; }

    // ---- the window, while it is open ----
    ZintraEditport::EditportWidget* plexeObjectPreview = nullptr;
    QLabel *lblOriginRange = nullptr, *lblEndRange = nullptr, *lblExtent = nullptr,
           *lblEffectExtentIrregular = nullptr, *lblWeight = nullptr;
    QSlider *sldOriginEffectRange = nullptr, *sldEndEffectRange = nullptr,
            *sldEffectExtent = nullptr, *sldEffectExtentIrregular = nullptr, *sldWeight = nullptr;
    QCheckBox* chkWireframe = nullptr;
    QPushButton *cmdOK = nullptr, *cmdCancel = nullptr;

    // The preview, between opening and closing.
    com::Ref<ZintraSG::ZintraGroup2> rmfPreviewBone, rmfPreviewRange, rmfPreviewIrregular;
    com::Ref<ZintraSG::ZintraObject2> rmmbPreviewSkin, rmmbPreviewRange, rmmbPreviewIrregular;
    ZintraEditport::Editport& Preview();
    // How often the preview was rendered since the dialog opened.
    int32_t RenderCount() const { return renders_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildWindow();
    void Load();
    void InitializeBonePreviewScene();
    void UpdateBoneRangePreview();
    void Render();
    void SliderChanged(QSlider* slider, bool scrolled);
    void cmdOK_Click();
    void chkWireframe_Click();
    void Release();
    bool Event(const std::function<void()>& step);

    scene::clsSceneDataBase& scene_;
    com::Ref<ZintraSG::ZintraGroup2> boneFrame_;
    com::Ref<ZintraSG::ZintraSceneGraph> sgPreview;
    float originRange_ = 0, endRange_ = 0;
    // The sphere's points at radius 0.5: it is sized from them, so that a
    // diameter of 0 does not lose its shape.
    std::vector<ZintraSG::ZGXVector> spherePoints_;
    int32_t renders_ = 0;
    bool released_ = true;
};

// A property's slider position: rounded to the nearest, ties to even, and
// brought to the nearer end of the slider's range.
int SliderPosition(double value, int minimum, int maximum);

}  // namespace skeletons
