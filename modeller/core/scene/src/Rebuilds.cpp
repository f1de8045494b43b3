// Rebuilding what the views play and show from the live state: a group's
// animations after its key rows changed, and the objects' shadow frames.
#include "scene/RecordKeys.h"
#include "scene/clsSceneDataBase.h"

#include "SceneInternal.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <ZintraSG/ZintraWrap2.h>
#include <meshedit/GeometryTrap.h>
#include <util/ErrorTrap.h>

namespace scene {

namespace {

void RebuildGroupAnimations(clsSceneDataBase& scene, int32_t frameID, const KeyRowList& rows) {
    clsAnimationCollection& animations = scene.colAnimations();
    for (int32_t type : {0, 2}) {
        com::Ref<ZintraSG::ZintraAnimation> animation;
        if (auto entry = animations.Find(KeyOf(frameID * 100 + type)))
            animation = entry->rmaAnimation;
        // Every key goes, whatever its time and however many share one.
        if (animation)
            while (!animation->Keys().empty()) animation->DeleteKey(animation->Keys().back().time);

        for (const auto& row : rows) {
            if (row.type != type) continue;
            if (!animation) {
                animation = meshedit::SharedSceneGraph().CreateAnimation();
                animation->SetAppData(type == 0 ? 70 : 72);
                animation->SetGroup(scene.colFrames().Item(FrameKey(frameID))->rmfFrame);
                animations.Add(animation, KeyOf(frameID * 100 + type));
            }
            // Unlike a load, a sub-path key is doubled at the first row too.
            internal::AddRowKey(*animation, row, row.subPath);
        }
    }
}

}  // namespace

void clsSceneDataBase::ReloadGroupAnimation(int32_t frameID) {
    util::Trapped(kSceneSource, [&] {
        RebuildGroupAnimations(*this, frameID, internal::ReadLiveKeys(*dbsScene_, frameID));
    });
}

void ReloadGroupAnimation(clsSceneDataBase& scene, int32_t frameID, const KeyRowList& rows) {
    util::Trapped(kSceneSource, [&] { RebuildGroupAnimations(scene, frameID, rows); });
}

void clsSceneDataBase::RebuildShadows(HierarchyTree* /*tree*/) {
    util::Trapped(kSceneSource, [&] {
        if (!rmfScene_) return;
        auto& sceneGraph = meshedit::SharedSceneGraph();
        SceneHost& host = Host();
        bool shadowsOn = Settings().RenderShadow;
        com::Ref<Mesh> active = host.ActiveMeshBuilder();
        const ShadowTarget& target = ShadowPlane();
        for (const auto& [key, item] : *colMeshBuilders_) {
            com::Ref<Group> group;
            if (item->rmfShadowFrame) {
                group = item->rmfShadowFrame->GetParent();
                if (group) group->DeleteChild(item->rmfShadowFrame);
                item->rmfShadowFrame = nullptr;
            }
            if (item->lngShadowStatus != 1 || !shadowsOn || item->rmmbMeshBuilder == active)
                continue;
            // The object's group through its frame ID: the tree is not there
            // headless or in a second instance.
            if (!group) group = colFrames_->Item(FrameKey(item->lngFrameID))->rmfFrame;
            com::Ref<Group> shadowFrame = sceneGraph.CreateGroup(group);
            item->rmfShadowFrame = shadowFrame;
            for (const auto& [lightKey, light] : *colLights_) {
                if (light->lngShadowStatus != 1) continue;
                shadowFrame->AddShadow(sceneGraph.CreateShadow(
                    item->rmmbMeshBuilder, light->rmlLight, target.ShadowTargetPointX,
                    target.ShadowTargetPointY, target.ShadowTargetPointZ,
                    target.ShadowTargetNormalX, target.ShadowTargetNormalY,
                    target.ShadowTargetNormalZ));
            }
        }
    });
}

}  // namespace scene
