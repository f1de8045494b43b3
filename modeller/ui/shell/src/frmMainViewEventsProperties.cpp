// The main window's answers to the edit views' properties request and shadow
// target pick, and the shadow plane it gives the scene.
#include "frmMainViewEvents.h"

#include <documents/modMainDocument.h>

void frmMain::ViewEvents::UseSoftwareDevice() {
    window_.UseSoftwareDevice();
}

void frmMain::ViewEvents::RestoreViewDevices() {
    window_.RestoreViewDevices();
}

void frmMain::ViewEvents::SaveShadowTarget(const ZintraSG::ZGXVector& point,
                                           const ZintraSG::ZGXVector& normal) {
    auto& p = documents::modMain::SceneProperties();
    p.ShadowTargetPointX = point.x;
    p.ShadowTargetPointY = point.Y;
    p.ShadowTargetPointZ = point.Z;
    p.ShadowTargetNormalX = normal.x;
    p.ShadowTargetNormalY = normal.Y;
    p.ShadowTargetNormalZ = normal.Z;
    window_.Documents().SaveSceneProperties();
}
