#include "libraries/TextureLibrary.h"

#include "libraries/LibraryFiles.h"

#include <ZintraEditport/Editport.h>
#include <ZintraEditport/EditportWidget.h>
#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <ZintraSG/ZintraTexture2.h>
#include <ZintraSG/modTexture.h>
#include <ZintraViewport/Viewport.h>
#include <com/MessageText.h>
#include <material_editor/frmMaterial.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modMaterial.h>
#include <util/ErrorTrap.h>
#include <util/modFile.h>
#include <util/modGenerallyUseful.h>
#include <util/modProgress.h>
#include <util/modWarn.h>
#include <win/Prompt.h>

#include <QComboBox>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

namespace libraries {

namespace {

constexpr const char* kSource = "TextureLibrary";
constexpr int32_t kItemKind = 15, kGroupKind = 10;
constexpr int32_t kWhite = 16777215;
// Hide the read-only box, ask before creating a file that is not there.
constexpr int32_t kOpenFlags = win::cdlOFNHideReadOnly | 8192;

std::string KeyOf(int32_t id) {
    return std::to_string(id * 100 + kItemKind);
}

// The file a tile's texture is made from: a leading "." resolved, and the
// file as it is on disk when a name differing only in case is there (the
// library stores names as the user's system spelled them).
std::string TileFile(const std::string& composed) {
    const std::string resolved = modFile::ResolveApplicationPath(composed);
    const std::string found = modFile::GetShortPath(resolved);
    return found.empty() ? resolved : found;
}

// Runs one look-up or change on the library file; a library that has gone
// or that is no texture library gives its message and false.
template <class Step>
bool WithLibrary(const std::string& path, Step step) {
    try {
        step();
        return true;
    } catch (const com::Error& e) {
        ShowTextureLibraryProblem(path, e);
        return false;
    }
}

}  // namespace

std::string TextureLibraryNotFoundMessage(const std::string& path) {
    return "Texture Library '" + com::DisplayPath(path) +
           "' not found. It was likely moved, or deleted due to a Zintra Upgrade. Please "
           "reselect your preferred texture library.";
}

std::string TextureLibraryUnreadableMessage(const std::string& path, const std::string& reason) {
    return "Texture Library '" + com::DisplayPath(path) +
           "' cannot be read as a texture library: " + reason;
}

std::string TextureExistsMessage(const std::string& path) {
    return "Texture '" + modFile::ResolveApplicationPath(path) + "' already exists";
}

void ShowTextureLibraryProblem(const std::string& library, const com::Error& error) {
    win::MsgBox(FileExists(library) ? TextureLibraryUnreadableMessage(library, error.Description())
                                    : TextureLibraryNotFoundMessage(library),
                win::vbExclamation);
}

std::optional<std::string> LookUpTextureFile(const std::string& library, int32_t id) {
    if (!FileExists(library)) com::Raise(dao::err::FileNotFound, kSource, "the file is missing");
    LibraryDatabase db(library);
    auto rs = db->OpenRecordset("SELECT * FROM Texture WHERE Texture.id = ?", {dao::Value(id)});
    std::optional<std::string> file;
    if (!rs->Eof()) {
        const dao::Value name = rs->Collect("FileName");
        file = name.IsNull() ? std::string() : name.AsText();
    }
    rs->Close();
    db.Close();
    return file;
}

void SetChannelTexture(material_editor::frmMaterial& panel, int32_t tab, const std::string& file) {
    if (tab <= 2)
        panel.SetTextureFileName(file);
    else if (tab == 3)
        panel.SetTextureOverlayFileName(file);
    else if (tab == 4)
        panel.SetTextureAlphaFileName(file);
    else
        panel.SetTextureBumpmapFileName(file);
}

bool TextureTiles::Contains(const std::string& key) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& entry) { return entry.first == key; });
}

const com::Ref<ZintraSG::ZintraObject2>& TextureTiles::Item(int32_t index) const {
    return entries_.at(size_t(index - 1)).second;
}

const std::string& TextureTiles::Key(int32_t index) const {
    return entries_.at(size_t(index - 1)).first;
}

void TextureTiles::Add(const com::Ref<ZintraSG::ZintraObject2>& mesh, const std::string& key) {
    entries_.emplace_back(key, mesh);
}

void TextureTiles::Remove(int32_t index) {
    entries_.erase(entries_.begin() + (index - 1));
}

TextureLibrary::TextureLibrary(material_editor::frmMaterial& panel,
                               material_editor::MaterialHost& host)
    : panel_(panel), host_(host) {
    auto trapped = [this](void (TextureLibrary::*step)()) {
        return [this, step] {
            util::TrappedEvent(material_editor::kCaption, [&] { (this->*step)(); });
        };
    };
    connect(panel.cmdTextureLibraryFunctions, &QToolButton::clicked, this,
            trapped(&TextureLibrary::cmdTextureLibraryFunctions_Click));
    connect(panel.cmdTextureLibraryAdd, &QToolButton::clicked, this,
            trapped(&TextureLibrary::cmdTextureLibraryAdd_Click));
    connect(panel.cmdTextureLibraryDelete, &QToolButton::clicked, this,
            trapped(&TextureLibrary::cmdTextureLibraryDelete_Click));
    panel.cboTextureLibrary->setToolTip("Select Texture Library");
    panel.plexeTextureLibrary->setToolTip("Texture Library");

    auto& view = panel.TextureLibraryView();
    view.SetBackColor(kWhite);
    view.SetEditMode(ZintraEditport::ztrMeshSelecting);
    view.SetEditMouseButton(1);
    view.SetNavMouseButton(4);
    connect(
        &view, &ZintraEditport::Editport::MouseDown, this, [this](int16_t, int16_t, float, float) {
            util::TrappedEvent(material_editor::kCaption, [&] { plexeTextureLibrary_MouseDown(); });
        });
    connect(&view, &ZintraEditport::Editport::MouseMove, this,
            [this](int16_t, int16_t, float x, float y) {
                util::TrappedEvent(material_editor::kCaption,
                                   [&] { plexeTextureLibrary_MouseMove(x, y); });
            });
    connect(&view, &ZintraEditport::Editport::evtreqRenderViews, this, [this](bool, bool) {
        util::TrappedEvent(material_editor::kCaption,
                           [&] { plexeTextureLibrary_evtreqRenderViews(); });
    });
}

// ---- loading ----

std::vector<TextureLibrary::Row> TextureLibrary::ReadRows(const std::string& path) {
    LibraryDatabase db(path);
    auto rs = db->OpenRecordset("SELECT * FROM Texture ORDER BY Filename ASC");
    std::vector<Row> rows;
    for (; !rs->Eof(); rs->MoveNext()) {
        Row row;
        row.id = rs->Collect("id").AsLong();
        const dao::Value name = rs->Collect("FileName");
        if (!name.IsNull()) row.file = name.AsText();
        rows.push_back(std::move(row));
    }
    rs->Close();
    db.Close();
    return rows;
}

void TextureLibrary::pLoadTextureLibrary(const std::string& requested) {
    // The user's copy of a shipped library stands in for it.
    const std::string path = modFile::FileToRead(requested);
    modProgress::Scope progress("pLoadTextureLibrary", 2, false);
    // The whole file is read before the section changes, so that a file
    // that is no texture library leaves the open one in place.
    const bool exists = FileExists(path);
    std::vector<Row> rows;
    if (exists) {
        if (!modFile::InProgramFolder(path)) ClearReadOnly(path);
        try {
            rows = ReadRows(path);
        } catch (const com::Error& e) {
            progress.Step();
            progress.Step();
            win::MsgBox(TextureLibraryUnreadableMessage(path, e.Description()), win::vbExclamation);
            return;
        }
    }

    panel_.cmdTextureLibraryAdd->setEnabled(false);
    panel_.cmdTextureLibraryDelete->setEnabled(false);
    auto& view = panel_.TextureLibraryView();
    view.ReleaseActive();
    view.ReleaseDynamicHighlight();
    ClearTextureLibraryItems();
    progress.Step();

    panel_.lngTextureLibraryItemCount = 0;
    auto& sg = meshedit::SharedSceneGraph();
    if (rmfTextureLibraryFrame_) {
        view.Scene()->DeleteChild(rmfTextureLibraryFrame_);
        rmfTextureLibraryFrame_ = nullptr;
    }
    rmfTextureLibraryFrame_ = sg.CreateGroup(view.Scene());
    if (!exists) {
        win::MsgBox(TextureLibraryNotFoundMessage(path), win::vbInformation);
        progress.Step();
        return;
    }

    panel_.SetstrTextureLibraryFileName(path);
    modGenerallyUseful::AddTextureSearchPath(sg, path);
    std::string folder, name, extension;
    modFile::SplitPath(path, folder, name, extension);
    // The list's own click loads nothing while it is disabled.
    QComboBox* list = panel_.cboTextureLibrary;
    list->setEnabled(false);
    list->clear();
    for (const std::string& sibling : modFile::SiblingFileNames(path, "zlt"))
        list->addItem(QString::fromStdString(sibling));
    list->setCurrentText(QString::fromStdString(name));
    list->setEnabled(true);

    CreateTextureLibraryItem("", rmfTextureLibraryFrame_, 0);
    for (const Row& row : rows)
        if (!colTextures_.Contains(KeyOf(row.id)))
            LoadTextureLibraryItem(row, rmfTextureLibraryFrame_);
    panel_.cmdTextureLibraryAdd->setEnabled(true);
    if (!panel_.blnArrangeSuspended) panel_.ArrangePanels();
    progress.Step();
}

void TextureLibrary::ClearTextureLibraryItems() {
    while (colTextures_.Count() > 0) colTextures_.Remove(1);
}

void TextureLibrary::LoadTextureLibraryItem(const Row& row,
                                            const com::Ref<ZintraSG::ZintraGroup2>& root) {
    // A Null file name is no texture: the tile stays white.
    std::string file;
    if (row.file && !row.file->empty()) {
        std::string folder, name, extension;
        modFile::SplitPath(*row.file, folder, name, extension);
        modGenerallyUseful::AddTextureSearchPath(meshedit::SharedSceneGraph(), *row.file);
        file = folder + name + "." + extension;
    }
    CreateTextureLibraryItem(file, root, row.id);
}

void TextureLibrary::CreateTextureLibraryItem(const std::string& file,
                                              const com::Ref<ZintraSG::ZintraGroup2>& root,
                                              int32_t id) {
    auto& sg = meshedit::SharedSceneGraph();
    auto tile = sg.CreateGroup(root);
    auto inner = sg.CreateGroup(tile);
    inner->SetAppData(kGroupKind);
    auto mesh = sg.CreateObject();
    const int32_t n = panel_.lngTextureLibraryItemCount++;
    tile->SetPosition(root, float(n % 3 - 1), float(-(n / 3)), 0);
    com::Ref<ZintraSG::ZintraFace2> face;
    mesh->CreateFace(face);
    face->AddPoint(-0.45f, 0.45f, 0);
    face->AddPoint(0.45f, 0.45f, 0);
    face->AddPoint(0.45f, -0.45f, 0);
    face->AddPoint(-0.45f, -0.45f, 0);

    com::Ref<ZintraSG::ZintraTexture2> texture;
    if (!file.empty()) {
        try {
            int32_t width = 0, height = 0;
            texture = ZintraSG::modTexture::CreateCompositeTexture(
                sg, modGenerallyUseful::strTextureSearchPath(), TileFile(file), "", 0, "", "",
                width, height);
        } catch (const com::Error&) {
            texture = nullptr;  // a texture that cannot be made leaves the tile white
        }
    }
    com::Ref<ZintraSG::ZintraWrap2> wrap;
    modMaterial::WrapSettings flat;  // flat, size to fit, no flips, no crop
    flat.TilesPerUnit = 0;
    modMaterial::MaterialLook look;
    look.Colour = kWhite;
    look.TranslucentPercent = 1;
    look.Name = "0";
    modMaterial::ApplyMaterialToMesh(sg, *mesh, wrap, *tile, panel_.TextureLibraryView().Camera(),
                                     texture, flat, {0, 0, 1}, {0, 1, 0}, look, true);

    colTextures_.Add(mesh, KeyOf(id));
    mesh->SetAppData(id * 100 + kItemKind);
    inner->AddObject(mesh);
}

// ---- commands ----

bool TextureLibrary::LibraryReachable() {
    const std::string path = panel_.strTextureLibraryFileName();
    if (FileExists(path)) return true;
    win::MsgBox(TextureLibraryNotFoundMessage(path), win::vbExclamation);
    return false;
}

void TextureLibrary::Reload() {
    auto& view = panel_.TextureLibraryView();
    view.ReleaseActive();
    view.ReleaseDynamicHighlight();
    pLoadTextureLibrary(panel_.strTextureLibraryFileName());
}

void TextureLibrary::cmdTextureLibraryFunctions_Click() {
    modWarn::ShowTip(
        "You can create a new texture library by typing a new library name and clicking "
        "\"Open\".",
        "TextureLibrary", nullptr);
    win::FileDialogRequest request;
    request.flags = kOpenFlags;
    request.filter = kTextureLibraryFilter;
    request.defaultExt = "ZLT";
    request.initialFolder = modFile::GetFavouriteDocumentFolder();
    const std::string path = modFile::ChooseFileOfType(request, "ZLT");
    if (path.empty()) return;
    modFile::SaveFavouriteDocumentFolder(path);
    // A new name in the program folder, which is only read, makes the
    // library in the user's copy of that folder.
    if (!FileExists(modFile::FileToRead(path))) {
        try {
            CreateTextureLibraryFile(modFile::FileToWrite(path));
        } catch (const com::Error& e) {
            win::MsgBox("The Texture Library '" + com::DisplayPath(path) +
                            "' could not be created: " + e.Description(),
                        win::vbExclamation);
            return;
        }
    }
    pLoadTextureLibrary(path);
}

void TextureLibrary::cmdTextureLibraryAdd_Click() {
    const std::string file = host_.SelectTextureFile();
    if (file.empty() || !LibraryReachable()) return;
    const std::string library = modFile::FileToRead(panel_.strTextureLibraryFileName());
    const bool done = WithLibrary(library, [&] {
        // A shipped library changes in the user's own copy.
        LibraryDatabase db(modFile::FileToWrite(library));
        auto table = db->OpenRecordset("Texture", dao::dbOpenTable);
        table->SetIndex("FileName");
        table->Seek("=", {dao::Value(file)});
        const bool found = !table->NoMatch();
        if (!found) {
            table->AddNew();
            table->SetCollect("FileName", dao::Value(file));
            table->Update();
        }
        table->Close();
        db.Close();
        if (found) win::MsgBox(TextureExistsMessage(file), win::vbExclamation);
    });
    if (done) Reload();
}

void TextureLibrary::cmdTextureLibraryDelete_Click() {
    if (!LibraryReachable()) return;
    const std::string library = modFile::FileToRead(panel_.strTextureLibraryFileName());
    const auto active = panel_.TextureLibraryView().ActiveMeshBuilder();
    const bool done = WithLibrary(library, [&] {
        // A shipped library changes in the user's own copy.
        LibraryDatabase db(modFile::FileToWrite(library));
        auto table = db->OpenRecordset("Texture", dao::dbOpenTable);
        table->SetIndex("ID");
        if (active) {
            table->Seek("=", {dao::Value(active->GetAppData() / 100)});
            if (!table->NoMatch()) table->Delete();
        }
        table->Close();
        db.Close();
    });
    if (done) Reload();
}

// ---- the view ----

void TextureLibrary::plexeTextureLibrary_evtreqRenderViews() {
    auto& view = panel_.TextureLibraryView();
    // The manipulation frame stays in front of the tiles (z = 0; the camera
    // looks from z = -100).
    if (auto frame = view.ManipulationFrame()) {
        ZintraSG::ZGXVector at{};
        frame->GetPosition(view.Scene(), at);
        frame->SetPosition(view.Scene(), at.x, at.Y, -10);
    }
    view.RenderScene();
}

void TextureLibrary::plexeTextureLibrary_MouseDown() {
    const auto mesh = panel_.TextureLibraryView().ActiveMeshBuilder();
    if (!mesh) {
        panel_.cmdTextureLibraryDelete->setEnabled(false);
        return;
    }
    const int32_t tab = panel_.tabChannels->currentIndex() + 1;
    if (!panel_.tabChannels->isEnabled() ||
        (tab <= 2 && panel_.lngRaytraceType() == 0 && panel_.lngRaytraceColorPattern() != 0)) {
        win::MsgBox(kRaytraceTextureRefused, win::vbOKOnly);
        return;
    }
    std::optional<std::string> file;
    if (!WithLibrary(panel_.strTextureLibraryFileName(), [&] {
            file = LookUpTextureFile(panel_.strTextureLibraryFileName(), mesh->GetAppData() / 100);
        }))
        return;
    panel_.cmdTextureLibraryDelete->setEnabled(file.has_value());
    SetChannelTexture(panel_, tab, file.value_or(""));
    if (file) panel_.MaterialViewport().RenderScene();
}

void TextureLibrary::plexeTextureLibrary_MouseMove(float x, float y) {
    ZintraEditport::GroupRef group;
    ZintraEditport::ObjectRef mesh;
    int32_t face = 0;
    float worldX = 0, worldY = 0, worldZ = 0;
    panel_.TextureLibraryView().Pick(x, y, group, mesh, face, worldX, worldY, worldZ);
    std::optional<std::string> file;
    if (mesh) {
        try {
            file = LookUpTextureFile(panel_.strTextureLibraryFileName(), mesh->GetAppData() / 100);
        } catch (const com::Error&) {
            file.reset();  // a library that went shows nothing under the pointer
        }
    }
    if (!file || file->empty()) return host_.SetStatusLabels("", "");
    const std::string found = host_.FindTextureFile(*file);
    host_.SetStatusLabels(
        " " + (found.empty() ? std::string() : modFile::MakeApplicationRelativePath(found)), "");
}

}  // namespace libraries
