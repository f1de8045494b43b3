#include "documents/SceneMeshes.h"

#include <program/ProgramState.h>
#include "documents/DocumentSession.h"
#include "documents/DocumentWindow.h"
#include "documents/VisualRebuild.h"

#include <ZintraSG/ZintraFace2.h>
#include <scene/SceneObjects.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>

namespace documents::modMain {

namespace {

constexpr const char* kHelpersSource = "modMain";

}  // namespace

void GetSceneTextures(scene::clsSceneDataBase& scene,
                      std::vector<com::Ref<ZintraSG::ZintraTexture2>>& textures) {
    util::Trapped(kHelpersSource, [&] {
        auto& collection = scene.colTextures();
        const int32_t n = collection.Count();
        if (n <= 0) return;
        textures.assign(n, nullptr);
        for (int32_t k = 0; k < n; ++k) {
            textures[k] = collection.Item(k + 1)->rmtTexture;
            // A released record keeps its place in the list, empty.
            if (textures[k]) textures[k]->SetName(std::to_string(textures[k]->GetAppData()));
        }
    });
}

void SetAllMeshesVisualMode(scene::clsSceneDataBase& scene, int32_t mode) {
    util::Trapped(kHelpersSource, [&] {
        auto& meshes = scene.colMeshBuilders();
        for (int32_t i = 1; i <= meshes.Count(); ++i)
            if (const auto& mesh = meshes.Item(i)->rmmbMeshBuilder)
                mesh->SetVisualMode(static_cast<ZintraSG::ZGXObjectMode>(mode));
    });
}

void GetAveragePointNormals(ZintraSG::ZintraObject2& object,
                            std::vector<ZintraSG::ZGXVector>& normals, int32_t swapYZ) {
    util::Trapped(kHelpersSource, [&] {
        const int32_t points = object.GetPointCount();
        normals.assign(std::max(points, 0), ZintraSG::ZGXVector{0, 0, 0});
        std::vector<float> count(normals.size(), 0.0f);
        com::Ref<ZintraSG::ZintraFace2> face;
        for (int32_t i = 0, faces = object.GetFaceCount(); i < faces; ++i) {
            object.GetFace(i, face);
            ZintraSG::ZGXVector n{};
            face->GetNormal(n);
            if (swapYZ) std::swap(n.Y, n.Z);
            for (int32_t k = 0, corners = face->GetPointCount(); k < corners; ++k) {
                const int32_t idx = face->GetPointIndex(k);
                if (idx < 0 || idx >= points) continue;
                normals[idx].x += n.x;
                normals[idx].Y += n.Y;
                normals[idx].Z += n.Z;
                count[idx] += 1.0f;
            }
        }
        for (size_t i = 0; i < normals.size(); ++i) {
            if (count[i] == 0.0f) {
                // No face meets the point; the samplers want a defined vector.
                normals[i] = {0.0f, 1.0f, 0.0f};
                continue;
            }
            normals[i].x /= count[i];
            normals[i].Y /= count[i];
            normals[i].Z /= count[i];
        }
    });
}

}  // namespace documents::modMain

namespace documents {

void DocumentSession::GetSceneTextures(
    std::vector<com::Ref<ZintraSG::ZintraTexture2>>& textures) const {
    if (auto* scene = host_.Scene()) documents::modMain::GetSceneTextures(*scene, textures);
}

void DocumentSession::RebuildAllMeshVisuals(bool fullRebuild) {
    util::Trapped(program::modMain::kSource, [&] {
        auto* scene = host_.Scene();
        if (!scene) return;
        std::vector<com::Ref<ZintraSG::ZintraTexture2>> textures;
        documents::modMain::GetSceneTextures(*scene, textures);
        const int32_t count = scene->colTextures().Count();
        auto& meshes = scene->colMeshBuilders();
        std::vector<com::Ref<ZintraSG::ZintraObject2>> objects;
        for (int32_t i = 1; i <= meshes.Count(); ++i)
            if (const auto& mesh = meshes.Item(i)->rmmbMeshBuilder) objects.push_back(mesh);
        documents::modMain::VisualRebuild rebuild(objects);
        for (const auto& mesh : objects) {
            rebuild.Build(*mesh, [&] { mesh->BuildVisual(textures, count, fullRebuild); });
            host_.ApplyItemVisibility(mesh, false);
        }
    });
}

void DocumentSession::SetAllMeshesVisualMode(int32_t mode) {
    if (auto* scene = host_.Scene()) documents::modMain::SetAllMeshesVisualMode(*scene, mode);
}

}  // namespace documents
