// The program's scene-graph root and the wrappers the animation scripts
// receive.
#include "shell/frmMain.h"

#include <Zintra6/ZintraGroup.h>
#include <Zintra6/ZintraLight.h>
#include <Zintra6/ZintraObject.h>

ZintraSG::ZintraSceneGraph& frmMain::SceneGraph() {
    if (!sceneGraph_) sceneGraph_ = com::New<ZintraSG::ZintraSceneGraph>();
    return *sceneGraph_;
}

com::Ref<com::Object> frmMain::ObjectWrapper(const com::Ref<ZintraSG::ZintraObject2>& mesh) {
    auto object = com::New<Zintra6::ZintraObject>();
    object->SetInternalObject(mesh);
    return object;
}

com::Ref<com::Object> frmMain::GroupWrapper(const com::Ref<ZintraSG::ZintraGroup2>& frame) {
    return Zintra6::WrapGroup(frame);
}

com::Ref<com::Object> frmMain::LightWrapper(const com::Ref<ZintraSG::ZintraLight2>& light) {
    return Zintra6::WrapLight(light);
}

com::Ref<com::Object> frmMain::CameraWrapper() {
    return com::New<Zintra6::ZintraCamera>();
}
