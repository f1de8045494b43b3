// The material panel's Texture Library section: the open .ZLT file shown as
// square tiles (an empty tile first, then one per row) in the section's view,
// its Open, Add and Remove commands, and the pick and hover of a tile.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Error.h>
#include <com/Ref.h>

#include <QObject>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace material_editor {
class frmMaterial;
class MaterialHost;
}  // namespace material_editor

namespace libraries {

// "Texture Library '…' not found. …" for a missing library file.
std::string TextureLibraryNotFoundMessage(const std::string& path);
// A library file that is there but cannot be read as a texture library.
std::string TextureLibraryUnreadableMessage(const std::string& path, const std::string& reason);
// "Texture '…' already exists" (a leading "." resolved to the program folder).
std::string TextureExistsMessage(const std::string& path);
inline constexpr const char* kRaytraceTextureRefused =
    "The primary texture is disabled because a raytracing material is active.";

// The FileName of the Texture row with that ID ("" when Null), or nothing
// when the library has no such row. Raises when the library cannot be read.
std::optional<std::string> LookUpTextureFile(const std::string& library, int32_t id);
// The message for a library that went (not found) or cannot be read.
void ShowTextureLibraryProblem(const std::string& library, const com::Error& error);

// Writes a texture file into the editor channel that the channel tab
// (1-based) selects: 1 and 2 the texture, 3 the overlay, 4 the alpha map,
// any other the bump map.
void SetChannelTexture(material_editor::frmMaterial& panel, int32_t tab, const std::string& file);

// The tiles in place order under their keys (ID × 100 + 15 as decimal text),
// the empty tile ("15") first.
class TextureTiles {
public:
    int32_t Count() const { return int32_t(entries_.size()); }
    bool Contains(const std::string& key) const;
    // 1-based, as the dialog walks them.
    const com::Ref<ZintraSG::ZintraObject2>& Item(int32_t index) const;
    const std::string& Key(int32_t index) const;
    void Add(const com::Ref<ZintraSG::ZintraObject2>& mesh, const std::string& key);
    void Remove(int32_t index);

private:
    std::vector<std::pair<std::string, com::Ref<ZintraSG::ZintraObject2>>> entries_;
};

class TextureLibrary : public QObject {
    Q_OBJECT
public:
    TextureLibrary(material_editor::frmMaterial& panel, material_editor::MaterialHost& host);

    // Loads the library file at path into the section.
    void pLoadTextureLibrary(const std::string& path);
    void ClearTextureLibraryItems();
    TextureTiles& colTextures() { return colTextures_; }
    const com::Ref<ZintraSG::ZintraGroup2>& rmfTextureLibraryFrame() const {
        return rmfTextureLibraryFrame_;
    }

    // ---- commands ----
    void cmdTextureLibraryFunctions_Click();
    void cmdTextureLibraryAdd_Click();
    void cmdTextureLibraryDelete_Click();

    // ---- the view's events ----
    void plexeTextureLibrary_MouseDown();
    void plexeTextureLibrary_MouseMove(float x, float y);
    void plexeTextureLibrary_evtreqRenderViews();

private:
    struct Row {
        int32_t id = 0;
        std::optional<std::string> file;  // nothing for a Null FileName
    };
    static std::vector<Row> ReadRows(const std::string& path);
    void LoadTextureLibraryItem(const Row& row, const com::Ref<ZintraSG::ZintraGroup2>& root);
    void CreateTextureLibraryItem(const std::string& file,
                                  const com::Ref<ZintraSG::ZintraGroup2>& root, int32_t id);
    // The open library's file is there; else the message, and false.
    bool LibraryReachable();
    void Reload();

    material_editor::frmMaterial& panel_;
    material_editor::MaterialHost& host_;
    com::Ref<ZintraSG::ZintraGroup2> rmfTextureLibraryFrame_;
    TextureTiles colTextures_;
};

}  // namespace libraries
