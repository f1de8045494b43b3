// The "Crease Operation" dialog: a preview of the object in a viewport of
// its own, creased again at every step of the angle slider; OK creases the
// real mesh with the slider's angle.
#pragma once

#include <plugsmoothing/CreaseCore.h>

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraViewport/ViewportWidget.h>

#include <QDialog>
#include <QPushButton>
#include <QSlider>

namespace crease {

inline constexpr const char* kSection = "Crease";

class frmMain : public QDialog {
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    com::Ref<meshedit::Mesh> rmmbSourceMeshBuilder;
    com::Ref<ZintraSG::ZintraGroup2> rmfSourceFrame;
    bool blnOKClicked = false;
    float sngCreaseAngle = kDefaultAngle;
    int32_t lngVersion = 200;

    void SetActiveSelection(const std::vector<int32_t>& faces,
                            const std::vector<int32_t>& vertices);
    // Loads the preview, places the window and runs the dialog modally.
    void Show();

    // The preview copy while the dialog is open.
    const com::Ref<meshedit::Mesh>& PreviewMesh() const { return rmmbPreviewMeshBuilder; }

    ZintraViewport::ViewportWidget* plexvObjectPreview;
    QSlider* sldCreaseThreshold;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void done(int result) override;

private:
    void BuildPreviewScene();
    void FitPreviewObject();
    // Creases mesh with the slider's angle and renders; the angle, and
    // whether the crease went through.
    float ApplySliderCrease(meshedit::Mesh& mesh, bool* creased = nullptr);
    void OK();
    void Release();

    com::Ref<meshedit::SceneGraph> sgPreview;
    com::Ref<meshedit::SceneGraph> sgCrease;
    com::Ref<ZintraSG::ZintraGroup2> rmfPreviewFrame;
    com::Ref<meshedit::Mesh> rmmbPreviewMeshBuilder;
    Lists lists_;
};

}  // namespace crease
