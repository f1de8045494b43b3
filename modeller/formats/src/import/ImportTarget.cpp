#include "formats/ImportTarget.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <com/Error.h>
#include <meshedit/GeometryTrap.h>
#include <program/ApplicationSettings.h>
#include <scene/clsSceneDataBase.h>
#include <util/modGenerallyUseful.h>
#include <win/Files.h>

#include <algorithm>

namespace formats {

ZintraSG::ZGXVector GridCentre() {
    const auto& settings = program::ApplicationSettings();
    return {settings.GridOriginX + settings.GridSize / 2, settings.GridOriginY,
            settings.GridOriginZ + settings.GridSize / 2};
}

com::Ref<ZintraSG::ZintraGroup2> MakeImportGroup(ImportTarget& target) {
    auto& scene = *target.scene;
    target.group = meshedit::SharedSceneGraph().CreateGroup(scene.rmfScene());
    const auto& c = target.gridCentre;
    scene.prmfAddDBFrame(target.tree, target.group, scene.rmfScene(), c.x, c.Y, c.Z, "Group", 0);
    return target.group;
}

void AddCentredObject(ImportTarget& target, const com::Ref<ZintraSG::ZintraObject2>& mesh,
                      const std::string& name) {
    auto& scene = *target.scene;
    if (mesh->GetFaceCount() > 1) mesh->CreaseApproximate();
    ZintraSG::ZGXBox box{};
    mesh->GetBox(box);
    const ZintraSG::ZGXVector c{(box.Min.x + box.Max.x) / 2, (box.Min.Y + box.Max.Y) / 2,
                                (box.Min.Z + box.Max.Z) / 2};
    mesh->Translate(-c.x, -c.Y, -c.Z);

    scene::clsSceneDataBase::Placement placement;
    placement.position = target.gridCentre;
    // The group goes back to where the mesh stood in the file.
    placement.shift = c;
    scene::clsSceneDataBase::MeshSource source;
    source.kind = 8;  // imported from a file
    source.file = target.sourceFile;
    scene.AddImportedGroup(target.tree, target.group, 0, mesh, placement, name, source, false);
    ++target.added;
}

com::Ref<ZintraSG::ZintraTexture2> FindTexture(ImportTarget& target, const std::string& name) {
    if (name.empty()) return nullptr;
    modGenerallyUseful::AddTextureSearchPath(meshedit::SharedSceneGraph(), target.sourceFile);
    std::string file = win::JoinPath(win::FolderOf(target.sourceFile), name);
    // A picture named with its subfolder that is not there, in any letters,
    // may still lie beside the file, where the name alone was once looked for.
    const auto there = [](const std::string& path) {
        return win::FileExists(path) ||
               !win::ListFiles(win::FolderOf(path), win::FileNameOf(path)).empty();
    };
    if (name.find('/') != std::string::npos && !there(file))
        file = win::JoinPath(win::FolderOf(target.sourceFile), name.substr(name.rfind('/') + 1));
    std::string upper = win::ExtensionOf(name);
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    const std::string alpha = upper == "TGA" || upper == "PNG" ? file : std::string();
    try {
        return target.scene->GetTexture(file, "", 0, "", alpha);
    } catch (const com::Error&) {
        return nullptr;  // the faces go without it
    }
}

}  // namespace formats
