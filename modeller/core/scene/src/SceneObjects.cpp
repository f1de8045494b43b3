#include "scene/SceneObjects.h"

#include "scene/ObjectScript.h"
#include "scene/clsSceneDataBase.h"

#include "SceneInternal.h"

#include <com/ClassRegistry.h>
#include <com/Variant.h>
#include <document/modDataBase.h>
#include <script/ScriptControl.h>
#include <util/ErrorTrap.h>
#include <win/Prompt.h>

#include <algorithm>

namespace scene {

ScriptText SplitScript(const std::string& text) {
    std::string language = modScripting::GetScriptLanguage(text);
    if (language.empty()) return {};
    return {language, modScripting::GetScriptBody(text)};
}

com::Ref<com::Object> LoadScriptEngine(const std::string& text) {
    ScriptText script = SplitScript(text);
    if (script.language.empty()) return nullptr;
    try {
        com::Ref<com::Object> object = com::ClassRegistry::Instance().Create("ScriptControl");
        auto engine = com::As<script::ScriptControl>(object);
        if (!engine) return nullptr;
        engine->SetLanguage(script.language);
        engine->AddCode(script.body);
        return object;
    } catch (const com::Error&) {
        return nullptr;
    }
}

int32_t clsSceneDataBase::AnimationKeyFrames() {
    if (!dbsScene_) return 0;
    return util::Trapped(kSceneSource, [&] {
        auto rs = dbsScene_->OpenRecordset("SELECT AnimationKeyFrames FROM Properties");
        int32_t count = 0;
        if (!rs->Eof() && !rs->Collect("AnimationKeyFrames").IsNull())
            count = rs->Collect("AnimationKeyFrames").AsLong();
        rs->Close();
        return count;
    });
}

std::vector<int32_t> clsSceneDataBase::RowIdsOfGroup(const std::string& table, int32_t frameId) {
    if (table != "Mesh" && table != "Skeletal")
        com::Raise(kInvalidCall, kSceneSource, "No rows of " + table + " belong to groups.");
    auto rs = dbsScene_->OpenRecordset("SELECT ID FROM " + table + " WHERE FrameID = ?",
                                       {dao::Value(frameId)});
    std::vector<int32_t> ids;
    for (; !rs->Eof(); rs->MoveNext()) ids.push_back(rs->Collect("ID").AsLong());
    rs->Close();
    return ids;
}

com::Ref<clsSceneDataBase::Mesh> clsSceneDataBase::MeshBuilder(const std::string& key) {
    return colMeshBuilders_->Item(key)->rmmbMeshBuilder;
}

com::Ref<clsSceneDataBase::Mesh> clsSceneDataBase::SkeletalMesh(const std::string& key) {
    return colSkeletal_->ItemOrRaise(key)->rmmbMeshBuilder;
}

com::Ref<clsSceneDataBase::Group> clsSceneDataBase::Frame(const std::string& key) {
    return colFrames_->Item(key)->rmfFrame;
}

com::Ref<clsFrame> clsFrameCollection::Add(const com::Ref<ZintraSG::ZintraGroup2>& group,
                                           const std::string& key) {
    auto frame = com::New<clsFrame>();
    frame->rmfFrame = group;
    return KeyedCollection::Add(key, frame);
}

com::Ref<clsLight> clsLightCollection::Add(const com::Ref<ZintraSG::ZintraLight2>& light,
                                           const com::Ref<ZintraSG::ZintraObject2>& mesh,
                                           const std::string& key) {
    auto item = com::New<clsLight>(owner_ ? owner_->AnimationKeyFrames() : 0, owner_);
    item->rmlLight = light;
    item->rmmbMeshBuilder = mesh;
    return KeyedCollection::Add(key, item);
}

com::Ref<clsCamera> clsCameraCollection::Add(const com::Ref<ZintraSG::ZintraObject2>& mesh,
                                             const std::string& key) {
    auto item = com::New<clsCamera>(owner_ ? owner_->AnimationKeyFrames() : 0, owner_);
    item->rmmbMeshBuilder = mesh;
    return KeyedCollection::Add(key, item);
}

com::Ref<clsAnimation> clsAnimationCollection::Add(
    const com::Ref<ZintraSG::ZintraAnimation>& animation, const std::string& key) {
    auto item = com::New<clsAnimation>();
    item->rmaAnimation = animation;
    return KeyedCollection::Add(key, item);
}

com::Ref<clsTexture> clsTextureCollection::Add(const com::Ref<ZintraSG::ZintraTexture2>& texture,
                                               const std::string& fileName,
                                               const std::string& overlayFileName,
                                               int32_t overlayTransparency,
                                               const std::string& bumpMapFileName,
                                               const std::string& alphaMapFileName,
                                               const std::string& key) {
    auto item = com::New<clsTexture>();
    item->rmtTexture = texture;
    item->strTexture = fileName;
    item->strTextureOverlay = overlayFileName;
    item->lngOverlayTransparency = overlayTransparency;
    item->strTextureBumpMap = bumpMapFileName;
    item->strTextureAlpha = alphaMapFileName;
    try {
        return KeyedCollection::Add(key, item);
    } catch (const com::Error& e) {
        com::ReRaise(e, Source());
    }
}

}  // namespace scene
