// ZintraGroup2::Load: a .x file's frame hierarchy rebuilt as groups.

#include "ZintraSG/SGTrap.h"
#include "ZintraSG/ZintraGroup2.h"
#include "ZintraSG/ZintraObject2.h"
#include "ZintraSG/ZintraSceneGraph.h"

#include <rm/Frame.h>
#include <rm/XFile.h>

#include <optional>

namespace ZintraSG {

namespace {

// The reader's reason follows the message, so that a user can learn why.
[[noreturn]] void RaiseFormatInvalid(const std::optional<com::Error>& why = std::nullopt) {
    std::string text = kFileFormatInvalidText;
    if (why && !why->Description().empty()) text += " " + why->Description();
    com::Raise(kFileFormatInvalid, kSource, text);
}

}  // namespace

void ZintraGroup2::Load(const std::string& FileName) {
    Trap([&] {
        if (!sceneGraph_) com::Raise(com::err::ObjectVariableNotSet, kSource);
        com::Ref<ZintraSceneGraph> sceneGraph = sceneGraph_;
        const auto& searchPaths = sceneGraph->Engine().GetSearchPaths();

        // The split works in memory: no temporary mesh files.
        rm::xfile::Split split;
        if (auto e = com::ResumeNext([&] { split = rm::xfile::SplitFile(FileName, searchPaths); }))
            RaiseFormatInvalid(e);

        if (split.meshes.empty()) {
            // No meshes in a hierarchy: the file must at least read as one
            // mesh; either way this group gains nothing.
            auto probe = sceneGraph->CreateObject();
            if (auto e = com::ResumeNext([&] { probe->Load(FileName); })) RaiseFormatInvalid(e);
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
            // Position and orientation drop the scale: a model exported at
            // another size keeps the size the file gives.
            if (f.scale.x != 1 || f.scale.y != 1 || f.scale.z != 1)
                groups[i]->RMFrame()->AddScale(rm::CombineType::Before, f.scale.x, f.scale.y,
                                               f.scale.z);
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
