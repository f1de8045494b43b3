// The Material Library view's pick (the item's row becomes the editor's
// material), its hover (the item's texture in the status bar) and its
// render requests.
#include "libraries/MaterialLibrary.h"

#include "libraries/LibraryFiles.h"

#include <ZintraEditport/Editport.h>
#include <com/MessageText.h>
#include <material_editor/frmMaterial.h>
#include <util/modFile.h>

#include <QLineEdit>
#include <QToolButton>

#include <filesystem>
#include <limits>

namespace libraries {

namespace {

namespace fs = std::filesystem;

constexpr const char* kRowQuery = " FROM Material WHERE Material.id = ?";
// The first raytrace field; the thirty follow in the editor's value order,
// the first block's ten, then the second block's twenty.
constexpr size_t kFirstRaytraceField = 23;
constexpr int32_t kFirstBlock = 10;

// Fields whose Null the editor has no value for.
constexpr const char* kRequiredWhole[] = {"PreviewPrimitive", "Color", "TextureFlipU",
                                          "TextureFlipV", "TextureWrapType"};
constexpr const char* kRequiredText[] = {"Ambient", "Transparency", "emissive", "Specular"};
constexpr const char* kFitting[] = {"TextureTilesPerUnit", "TextureOriginU", "TextureOriginV",
                                    "TextureScaleU", "TextureScaleV"};

std::string Empty(const std::string& field) {
    return "its field \"" + field + "\" is empty";
}
std::string NoNumber(const std::string& field) {
    return "its field \"" + field + "\" holds no number";
}

// "" when the field holds a number (a whole one when asked), else why not.
std::string NumberRefusal(const MaterialRow& row, const std::string& field, bool whole) {
    if (row.IsNull(field)) return Empty(field);
    const bool ok = whole ? row.Whole(field).has_value() : row.Single(field).has_value();
    return ok ? std::string() : NoNumber(field);
}

std::string BlockRefusal(const MaterialRow& row, int32_t first, int32_t last) {
    for (int32_t k = first; k < last; ++k) {
        const std::string field = kMaterialFields[kFirstRaytraceField + size_t(k)].name;
        if (auto why = NumberRefusal(row, field, false); !why.empty()) return why;
    }
    return {};
}

}  // namespace

std::string PickRefusal(const MaterialRow& row) {
    for (const char* field : kRequiredWhole)
        if (auto why = NumberRefusal(row, field, true); !why.empty()) return why;
    for (const char* field : {"TextureFlipU", "TextureFlipV"}) {
        const int32_t flip = *row.Whole(field);
        if (flip < std::numeric_limits<int16_t>::min() ||
            flip > std::numeric_limits<int16_t>::max())
            return "its field \"" + std::string(field) + "\" is out of range";
    }
    const int32_t wrap = *row.Whole("TextureWrapType");
    if (wrap < 0 || wrap > 3)
        return "its wrap type " + std::to_string(wrap) + " is not one of 0 to 3";
    for (const char* field : kRequiredText)
        if (row.IsNull(field)) return Empty(field);
    if (!row.IsNull("TextureOverlayFileName") && row.IsNull("TextureOverlayTransparency"))
        return Empty("TextureOverlayTransparency");
    if (!row.IsNull("FlatWrapType")) {
        for (const char* field : {"FlatWrapType", "ApplyRelative"})
            if (auto why = NumberRefusal(row, field, true); !why.empty()) return why;
        for (const char* field : kFitting)
            if (auto why = NumberRefusal(row, field, false); !why.empty()) return why;
    }
    if (!row.IsNull("MaterialRaytraceBrilliance"))
        if (auto why = BlockRefusal(row, 0, kFirstBlock); !why.empty()) return why;
    if (!row.IsNull("MaterialRaytraceType"))
        if (auto why = BlockRefusal(row, kFirstBlock, material_editor::kRaytraceValueCount);
            !why.empty())
            return why;
    return {};
}

std::optional<MaterialRow> MaterialLibrary::RowOf(const com::Ref<ZintraSG::ZintraObject2>& mesh,
                                                  const char* fields) {
    const std::string& path = panel_.strMaterialLibraryFileName;
    if (!FileExists(path))
        com::Raise(dao::err::FileNotFound, "MaterialLibrary", MaterialLibraryNotFoundMessage(path));
    LibraryDatabase db(path);
    auto rs = db->OpenRecordset(std::string("SELECT ") + fields + kRowQuery,
                                {dao::Value(mesh->GetAppData() / 100)});
    std::optional<MaterialRow> row;
    if (!rs->Bof() && !rs->Eof()) row.emplace(*rs);
    rs->Close();
    db.Close();
    return row;
}

void MaterialLibrary::plexeMaterialLibrary_MouseDown() {
    const auto item = panel_.MaterialLibraryView().ActiveMeshBuilder();
    if (!item) {
        panel_.cmdMaterialLibraryDelete->setEnabled(false);
        return;
    }
    std::optional<MaterialRow> row;
    try {
        row = RowOf(item, "*");
    } catch (const com::Error& e) {
        panel_.cmdMaterialLibraryDelete->setEnabled(false);
        Complain(FileExists(panel_.strMaterialLibraryFileName)
                     ? "The Material Library '" + panel_.strMaterialLibraryFileName +
                           "' could not be read: " + e.Description()
                     : e.Description());
        return;
    }
    if (!row) {
        panel_.cmdMaterialLibraryDelete->setEnabled(false);
        return;
    }
    // The whole row is checked before the editor changes.
    if (const std::string why = PickRefusal(*row); !why.empty()) {
        Complain("The material cannot be taken from the Material Library '" +
                 com::DisplayPath(panel_.strMaterialLibraryFileName) + "': " + why + ".");
        return;
    }
    ApplyRow(*row);
}

void MaterialLibrary::ApplyRow(const MaterialRow& row) {
    auto& p = panel_;
    p.cmdMaterialResetDefaults_Click();
    p.cmdMaterialLibraryDelete->setEnabled(true);
    p.SetlngPreviewPrimitive(*row.Whole("PreviewPrimitive"));
    p.SetlngVBColor(*row.Whole("Color"));
    p.SetFlipChecks(*row.Whole("TextureFlipU"), *row.Whole("TextureFlipV"));
    p.SetWrapTypeOption(*row.Whole("TextureWrapType"), true);

    p.SetPreviewEnabled(false);
    std::string texture = row.Text("TextureFileName");
    if (auto it = restored_.find(row.Whole("ID").value_or(0)); it != restored_.end())
        texture = it->second;
    p.SetTextureFileName(texture);
    p.SetTextureOverlayFileName(row.Text("TextureOverlayFileName"));
    p.txtTexture2Translucency->setText(
        row.IsNull("TextureOverlayFileName")
            ? QString("50")
            : QString::fromStdString(row.Text("TextureOverlayTransparency")));
    p.SetTextureBumpmapFileName(row.Text("BumpMapFileName"));
    p.SetTextureAlphaFileName(row.Text("AlphamapFileName"));
    p.txtAmbient->setText(QString::fromStdString(row.Text("Ambient")));
    p.txtTransparency->setText(QString::fromStdString(row.Text("Transparency")));
    p.txtEmissive->setText(QString::fromStdString(row.Text("emissive")));
    p.txtSpecular->setText(QString::fromStdString(row.Text("Specular")));

    if (!row.IsNull("FlatWrapType")) {
        p.StoreFitting(*row.Whole("FlatWrapType"), *row.Single("TextureTilesPerUnit"),
                       *row.Single("TextureOriginU"), *row.Single("TextureOriginV"),
                       *row.Single("TextureScaleU"), *row.Single("TextureScaleV"));
        p.SetApplyRelative(*row.Whole("ApplyRelative"));
        if (!host_.Animating()) {
            p.SetApplyRelative(0);
            if (p.WrapType() == 3) p.SetWrapType(1);
        }
    } else {
        // A row from before the fitting fields: tiled to fit unless it said
        // it was not tiled.
        p.StoreFitting(row.Whole("TextureTile") == 0 ? 0 : 1, 1, 0, 0, 1, 1);
        p.SetApplyRelative(0);
    }

    auto block = [&](int32_t first, int32_t last) {
        for (int32_t k = first; k < last; ++k)
            p.SetRaytraceValue(k,
                               *row.Single(kMaterialFields[kFirstRaytraceField + size_t(k)].name));
    };
    if (!row.IsNull("MaterialRaytraceBrilliance")) block(0, kFirstBlock);
    if (!row.IsNull("MaterialRaytraceType"))
        block(kFirstBlock, material_editor::kRaytraceValueCount);

    p.SetPreviewEnabled(true);
    p.BuildPreviewObject();
}

std::string MaterialLibrary::HoverCaption(const com::Ref<ZintraSG::ZintraObject2>& mesh) {
    if (!mesh) return {};
    // A hover runs on every move: the row's texture name is read again only
    // for another item or when the file changed since the last read.
    const std::string& path = panel_.strMaterialLibraryFileName;
    std::error_code ec;
    const auto stamp = fs::last_write_time(path, ec);
    const auto size = ec ? 0 : fs::file_size(path, ec);
    if (ec) return {};
    const int32_t id = mesh->GetAppData() / 100;
    if (!hover_ || hover_->path != path || hover_->stamp != stamp || hover_->size != size ||
        hover_->id != id) {
        std::optional<MaterialRow> row;
        try {
            row = RowOf(mesh, "ID, TextureFileName");
        } catch (const com::Error&) {
            return {};  // no message for a move of the pointer
        }
        HoverRow read{path, stamp, size, id, std::nullopt};
        if (row && !row->IsNull("TextureFileName")) {
            auto it = restored_.find(id);
            read.texture = it != restored_.end() ? it->second : row->Text("TextureFileName");
        }
        hover_ = std::move(read);
    }
    if (!hover_->texture) return {};
    return " " + modFile::MakeApplicationRelativePath(host_.FindTextureFile(*hover_->texture));
}

void MaterialLibrary::plexeMaterialLibrary_MouseMove(float x, float y) {
    ZintraEditport::GroupRef frame;
    ZintraEditport::ObjectRef mesh;
    int32_t face = 0;
    float wx = 0, wy = 0, wz = 0;
    try {
        panel_.MaterialLibraryView().Pick(x, y, frame, mesh, face, wx, wy, wz);
    } catch (const com::Error&) {
        mesh = nullptr;  // a view that is not ready shows nothing under the pointer
    }
    host_.SetStatusLabels(HoverCaption(mesh), "");
}

void MaterialLibrary::plexeMaterialLibrary_evtreqRenderViews() {
    panel_.MaterialLibraryView().RenderScene();
}

}  // namespace libraries
