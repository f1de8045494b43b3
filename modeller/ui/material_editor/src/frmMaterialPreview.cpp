// The preview (one primitive wearing the current material under the
// standard lights, rebuilt from nothing after every change) and the apply
// operations that put the current material onto meshes and faces.
#include "material_editor/frmMaterial.h"

#include "PrimitivePicture.h"

#include <ZintraEditport/Editport.h>
#include <ZintraEditport/EditportWidget.h>
#include <ZintraSG/modTexture.h>
#include <ZintraViewport/Viewport.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modLight.h>
#include <plugmesh/modMaterialApply.h>
#include <program/ApplicationSettings.h>
#include <rm/Engine.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <util/modFile.h>
#include <util/modGenerallyUseful.h>
#include <win/Files.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>

#include <cmath>
#include <filesystem>

namespace material_editor {

namespace {

constexpr const char* kPrimitiveFiles[] = {"previewcube.x", "previewcylinder.x", "previewsphere.x",
                                           "previewtorus.x", "previewcone.x"};
constexpr const char* kPrimitiveNames[] = {"cube", "cylinder", "sphere", "torus", "cone"};

std::string SystemFile(const std::string& name) {
    return (std::filesystem::path(win::ProgramFolder()) / "System" / name).string();
}

}  // namespace

void frmMaterial::LoadPreviewPrimitives() {
    auto& sg = meshedit::SharedSceneGraph();
    for (size_t i = 0; i < 5; ++i) {
        util::TrappedEvent(kCaption, [&] {
            auto mesh = sg.CreateObject();
            mesh->Load(SystemFile(kPrimitiveFiles[i]));
            rmmbPreview[i] = mesh;
        });
    }
}

void frmMaterial::InitializePreviewViews() {
    auto& sg = meshedit::SharedSceneGraph();
    if (host_.CompatibilityMode() != 2) {
        MaterialViewport().SetBackgroundTexture(SystemFile("background.bmp"));
        MaterialLibraryView().SetBackgroundTexture(SystemFile("background.bmp"));
    }
    modLight::AddStandardLights(MaterialViewport().Scene(), sg, 1.0f, true);
    BuildPreviewObject();
    modLight::AddStandardLights(TextureLibraryView().Scene(), sg, 1.0f, false);
    modLight::AddStandardLights(MaterialLibraryView().Scene(), sg, 1.0f, false);
}

void frmMaterial::InitializeMaterialPreviewScene() {
    BuildPreviewObject();
}

void frmMaterial::BuildPreviewObject() {
    if (blnPreviewSuspended) return;
    BuildPreviewOn(MaterialViewport().Scene());
}

void frmMaterial::BuildPreviewOn(const GroupRef& scene) {
    if (!scene) return;
    ++previewBuilds;
    auto& view = MaterialViewport();
    view.SetCameraPosition(0, 1.28f, -4.3f);
    view.SetCameraOrientation(0, -0.3f, 1, -0.1f, 1, 0);
    view.SetFieldOfView(0.25f);
    auto& sg = meshedit::SharedSceneGraph();
    rmwMaterialWrap = nullptr;
    // The old frame waits for the graph's next collection: without its mesh
    // it holds no texture meanwhile.
    if (rmfMaterialFrame && rmmbMaterialMeshBuilder_)
        rmfMaterialFrame->DeleteObject(rmmbMaterialMeshBuilder_);
    rmmbMaterialMeshBuilder_ = nullptr;
    if (rmfMaterialFrame) {
        scene->DeleteChild(rmfMaterialFrame);
        rmfMaterialFrame = nullptr;
    }
    rmfMaterialFrame = sg.CreateGroup(scene);
    rmfMaterialFrame->SetAppData(110);
    rmmbMaterialMeshBuilder_ = sg.CreateObject();
    const size_t primitive = size_t(std::clamp(lngPreviewPrimitive_, 0, 4));
    if (rmmbPreview[primitive]) rmmbMaterialMeshBuilder_->AddObject(rmmbPreview[primitive]);
    rmmbMaterialMeshBuilder_->Resize(0.5f, 0.5f, 0.5f);
    ApplyMaterialToPreviewMesh();
    float farthest = 0;
    const int32_t count = rmmbMaterialMeshBuilder_->GetPointCount();
    for (int32_t i = 0; i < count; ++i) {
        ZintraSG::ZGXVector p;
        rmmbMaterialMeshBuilder_->GetPoint(i, p);
        const float d = std::sqrt(p.x * p.x + p.Y * p.Y + p.Z * p.Z);
        if (d > farthest) farthest = d;
    }
    if (farthest > 0) rmmbMaterialMeshBuilder_->Resize(1 / farthest, 1 / farthest, 1 / farthest);
    rmfMaterialFrame->AddObject(rmmbMaterialMeshBuilder_);
    RenderMaterial();
    RenderMaterial();
}

void frmMaterial::ApplyMaterialToPreviewMesh() {
    const bool relative = WrapType() == 3 || chkApplyRelative->isChecked();
    ApplyMeshMaterial(nullptr, rmmbMaterialMeshBuilder_, rmwMaterialWrap, rmfMaterialFrame,
                      relative ? MaterialViewport().Camera() : GroupRef(), 0, {}, false);
    TurnChromeWrap();
}

void frmMaterial::TurnChromeWrap() {
    if (WrapType() != 3 || !rmwMaterialWrap || !rmfMaterialFrame) return;
    rmfMaterialFrame->AddRotation(ZintraSG::ZGXCombineAfter, 0, 1, 0, 0.0001f);
    rmfMaterialFrame->AddRotation(ZintraSG::ZGXCombineAfter, 0, 1, 0, -0.0001f);
    try {
        rmwMaterialWrap->ApplyRelative(rmfMaterialFrame, rmmbMaterialMeshBuilder_);
    } catch (const com::Error&) {
    }
}

void frmMaterial::RenderMaterial() {
    TurnChromeWrap();
    MaterialViewport().RenderScene();
    if (chkTextureLibrary->isChecked()) TextureLibraryView().RenderScene();
    if (lngMaterialLibraryPanel_ == 1) {
        MaterialLibraryView().RenderScene();
        MaterialLibraryView().RenderScene();
    }
}

void frmMaterial::ShowPreviewPrimitive() {
    BuildPreviewObject();
    const int32_t p = lngPreviewPrimitive_;
    const int32_t shown = p >= 0 && p <= 3 ? p : 4;
    cmdPreviewPrimitive->setText(kPrimitiveNames[shown]);
    const QSize room = cmdPreviewPrimitive->size() - QSize(6, 6);
    if (room.isEmpty()) return;
    cmdPreviewPrimitive->setIconSize(room);
    cmdPreviewPrimitive->setIcon(
        PrimitivePicture(shown, room, cmdPreviewPrimitive->palette().color(QPalette::ButtonText)));
}

void frmMaterial::plexvMaterialViewport_CameraMoved() {
    if (WrapType() == 3 && rmwMaterialWrap) {
        TurnChromeWrap();
        return;
    }
    if (chkApplyRelative->isChecked()) {
        ApplyMaterialToPreviewMesh();
        MaterialViewport().RenderScene();
    }
}

// ---- applying ----

bool frmMaterial::PrepareApply(scene::clsSceneDataBase* objScene,
                               com::Ref<ZintraSG::ZintraTexture2>& texture,
                               modMaterial::MaterialLook& look) {
    const auto& [file, overlay, alpha, bump] = textures_;
    const std::string translucency = txtTexture2Translucency->text().toStdString();
    if (!file.empty() || !overlay.empty() || !alpha.empty() || !bump.empty()) {
        if (!objScene) {
            const std::string search = scene::clsSceneDataBase::TextureSearchPath() + ";" +
                                       modGenerallyUseful::strTextureSearchPath();
            const float density = 1.0f - ReadSingle(translucency).value_or(50.0f) / 100.0f;
            // Every preview rebuild applies the material again: the pictures
            // are decoded and mixed again only when a name, the density or a
            // file itself changed.
            std::string key = search + '\n' + SingleText(density);
            for (const std::string& name : textures_) {
                std::error_code ignored;
                const std::string path = modFile::ResolveApplicationPath(name);
                const auto stamp = std::filesystem::last_write_time(path, ignored);
                key += '\n' + name + '|' + std::to_string(stamp.time_since_epoch().count()) + '|' +
                       std::to_string(std::filesystem::file_size(path, ignored));
            }
            if (key != compositeKey_ || !compositeTexture_) {
                int32_t width = 0, height = 0;
                // One composite at a time: the old one goes before the next
                // is built, not after.
                texture = nullptr;
                compositeTexture_ = nullptr;
                compositeKey_.clear();
                // The renderer's copies of the old preview mesh and of its
                // texture would otherwise wait some renders more.
                rm::Engine::ReleaseUnusedCopies();
                compositeTexture_ = ZintraSG::modTexture::CreateCompositeTexture(
                    meshedit::SharedSceneGraph(), search, file, overlay, density, bump, alpha,
                    width, height, program::TranslucencyLayersInverted());
                compositeKey_ = key;
                ++textureMixes;
            }
            texture = compositeTexture_;
        } else {
            texture = objScene->GetTexture(file, overlay, BoxNumber(translucency).value_or(50),
                                           bump, alpha);
        }
    } else if (!objScene) {
        // The last box cleared: its composite is not kept for nothing.
        compositeTexture_ = nullptr;
        compositeKey_.clear();
    }
    const std::optional<int32_t> diffuse = BoxNumber(txtAmbient->text().toStdString());
    const std::optional<int32_t> ambient = BoxNumber(txtEmissive->text().toStdString());
    const std::optional<int32_t> specular = BoxNumber(txtSpecular->text().toStdString());
    const std::optional<int32_t> translucent = BoxNumber(txtTransparency->text().toStdString());
    if (!diffuse || !ambient || !specular || !translucent) return false;
    look.Colour = lngVBColor_;
    look.DiffusePercent = *diffuse;
    look.AmbientPercent = *ambient;
    look.SpecularPercent = *specular;
    look.TranslucentPercent = *translucent;
    look.Name = strCreateRayTraceCombinedAttributes();
    return true;
}

void frmMaterial::ApplyMeshMaterial(scene::clsSceneDataBase* objScene, const ObjectRef& mesh,
                                    WrapRef& wrap, const GroupRef& frame, const GroupRef& camera,
                                    int32_t selectionType, std::vector<int32_t> faces,
                                    bool optimizePoints) {
    const bool relative = ApplyRelative() == 2;
    com::Ref<ZintraSG::ZintraTexture2> texture;
    modMaterial::MaterialLook look;
    if (mesh && frame && PrepareApply(objScene, texture, look)) {
        auto& sg = meshedit::SharedSceneGraph();
        if (!camera) {
            plugmesh::modMaterial::ApplyMaterialToFaces(
                sg, *mesh, wrap, *frame, nullptr, selectionType, faces, texture, CurrentWrap(),
                {0, 0, 1}, {0, 1, 0}, look, true, true, optimizePoints);
        } else {
            ZintraSG::ZGXSelection whole;
            whole.SelectionType = ZintraSG::ZGXSelectObject;
            whole.CoordinateMode = ZintraSG::ZGXCoordinateMode(0);
            plugmesh::modMaterial::ApplyOrientedMaterial(sg, *mesh, wrap, *frame, camera, whole,
                                                         true, texture, CurrentWrap(), look, true,
                                                         true, optimizePoints);
        }
    }
    if (!relative) wrap = nullptr;
}

void frmMaterial::ApplyMeshMaterialSelection(scene::clsSceneDataBase* objScene,
                                             const ObjectRef& mesh, WrapRef& wrap,
                                             const GroupRef& frame, const GroupRef& relativeFrame,
                                             int32_t selectionType,
                                             const std::vector<int32_t>& faces,
                                             bool optimizePoints) {
    const bool relative = ApplyRelative() == 2;
    com::Ref<ZintraSG::ZintraTexture2> texture;
    modMaterial::MaterialLook look;
    if (mesh && frame && PrepareApply(objScene, texture, look)) {
        const ZintraSG::ZGXSelection& active = host_.ActiveSelection();
        const std::vector<float> data(std::begin(active.CoordinateData),
                                      std::end(active.CoordinateData));
        plugmesh::modMaterial::ApplyTextureWrapToSelection(
            meshedit::SharedSceneGraph(), *mesh, wrap, *frame, relativeFrame, selectionType, faces,
            active.CoordinateMode, data, relative, texture, CurrentWrap(), look, true, true,
            optimizePoints);
    }
    if (!relative) wrap = nullptr;
}

}  // namespace material_editor
