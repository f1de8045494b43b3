// The Material Library section's Open, Add and Remove commands. Each opens
// the library file for itself and reloads the whole section afterwards.
#include "libraries/MaterialLibrary.h"

#include "libraries/LibraryFiles.h"

#include <ZintraEditport/Editport.h>
#include <ZintraEditport/EditportWidget.h>
#include <com/MessageText.h>
#include <document/modDataBase.h>
#include <material_editor/frmMaterial.h>
#include <util/ErrorTrap.h>
#include <util/modFile.h>
#include <util/modWarn.h>
#include <win/Prompt.h>

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace libraries {

namespace {

using material_editor::kCaption;

// OFN_HIDEREADONLY and OFN_CREATEPROMPT: a new name asks before it is taken.
constexpr int32_t kOpenFlags = 0x2004;
// The first raytrace field; the thirty follow in the editor's value order.
constexpr size_t kFirstRaytraceField = 23;
constexpr int32_t kLeftButton = 1, kMiddleButton = 4;
constexpr int32_t kViewBackColor = 238 | 255 << 8 | 238 << 16;

dao::Value NullIfEmpty(const std::string& text) {
    return text.empty() ? dao::Value() : dao::Value(text);
}

}  // namespace

MaterialLibrary::MaterialLibrary(material_editor::frmMaterial& panel,
                                 material_editor::MaterialHost& host)
    : panel_(panel), host_(host) {
    auto trapped = [this](void (MaterialLibrary::*handler)()) {
        return [this, handler] { util::TrappedEvent(kCaption, [&] { (this->*handler)(); }); };
    };
    connect(panel.cmdMaterialLibraryFunctions, &QToolButton::clicked, this,
            trapped(&MaterialLibrary::cmdMaterialLibraryFunctions_Click));
    connect(panel.cmdMaterialLibraryAdd, &QToolButton::clicked, this,
            trapped(&MaterialLibrary::cmdMaterialLibraryAdd_Click));
    connect(panel.cmdMaterialLibraryDelete, &QToolButton::clicked, this,
            trapped(&MaterialLibrary::cmdMaterialLibraryDelete_Click));
    // The view picks items with the left button and pans with the middle.
    auto& view = panel.MaterialLibraryView();
    view.SetEditMode(ZintraEditport::ztrMeshSelecting);
    view.SetEditMouseButton(kLeftButton);
    view.SetNavMouseButton(kMiddleButton);
    view.SetBackColor(kViewBackColor);
    panel.plexeMaterialLibrary->setToolTip("Material Library Preview");
    connect(&view, &ZintraEditport::Editport::MouseDown, this,
            [this](int16_t, int16_t, float, float) {
                util::TrappedEvent(kCaption, [&] { plexeMaterialLibrary_MouseDown(); });
            });
    connect(&view, &ZintraEditport::Editport::MouseMove, this,
            [this](int16_t, int16_t, float x, float y) {
                util::TrappedEvent(kCaption, [&] { plexeMaterialLibrary_MouseMove(x, y); });
            });
    connect(&view, &ZintraEditport::Editport::evtreqRenderViews, this, [this](bool, bool) {
        util::TrappedEvent(kCaption, [&] { plexeMaterialLibrary_evtreqRenderViews(); });
    });
}

void MaterialLibrary::cmdMaterialLibraryFunctions_Click() {
    modWarn::ShowTip(kMaterialLibraryTip, "MaterialLibrary", nullptr);
    win::FileDialogRequest request;
    request.flags = kOpenFlags;
    request.filter = kMaterialLibraryFilter;
    request.defaultExt = "ZLM";
    request.initialFolder = modFile::GetFavouriteDocumentFolder();
    const std::string path = modFile::ChooseFileOfType(request, "ZLM");
    if (path.empty()) return;
    modFile::SaveFavouriteDocumentFolder(path);
    // A new name in the program folder, which is only read, makes the
    // library in the user's copy of that folder.
    if (!FileExists(modFile::FileToRead(path))) {
        try {
            CreateMaterialLibraryFile(modFile::FileToWrite(path));
        } catch (const com::Error& e) {
            Complain("The Material Library '" + com::DisplayPath(path) +
                     "' could not be created: " + e.Description());
            return;
        }
    }
    pLoadMaterialLibrary(path);
    panel_.RenderMaterial();
}

void MaterialLibrary::ChangeLibrary(const std::string& failure,
                                    const std::function<void(dao::Database&)>& change) {
    const std::string shown = modFile::FileToRead(panel_.strMaterialLibraryFileName);
    if (!FileExists(shown)) {
        Complain(MaterialLibraryNotFoundMessage(shown));
        return;
    }
    try {
        // A shipped library changes in the user's own copy.
        const std::string path = modFile::FileToWrite(shown);
        panel_.strMaterialLibraryFileName = path;
        LibraryDatabase db(path);
        change(*db);
        db.Close();
    } catch (const com::Error& e) {
        Complain("The material could not be " + failure + " the Material Library '" +
                 com::DisplayPath(shown) + "': " + e.Description());
        return;
    }
    Reload();
}

void MaterialLibrary::cmdMaterialLibraryAdd_Click() {
    ChangeLibrary("added to", [this](dao::Database& db) {
        auto rs = db.OpenRecordset("Material", dao::dbOpenTable);
        rs->AddNew();
        auto put = [&](const char* field, const dao::Value& value) {
            rs->SetCollect(field, value);
        };
        auto text = [](QLineEdit* box) { return box->text().toStdString(); };
        const std::string texture = panel_.TextureFileName();
        const std::string overlay = panel_.TextureOverlayFileName();
        put("Name", dao::Value());
        put("PreviewPrimitive", panel_.lngPreviewPrimitive());
        put("Color", panel_.lngVBColor());
        put("TextureFileName", NullIfEmpty(texture));
        put("TextureOverlayFileName", NullIfEmpty(overlay));
        // The box holds digits only; emptied, it stands for its default.
        put("TextureOverlayTransparency",
            overlay.empty()
                ? 50
                : material_editor::BoxNumber(text(panel_.txtTexture2Translucency)).value_or(50));
        put("BumpMapFileName", NullIfEmpty(panel_.TextureBumpmapFileName()));
        put("AlphamapFileName", NullIfEmpty(panel_.TextureAlphaFileName()));
        if (IsProgramTemporaryFile(texture))
            modDataBase::PutFileChunk(modFile::ResolveApplicationPath(texture),
                                      *rs->Fields("MaterialRaytraceTextureImage"));
        put("TextureFlipU", panel_.chkFlipU->isChecked() ? 1 : 0);
        put("TextureFlipV", panel_.chkFlipV->isChecked() ? 1 : 0);
        put("TextureWrapType", panel_.WrapType());
        put("ApplyRelative", panel_.ApplyRelative());
        put("Transparency", text(panel_.txtTransparency));
        put("Ambient", text(panel_.txtAmbient));
        put("emissive", text(panel_.txtEmissive));
        put("Specular", text(panel_.txtSpecular));
        put("FlatWrapType", panel_.FlatWrapType());
        put("TextureTilesPerUnit", panel_.TextureTilesPerUnit());
        put("TextureOriginU", panel_.TextureOriginU());
        put("TextureOriginV", panel_.TextureOriginV());
        put("TextureScaleU", panel_.TextureScaleU());
        put("TextureScaleV", panel_.TextureScaleV());
        for (int32_t k = 0; k < material_editor::kRaytraceValueCount; ++k)
            put(kMaterialFields[kFirstRaytraceField + size_t(k)].name, panel_.RaytraceValueAt(k));
        rs->Update();
        rs->Close();
    });
}

void MaterialLibrary::cmdMaterialLibraryDelete_Click() {
    const auto item = panel_.MaterialLibraryView().ActiveMeshBuilder();
    if (!item) {
        panel_.cmdMaterialLibraryDelete->setEnabled(false);
        return;
    }
    ChangeLibrary("removed from", [&](dao::Database& db) {
        auto rs = db.OpenRecordset("Material", dao::dbOpenTable);
        rs->SetIndex("ID");
        rs->Seek("=", {dao::Value(item->GetAppData() / 100)});
        if (!rs->NoMatch()) rs->Delete();
        rs->Close();
    });
}

void MaterialLibrary::Reload() {
    auto& view = panel_.MaterialLibraryView();
    view.ReleaseActive();
    view.ReleaseDynamicHighlight();
    pLoadMaterialLibrary(panel_.strMaterialLibraryFileName);
    panel_.RenderMaterial();
}

}  // namespace libraries
