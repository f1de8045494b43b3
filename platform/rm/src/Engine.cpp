#include "rm/Engine.h"

namespace rm {

com::Ref<Frame> Engine::CreateFrame(Frame* parent) {
    auto f = com::New<Frame>();
    if (parent) parent->AddChild(f.Get());
    return f;
}

com::Ref<MeshBuilder> Engine::CreateMeshBuilder() {
    return com::New<MeshBuilder>();
}

com::Ref<Material> Engine::CreateMaterial(float power) {
    return com::New<Material>(power);
}

com::Ref<Light> Engine::CreateLight(LightType type, Color color) {
    return com::New<Light>(type, color);
}

com::Ref<Light> Engine::CreateLightRGB(LightType type, float r, float g, float b) {
    return com::New<Light>(type, CreateColorRGB(r, g, b));
}

com::Ref<Wrap> Engine::CreateWrap(WrapType type, Frame* ref, const Vector& origin,
                                  const Vector& direction, const Vector& up, float ou, float ov,
                                  float su, float sv) {
    return com::New<Wrap>(type, ref, origin, direction, up, ou, ov, su, sv);
}

com::Ref<Shadow> Engine::CreateShadow(MeshBuilder* mesh, Light* light, const Vector& planePoint,
                                      const Vector& planeNormal) {
    return com::New<Shadow>(mesh, light, planePoint, planeNormal);
}

com::Ref<Animation> Engine::CreateAnimation() {
    return com::New<Animation>();
}

com::Ref<AnimationSet> Engine::CreateAnimationSet() {
    return com::New<AnimationSet>();
}

com::Ref<Texture> Engine::CreateTexture(const QImage& image) {
    return com::New<Texture>(image);
}

com::Ref<Texture> Engine::LoadTexture(const std::string& fileName) const {
    return Texture::Load(fileName, searchPaths_);
}

void Engine::AddSearchPath(const std::string& path) {
    searchPaths_.push_back(path);
}

std::vector<DeviceInfo> Engine::EnumerateDevices() {
    return {{"RGB", "Software renderer"}, {"HAL", "Software renderer"}};
}

}  // namespace rm
