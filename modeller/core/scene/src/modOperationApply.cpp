/*
 * Runs a modelling plug-in on a mesh and undoes its work if it fails. ApplyOperation fills the
 * arguments with the object's movement path and the scene's textures, takes a backup, calls
 * Modify, and then empties those lists again. A failure shows as a null args.Object, not as a
 * false result. RunPanelOperation takes another way: it finds an operation by name among the
 * palette tags and has the layers run it.
 */
#include "scene/modOperationApply.h"

#include "MeshBackup.h"
#include "scene/LayerHost.h"
#include "scene/clsSceneDataBase.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <com/ProcessState.h>
#include <meshedit/GeometryTrap.h>
#include <util/ErrorTrap.h>

namespace modOperationApply {

namespace {

constexpr const char* kSource = "modOperationApply";

// Fills four parallel lists, one entry per key. While the clock stands still the path is a single
// point: the group's current position at args.Time.
void BuildPath(scene::clsSceneDataBase& scene, ZintraOperation6::ModifyArgs& args) {
    args.ObjectFrameAnimationTime.clear();
    args.ObjectFrameAnimationPositionX.clear();
    args.ObjectFrameAnimationPositionY.clear();
    args.ObjectFrameAnimationPositionZ.clear();
    args.ObjectFrameAnimationClosed = false;
    if (!args.ObjectFrame) return;
    if (!scene.ClockValues().playing) {
        ZintraSG::ZGXVector position;
        args.ObjectFrame->GetPosition(args.ObjectFrame->GetParent(), position);
        args.ObjectFrameAnimationTime = {args.Time};
        args.ObjectFrameAnimationPositionX = {position.x};
        args.ObjectFrameAnimationPositionY = {position.Y};
        args.ObjectFrameAnimationPositionZ = {position.Z};
        return;
    }
    // While the animation plays: the group's stored position keys.
    const int32_t frameID = args.ObjectFrame->GetAppData() / 100;
    auto& db = *scene.dbsScene();
    auto keys = db.OpenRecordset(
        "SELECT * FROM FrameAnimationKey WHERE SequenceName IS NULL AND FrameID = ? AND Type = 0 "
        "ORDER BY Time, ID",
        {dao::Value(frameID)});
    for (; !keys->Eof(); keys->MoveNext()) {
        args.ObjectFrameAnimationTime.push_back(keys->Collect("Time").AsSingle());
        args.ObjectFrameAnimationPositionX.push_back(keys->Collect("VectorX").AsSingle());
        args.ObjectFrameAnimationPositionY.push_back(keys->Collect("VectorY").AsSingle());
        args.ObjectFrameAnimationPositionZ.push_back(keys->Collect("VectorZ").AsSingle());
    }
    keys->Close();
    auto frame =
        db.OpenRecordset("SELECT AnimationStyle FROM Frame WHERE ID = ?", {dao::Value(frameID)});
    if (!frame->Eof() && !frame->Collect("AnimationStyle").IsNull())
        args.ObjectFrameAnimationClosed = frame->Collect("AnimationStyle").AsLong() == 2;
    frame->Close();
}

void BuildTextures(scene::clsSceneDataBase& scene, ZintraOperation6::ModifyArgs& args) {
    args.TexturesAvailable.clear();
    for (const auto& [key, entry] : scene.colTextures()) {
        auto texture = entry->rmtTexture;
        if (texture) texture->SetName(std::to_string(texture->GetAppData()));
        // Null textures are listed too, which keeps the list as long as the count set below.
        args.TexturesAvailable.push_back(texture);
    }
    args.TexturesAvailableCount = scene.colTextures().Count();
}

}  // namespace

bool ApplyOperation(scene::clsSceneDataBase& scene, const std::string& operationName,
                    ZintraOperation6::ModifyArgs& args) {
    auto plugin =
        util::Trapped(kSource, [&] { return scene::Layers().Operations().Create(operationName); });
    return ApplyOperation(scene, plugin, args);
}

// Returns false for a null plug-in and true once Modify has been tried, even if it threw. The
// caller has to look at args.Object, which is null after a failure. A missing mesh raises before
// anything is changed.
bool ApplyOperation(scene::clsSceneDataBase& scene,
                    const com::Ref<ZintraOperation6::Operation>& plugin,
                    ZintraOperation6::ModifyArgs& args) {
    return util::Trapped(kSource, [&] {
        if (!plugin) return false;
        if (!args.Object) com::Raise(com::err::ObjectVariableNotSet, kSource);
        // Read before the plug-in runs and set again afterwards, on whichever mesh args.Object
        // then refers to.
        const float creasing = args.Object->CreasingFactor();
        BuildPath(scene, args);
        BuildTextures(scene, args);

        // Something to fall back on: a plug-in that fails half-way must not
        // leave a half-changed mesh behind.
        auto mesh = args.Object;
        const scene::MeshBackup before(*mesh);
        bool failed = false;
        try {
            // Lives inside the try block, so it is gone before the mesh is restored, whether
            // Modify returns or throws.
            com::KeptProcessState kept(com::LibraryOf(*plugin));
            plugin->Modify(args);
        } catch (...) {
            failed = true;
        }
        args.ObjectFrameAnimationTime.clear();
        args.ObjectFrameAnimationPositionX.clear();
        args.ObjectFrameAnimationPositionY.clear();
        args.ObjectFrameAnimationPositionZ.clear();
        args.TexturesAvailable.clear();
        args.TexturesAvailableCount = 0;
        if (failed) {
            before.Restore(*mesh);
            mesh->SetCreasingFactor(creasing);
            args.Object = nullptr;
            return true;
        }
        if (args.Object) args.Object->SetCreasingFactor(creasing);
        return true;
    });
}

void RunPanelOperation(const std::string& operationName) {
    util::Trapped(kSource, [&] {
        auto& layers = scene::Layers();
        const auto tags = layers.PaletteTags();
        for (size_t i = 0; i < tags.size(); ++i) {
            // The first character of a tag is not part of the name: "xBend" matches "Bend". The
            // empty test has to come first, because substr(1) throws on an empty string.
            if (!tags[i].empty() && tags[i].substr(1) == operationName) {
                layers.RunPaletteOperation(static_cast<int32_t>(i));
                break;
            }
        }
        // Runs even when no tag matched.
        layers.RebuildAllMeshVisuals(false);
    });
}

}  // namespace modOperationApply
