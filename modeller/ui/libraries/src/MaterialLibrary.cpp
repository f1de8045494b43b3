// Loading a material library into its section: the rows read in one pass,
// then one preview item per row, three to a row.
#include "libraries/MaterialLibrary.h"

#include "libraries/LibraryFiles.h"

#include <ZintraEditport/Editport.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <ZintraSG/ZintraTexture2.h>
#include <ZintraSG/ZintraWrap2.h>
#include <ZintraSG/modTexture.h>
#include <ZintraViewport/Viewport.h>
#include <com/MessageText.h>
#include <document/modDataBase.h>
#include <material_editor/frmMaterial.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modMaterial.h>
#include <util/ErrorTrap.h>
#include <util/modFile.h>
#include <util/modGenerallyUseful.h>
#include <util/modProgress.h>
#include <win/Prompt.h>

#include <QComboBox>
#include <QToolButton>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace libraries {

namespace {

constexpr const char* kImageField = "MaterialRaytraceTextureImage";
constexpr int32_t kItemKind = 15, kGroupKind = 10;
constexpr float kItemRadius = 0.45f;

template <class F>
auto Converted(const dao::Value& value, F convert) -> std::optional<decltype(convert(value))> {
    if (value.IsNull()) return std::nullopt;
    try {
        return convert(value);
    } catch (const com::Error&) {
        return std::nullopt;
    }
}

// The file name as stored, its extension's case kept: the file system tells
// "Stone.bmp" from "Stone.BMP".
std::string FileNameOnly(const std::string& path) {
    std::string folder, name, extension;
    modFile::SplitPath(path, folder, name, extension);
    return path.substr(folder.size());
}

}  // namespace

std::string MaterialLibraryNotFoundMessage(const std::string& path) {
    return "Material Library '" + com::DisplayPath(path) +
           "' not found. It was likely moved, or deleted due to a Zintra upgrade. Please "
           "reselect your preferred material library.";
}

bool IsProgramTemporaryFile(const std::string& path) {
    std::string folder, name, extension;
    modFile::SplitPath(path, folder, name, extension);
    return name.compare(0, 4, "~ZTR") == 0;
}

// ---- rows ----

bool MaterialRow::CaseLess::operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

MaterialRow::MaterialRow(dao::Recordset& row) {
    for (const auto& field : row.Fields()) {
        if (CaseLess()(field->Name(), kImageField) || CaseLess()(kImageField, field->Name()))
            values_[field->Name()] = field->GetValue();
    }
}

dao::Value MaterialRow::operator[](const std::string& field) const {
    auto it = values_.find(field);
    return it == values_.end() ? dao::Value() : it->second;
}

std::optional<int32_t> MaterialRow::Whole(const std::string& field) const {
    return Converted((*this)[field], [](const dao::Value& v) { return v.AsLong(); });
}

std::optional<float> MaterialRow::Single(const std::string& field) const {
    return Converted((*this)[field], [](const dao::Value& v) { return v.AsSingle(); });
}

std::string MaterialRow::Text(const std::string& field) const {
    return Converted((*this)[field], [](const dao::Value& v) { return v.AsText(); })
        .value_or(std::string());
}

void MaterialRow::Set(const std::string& field, dao::Value value) {
    values_[field] = std::move(value);
}

ItemPlace MaterialItemPlace(int32_t n) {
    return {float(n % 3 - 1), -float(n / 3), 0.0f};
}

MaterialItemValues ItemValuesOf(const MaterialRow& row) {
    MaterialItemValues v;
    v.id = row.Whole("ID").value_or(0);
    if (auto primitive = row.Whole("PreviewPrimitive")) v.primitive = std::clamp(*primitive, 0, 4);
    v.color = row.Whole("Color").value_or(v.color);
    const int32_t wrap = row.Whole("TextureWrapType").value_or(0);
    v.wrapType = wrap >= 0 && wrap <= 3 ? wrap : 0;
    if (!row.IsNull("FlatWrapType")) {
        v.flatWrapType = row.Whole("FlatWrapType").value_or(0);
        v.tilesPerUnit = row.Single("TextureTilesPerUnit").value_or(1);
        v.originU = row.Single("TextureOriginU").value_or(0);
        v.originV = row.Single("TextureOriginV").value_or(0);
        v.scaleU = row.Single("TextureScaleU").value_or(1);
        v.scaleV = row.Single("TextureScaleV").value_or(1);
    } else {
        // A row from before the fitting fields: tiled by unit unless it said
        // it was not tiled.
        v.flatWrapType = row.Whole("TextureTile") == 0 ? 0 : 2;
    }
    v.flipU = row.Whole("TextureFlipU") == 0 ? 1.0f : -1.0f;
    v.flipV = row.Whole("TextureFlipV") == 0 ? 1.0f : -1.0f;
    v.relative = row.Whole("ApplyRelative") == 2;
    v.texture = row.Text("TextureFileName");
    v.overlay = row.Text("TextureOverlayFileName");
    v.bumpMap = row.Text("BumpMapFileName");
    v.alphaMap = row.Text("AlphamapFileName");
    if (!row.IsNull("TextureOverlayFileName"))
        v.overlayTranslucency = row.Whole("TextureOverlayTransparency").value_or(50);
    v.diffuse = row.Whole("Ambient").value_or(v.diffuse);
    v.ambient = row.Whole("Emissive").value_or(v.ambient);
    v.specular = row.Whole("Specular").value_or(v.specular);
    v.translucent = row.Whole("Transparency").value_or(v.translucent);
    return v;
}

// ---- the section ----

com::Ref<ZintraSG::ZintraObject2> MaterialLibrary::GetPreviewPrimitiveMesh(int32_t number) const {
    if (number < 0 || number > 4) return nullptr;
    return panel_.rmmbPreview[size_t(number)];
}

std::vector<MaterialRow> MaterialLibrary::ReadLibrary(const std::string& path,
                                                      std::map<int32_t, std::string>& restored) {
    dao::DBEngine::CheckDatabase(path);
    LibraryDatabase db(path);
    CreateMaterialTable(*db);
    auto rs = db->OpenRecordset("SELECT * FROM Material ORDER BY TextureFilename ASC");
    std::vector<MaterialRow> rows;
    for (; !rs->Eof(); rs->MoveNext()) {
        rows.emplace_back(*rs);
        const MaterialRow& row = rows.back();
        // Only the program's own temporary textures come back from a row,
        // and only into a fresh file of the private temp folder.
        const std::string stored = row.Text("TextureFileName");
        if (!IsProgramTemporaryFile(stored)) continue;
        try {
            auto image = rs->Fields(kImageField);
            std::string file = stored;
            if (!image->GetValue().IsNull() && modDataBase::GetFileChunk(file, *image))
                restored[row.Whole("ID").value_or(0)] = file;
        } catch (const com::Error&) {
            // A file without the image field keeps its texture as named.
        }
    }
    rs->Close();
    db.Close();
    return rows;
}

void MaterialLibrary::pLoadMaterialLibrary(const std::string& requested) {
    // The user's copy of a shipped library stands in for it.
    const std::string path = modFile::FileToRead(requested);
    modProgress::Scope progress("pLoadMaterialLibrary", 2, false);
    auto& view = panel_.MaterialLibraryView();
    const bool found = FileExists(path);

    // The file is read whole before the section changes: a file that is no
    // library leaves the open one in place.
    std::vector<MaterialRow> rows;
    std::map<int32_t, std::string> restored;
    if (found) {
        try {
            if (!modFile::InProgramFolder(path)) ClearReadOnly(path);
            rows = ReadLibrary(path, restored);
        } catch (const com::Error& e) {
            progress.Step();
            progress.Step();
            Complain("The Material Library '" + com::DisplayPath(path) +
                     "' could not be read: " + e.Description());
            return;
        }
    }

    panel_.cmdMaterialLibraryAdd->setEnabled(false);
    panel_.cmdMaterialLibraryDelete->setEnabled(false);
    view.ReleaseActive();
    view.ReleaseDynamicHighlight();
    panel_.lngMaterialLibraryItemCount = 0;
    if (rmfMaterialLibraryFrame_) {
        if (auto scene = view.Scene()) scene->DeleteChild(rmfMaterialLibraryFrame_);
        rmfMaterialLibraryFrame_ = nullptr;
    }
    restored_.clear();
    hover_.reset();
    progress.Step();
    auto& sg = meshedit::SharedSceneGraph();
    rmfMaterialLibraryFrame_ = sg.CreateGroup(view.Scene());
    if (!found) {
        win::MsgBox(MaterialLibraryNotFoundMessage(path), win::vbInformation);
        progress.Step();
        return;
    }

    panel_.strMaterialLibraryFileName = path;
    restored_ = std::move(restored);
    std::string folder, name, extension;
    modFile::SplitPath(path, folder, name, extension);
    modGenerallyUseful::AddTextureSearchPath(sg, path);

    QComboBox* list = panel_.cboMaterialLibrary;
    list->setEnabled(false);
    list->clear();
    for (const std::string& sibling : modFile::SiblingFileNames(path, "zlm"))
        list->addItem(QString::fromStdString(sibling));
    list->setCurrentText(QString::fromStdString(name));
    list->setEnabled(true);

    for (const MaterialRow& row : rows) CreateMaterialLibraryItem(row, rmfMaterialLibraryFrame_);

    panel_.cmdMaterialLibraryAdd->setEnabled(true);
    if (!panel_.blnArrangeSuspended) panel_.ArrangePanels();
    progress.Step();
}

void MaterialLibrary::CreateMaterialLibraryItem(const MaterialRow& row,
                                                const com::Ref<ZintraSG::ZintraGroup2>& root) {
    auto& sg = meshedit::SharedSceneGraph();
    MaterialItemValues v = ItemValuesOf(row);
    if (auto it = restored_.find(v.id); it != restored_.end()) v.texture = it->second;

    auto mesh = sg.CreateObject();
    if (auto preview = GetPreviewPrimitiveMesh(v.primitive)) mesh->AddObject(preview);
    auto group = sg.CreateGroup(root);
    group->SetAppData(kGroupKind);
    const ItemPlace place = MaterialItemPlace(panel_.lngMaterialLibraryItemCount);
    group->SetPosition(root, place.x, place.y, place.z);
    ++panel_.lngMaterialLibraryItemCount;
    mesh->Resize(0.5f, 0.5f, 0.5f);

    com::Ref<ZintraSG::ZintraTexture2> texture;
    const std::string files[] = {v.texture, v.overlay, v.bumpMap, v.alphaMap};
    if (std::any_of(std::begin(files), std::end(files), [](auto& f) { return !f.empty(); })) {
        for (const std::string& file : files)
            modGenerallyUseful::AddTextureSearchPath(sg, modFile::ResolveApplicationPath(file));
        try {
            int32_t width = 0, height = 0;
            texture = ZintraSG::modTexture::CreateCompositeTexture(
                sg, modGenerallyUseful::strTextureSearchPath(), FileNameOnly(v.texture),
                FileNameOnly(v.overlay), 1.0f - float(v.overlayTranslucency) / 100.0f,
                FileNameOnly(v.bumpMap), FileNameOnly(v.alphaMap), width, height);
        } catch (const com::Error&) {
            texture = nullptr;  // the item shows its colour alone
        }
    }

    modMaterial::WrapSettings wrap{v.wrapType, v.flatWrapType, v.tilesPerUnit, v.flipU, v.flipV,
                                   v.originU,  v.originV,      v.scaleU,       v.scaleV};
    modMaterial::MaterialLook look;
    look.Colour = v.color;
    look.DiffusePercent = v.diffuse;
    look.AmbientPercent = v.ambient;
    look.SpecularPercent = v.specular;
    look.TranslucentPercent = v.translucent;
    look.Name = "0";
    com::Ref<ZintraSG::ZintraWrap2> applied;
    modMaterial::ApplyMaterialToMesh(sg, *mesh, applied, *group,
                                     panel_.MaterialLibraryView().Camera(), texture, wrap,
                                     {0, 0, 1}, {0, 1, 0}, look, true);
    mesh->SetAppData(v.id * 100 + kItemKind);
    group->AddObject(mesh);

    const float turn = float(-0.05 * 2 * std::numbers::pi);
    group->AddRotation(ZintraSG::ZGXCombineBefore, 1, 0, 0, turn);
    group->AddRotation(ZintraSG::ZGXCombineBefore, 0, 1, 0, turn);
    if (v.relative && applied) {
        group->AddRotation(ZintraSG::ZGXCombineAfter, 0, 1, 0, 0.0001f);
        group->AddRotation(ZintraSG::ZGXCombineAfter, 0, 1, 0, -0.0001f);
        applied->ApplyRelative(group, mesh);
    }

    float farthest = 0;
    const int32_t count = mesh->GetPointCount();
    for (int32_t i = 0; i < count; ++i) {
        ZintraSG::ZGXVector p;
        mesh->GetPoint(i, p);
        farthest = std::max(farthest, std::sqrt(p.x * p.x + p.Y * p.Y + p.Z * p.Z));
    }
    if (farthest > 0) {
        const float k = kItemRadius / farthest;
        mesh->Resize(k, k, k);
    }
}

void MaterialLibrary::Complain(const std::string& what) {
    win::MsgBox(what, win::vbExclamation);
}

}  // namespace libraries
