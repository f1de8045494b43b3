// ZintraGroup2::Load: a .x file's frame hierarchy rebuilt as groups.

#include "SGTrap.h"
#include "ZintraGroup2.h"
#include "ZintraSceneGraph.h"
#include "meshobject/ZintraObject2.h"

#include <rm/XFile.h>

namespace ZintraSG {

namespace {

[[noreturn]] void RaiseFormatInvalid() {
    com::Raise(kFileFormatInvalid, kSource, kFileFormatInvalidText);
}

}  // namespace

void ZintraGroup2::Load(const std::string& FileName) {
    Trap([&] {
        if (!sceneGraph_) com::Raise(com::err::ObjectVariableNotSet, kSource);
        com::Ref<ZintraSceneGraph> sceneGraph = sceneGraph_;
        const auto& searchPaths = sceneGraph->Engine().GetSearchPaths();

        // The split works in memory: no temporary mesh files.
        rm::xfile::Split split;
        if (com::ResumeNext([&] { split = rm::xfile::SplitFile(FileName, searchPaths); }))
            RaiseFormatInvalid();

        if (split.meshes.empty()) {
            // No meshes in a hierarchy: the file must at least read as one
            // mesh; either way this group gains nothing.
            auto probe = sceneGraph->CreateObject();
            if (com::ResumeNext([&] { probe->Load(FileName); })) RaiseFormatInvalid();
            return;
        }

        const auto& frames = split.frames;
        std::vector<com::Ref<ZintraGroup2>> groups(frames.size());
        groups[0] = sceneGraph->CreateGroup(com::Ref<ZintraGroup2>(this));
        for (size_t i = 1; i < frames.size(); ++i) {
            int32_t p = frames[i].parent;
            if (p < 0 || size_t(p) >= i) RaiseFormatInvalid();
            groups[i] = sceneGraph->CreateGroup(groups[size_t(p)]);
            // The file's own placement of the frame, relative to its parent.
            const auto& f = frames[i];
            groups[i]->SetPosition(groups[size_t(p)], f.position.x, f.position.y, f.position.z);
            groups[i]->SetOrientation(groups[size_t(p)], f.direction.x, f.direction.y,
                                      f.direction.z, f.up.x, f.up.y, f.up.z);
        }
        for (const auto& mesh : split.meshes) {
            if (mesh.frame < 0 || size_t(mesh.frame) >= groups.size()) RaiseFormatInvalid();
            auto object = sceneGraph->CreateObject();
            object->LoadMesh(*mesh.mesh);
            groups[size_t(mesh.frame)]->AddObject(object);
        }
    });
}

}  // namespace ZintraSG
