#include "libraries/TextureLibrary.h"

#include <material_editor/frmMaterial.h>

#include <algorithm>

namespace libraries {

std::string TextureLibraryNotFoundMessage(const std::string& path) {
    return "Texture Library '" + path +
           "' not found. It was likely moved, or deleted due to a Zintra Upgrade. Please "
           "reselect your preferred texture library.";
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
    : panel_(panel), host_(host) {}

void TextureLibrary::pLoadTextureLibrary(const std::string& /*path*/) {}
void TextureLibrary::ClearTextureLibraryItems() {
    while (colTextures_.Count() > 0) colTextures_.Remove(1);
}
void TextureLibrary::chkTextureLibrary_Click() {}
void TextureLibrary::cmdTextureLibraryFunctions_Click() {}
void TextureLibrary::cmdTextureLibraryAdd_Click() {}
void TextureLibrary::cmdTextureLibraryDelete_Click() {}
void TextureLibrary::plexeTextureLibrary_MouseDown() {}
void TextureLibrary::plexeTextureLibrary_MouseMove(float /*x*/, float /*y*/) {}
void TextureLibrary::plexeTextureLibrary_evtreqRenderViews() {}
void TextureLibrary::LoadTextureLibraryItem(dao::Recordset& /*row*/,
                                            const com::Ref<ZintraSG::ZintraGroup2>& /*root*/) {}
void TextureLibrary::CreateTextureLibraryItem(const std::string& /*file*/,
                                              const com::Ref<ZintraSG::ZintraGroup2>& /*root*/,
                                              int32_t /*id*/) {}

}  // namespace libraries
