#include "formats/RaytraceView.h"

#include "formats/RegisterExporters.h"
#include "formats/modRaytrace.h"

#include <ZintraEditport/Editport.h>
#include <ZintraViewport/Viewport.h>
#include <documents/modMainDocument.h>
#include <editviews/frmViewMulti.h>
#include <material_editor/frmMaterial.h>
#include <program/ApplicationSettings.h>
#include <program/ProgramState.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsCamera.h>
#include <scene/clsSceneDataBase.h>
#include <shell/frmMain.h>
#include <shell/modMain.h>
#include <util/ErrorTrap.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QTimer>

namespace formats {

void ConnectRaytrace(frmMain& window) {
    window.RaytraceHook = [&window] { RaytraceActiveView(window); };
    window.MaterialRaytraceHook = [](material_editor::frmMaterial& panel, int32_t width,
                                     int32_t height) {
        return RaytraceMaterialPreview(panel, width, height);
    };
}

QImage RaytraceMaterialPreview(material_editor::frmMaterial& panel, int32_t width, int32_t height) {
    modMain::blnRaytraceAbort = false;
    auto& viewport = panel.MaterialViewport();
    modExportPOV::Preview preview;
    preview.object = panel.rmmbMaterialMeshBuilder();
    preview.textureFile = panel.TextureFileName();
    preview.overlayFile = panel.TextureOverlayFileName();
    preview.overlayTranslucency =
        panel.txtTexture2Translucency ? panel.txtTexture2Translucency->text().toInt() : 50;
    preview.bumpMapFile = panel.TextureBumpmapFileName();
    modRaytrace::Request r;
    r.sceneFrame = viewport.Scene();
    r.cameraFrame = viewport.Camera();
    r.fieldOfView = viewport.FieldOfView();
    r.width = std::max(width, 1);
    r.height = std::max(height, 1);
    r.preview = &preview;
    r.programFolder = QCoreApplication::applicationDirPath().toStdString();
    r.textureLibraryFileName = panel.strTextureLibraryFileName();
    for (const auto* name : {&preview.textureFile, &preview.overlayFile, &preview.bumpMapFile})
        if (!name->empty()) r.textureFiles.push_back(modMain::FindTextureFile(*name));
    r.pumpEvents = [] { QCoreApplication::processEvents(); };
    const QImage picture = modRaytrace::RaytraceScene(r);
    return modMain::blnRaytraceAbort ? QImage() : picture;
}

void RaytraceActiveView(frmMain& window) {
    frmViewMulti* views = window.ViewMulti();
    scene::clsSceneDataBase* scene = window.Scene();
    if (!views || !scene) return;
    const auto& settings = program::ApplicationSettings();
    modMain::blnRaytraceAbort = false;
    ZintraEditport::Editport& view = views->plexeView(window.intActiveView());
    QWidget* widget = view.Widget();
    modRaytrace::Request r;
    r.scene = scene;
    r.tree = window.HierarchyTree();
    r.atmosphere = SceneAtmosphere();
    r.sceneFrame = scene->rmfScene();
    r.cameraFrame = view.Camera();
    r.fieldOfView = view.FieldOfView();
    if (view.UseAnimationCamera() && scene->colCameras().Count() > 0)
        r.focalBlur = scene->colCameras().Item(1)->blnRaytraceFocalBlur;
    r.width = widget ? std::max(widget->width(), 1) : 320;
    r.height = widget ? std::max(widget->height(), 1) : 240;
    r.renderer = settings.RaytraceRenderer;
    if (r.renderer != 0) r.program = settings.RenderManLocation;
    r.twoSidedFaces = settings.TwoSidedFaces;
    r.programFolder = QCoreApplication::applicationDirPath().toStdString();
    r.sceneFileName = window.strSceneFileName();
    // Textures are named by file; POV-Ray looks for them in their folders.
    for (const auto& [key, texture] : scene->colTextures())
        for (const auto* name :
             {&texture->strTexture, &texture->strTextureOverlay, &texture->strTextureBumpMap})
            if (!name->empty()) r.textureFiles.push_back(modMain::FindTextureFile(*name));
    r.enableView = [widget](bool on) {
        if (widget) widget->setEnabled(on);
    };
    r.showPicture = [&view](const QImage& picture) { view.DisplayPreRenderedImage(picture); };
    r.pumpEvents = [] { QCoreApplication::processEvents(); };
    struct Recording {
        frmMain& w;
        ~Recording() { w.blnRecording = false; }
    } recording{window};
    window.blnRecording = true;
    const QImage picture = modRaytrace::RaytraceScene(r);
    if (modMain::blnRaytraceAbort || picture.isNull()) return;
    view.DisplayPreRenderedImage(picture);
    // The window redraws its views when it stops being busy; the picture
    // stands once that is done.
    if (widget)
        QTimer::singleShot(0, widget, [&view, picture] { view.DisplayPreRenderedImage(picture); });
}

}  // namespace formats
