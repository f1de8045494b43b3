// The deform dialog of the Bend and Taper plug-ins: a preview of the
// deformed object, an orientation view whose axis cross turns the deform
// frame, and two deform views (front and side) that share one scene where
// the five control points of the curve are dragged. OK writes the deformed
// points into the caller's mesh; the caller reads the orientation and the
// control points back afterwards, also from the closed window.
#pragma once

#include <plugdeform/DeformDialog.h>
#include <plugdeform/modMain.h>

#include <ZintraEditport/EditportHost.h>
#include <ZintraEditport/EditportWidget.h>
#include <ZintraViewport/ViewportWidget.h>

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QPushButton;

namespace plugdeform {

using GroupRef = com::Ref<ZintraSG::ZintraGroup2>;
using MeshRef = com::Ref<meshedit::Mesh>;

class frmMain : public QDialog, public ZintraEditport::ToolViewHost {
public:
    // title: "Bend" or "Taper", the settings section of the window position.
    // pluginFile: the plug-in's own file; its folder and the one above hold
    // the System folder with "handle.x" and "scale.bmp".
    frmMain(std::string title, std::string pluginFile, com::Ref<meshedit::SceneGraph> plugInScene);
    ~frmMain() override;

    // ---- the caller's members ----
    MeshRef rmmbSourceMeshBuilder;
    MeshRef rmmbSourcePreviewMeshBuilder;
    int32_t DeformType = 0;
    bool blnOKClicked = false;
    int32_t lngVersion = 0;
    void SetDeformAffectedVertices(const std::vector<int32_t>& affected,
                                   const std::vector<int32_t>& previewAffected);
    // Lays the window out for DeformType, builds its scenes and views from
    // the 21 values (empty: the reset shape). Call once, after the members.
    void SetDeformControlPoints(const std::vector<float>& values);
    void GetDeformControlPoints(std::vector<float>& values) const;

    // ---- what the views ask: they render, each keeps its own selection,
    // and they load their grid pictures through the plug-in's scene graph ----
    std::optional<bool> Fill() override { return true; }
    ZintraEditport::EditSelectionState* SelectionState() override { return nullptr; }
    std::optional<ZintraEditport::TextureRef> rmtLoadTexture(const std::string& file) override;

    // ---- handlers; public so that views without the matching signal and
    // tests reach them ----
    void OrientationMouseDown();
    void OrientationChanged();
    void DeformFrameMoving(int index);
    void DeformFrameMoved(int index);
    void cmdReset_Click();
    void chkWireframe_Click();
    void cmdOK_Click();

    // ---- controls ----
    ZintraViewport::ViewportWidget* plexvObjectPreview;
    ZintraEditport::EditportWidget* plexeDeformOrientation;
    std::array<ZintraEditport::EditportWidget*, 2> plexeDeform;
    QCheckBox* chkWireframe;
    QPushButton* cmdReset;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    int32_t HelpContextID = 0;

    // ---- state shown for tests ----
    plugdeform::modMain::Controls sngControlPointX{}, sngControlPointY{}, sngControlPointZ{};
    std::vector<float> sngCurveX, sngCurveY, sngCurveZ;
    meshedit::ZGXVector udtOrientationDirection{0, 0, 1}, udtOrientationUp{0, 1, 0};
    const MeshRef& ResultObject() const { return rmmbResultObject; }
    const MeshRef& PreviewObject() const { return rmmbPreviewObject; }
    const MeshRef& DeformViewObject() const { return rmmbDeformViewObject; }
    const MeshRef& OrientationObject() const { return rmmbOrientationObject; }
    const MeshRef& CurveFront() const { return rmmbCurveFront; }
    const MeshRef& ControlPolygonFront() const { return rmmbControlPolygonFront; }
    const GroupRef& ControlPoints() const { return rmfControlPoints; }
    const GroupRef& Orientation() const { return rmfOrientation; }
    // How often the preview ran (the drag throttle's effect).
    int32_t PreviewCount() const { return previewCount_; }

protected:
    void done(int result) override;

private:
    void Load();
    void BuildPreviewScenes();
    void RebuildDeformViews();
    bool TakeHandle(int view, bool end);
    void AddControlPointHandles(const GroupRef& parent, int32_t k, float x, float y, float z);
    void OrientCopy(const MeshRef& source, const MeshRef& oriented);
    void DrawFrontCurve();
    void DrawSideCurve();
    void DrawDeformCurve(meshedit::Mesh& curve, meshedit::Mesh& polygon, bool side, float width);
    void UpdateDeformPreview();
    void Reset();
    void Release();
    ZintraEditport::Editport& Front() { return plexeDeform[0]->Core(); }
    ZintraEditport::Editport& Ori() { return plexeDeformOrientation->Core(); }
    // The first existing "System/<name>" of the plug-in's folder's parent,
    // then of the folder above; empty when neither holds it.
    std::string SystemFile(const char* name) const;
    template <class F>
    void Quiet(F&& step);

    std::string title_, pluginFile_;
    com::Ref<meshedit::SceneGraph> plugInScene_, csSceneGraph;
    GroupRef rmfControlPoints, rmfDeformViewObject, rmfOrientation, rmfPreviewObject;
    MeshRef rmmbCurveFront, rmmbControlPolygonFront, rmmbCurveSide, rmmbControlPolygonSide;
    MeshRef rmmbOrientationObject, rmmbResultObject, rmmbPreviewObject, rmmbDeformViewObject;
    MeshRef rmmbOrientation, rmmbPointHandle, rmmbEndHandle;
    MeshRef rmmbOrientedSource, rmmbOrientedPreview;
    std::vector<int32_t> lngAffectedVertices, lngPreviewAffectedVertices;
    // The millisecond count of the last preview a drag started, widened to
    // 64 bits across the 32-bit counter's wrap.
    int64_t lngLastPreviewTime = 0;
    uint32_t lastTick_ = 0;
    int64_t tickHigh_ = 0;
    bool tickSeen_ = false;
    int32_t previewCount_ = 0;
    bool loaded_ = false;
};

// Runs the dialog for one request: true on OK, with the request's points
// and control points updated.
bool RunDeformDialog(DialogRequest& request);

}  // namespace plugdeform
