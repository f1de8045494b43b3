// Textures of a document: its image files, and the images it holds itself.
#include "scene/clsSceneDataBase.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <ZintraSG/ZintraTexture2.h>
#include <ZintraSG/modTexture.h>
#include <document/modDataBase.h>
#include <meshedit/GeometryTrap.h>
#include <util/ErrorTrap.h>

#include <filesystem>

namespace scene {

namespace {

// One semicolon-separated list for the whole process, shared by all scenes. It only grows, through
// AddSearchFolder.
std::string& SearchPath() {
    static std::string path;
    return path;
}

void AddSearchFolder(const std::string& file) {
    if (file.empty()) return;
    std::string folder = std::filesystem::path(file).parent_path().string();
    if (folder.empty()) return;
    std::string& path = SearchPath();
    // The added semicolons make the search compare whole entries. With "maps/wood" in the list, a
    // plain search for "maps" would succeed and the folder would be lost. The comparison is exact,
    // so another spelling of the same folder is added as a new entry.
    std::string padded = ";" + path + ";";
    if (padded.find(";" + folder + ";") != std::string::npos) return;
    path += (path.empty() ? "" : ";") + folder;
}

// Shared by all scenes and read by LoadTexture at each build. Changing it does not rebuild
// textures that already exist.
bool& Inverted() {
    static bool inverted = false;
    return inverted;
}

std::string TextOrEmpty(const dao::Value& v) {
    return v.IsNull() ? std::string() : v.AsText();
}

}  // namespace

std::string clsSceneDataBase::TextureSearchPath() {
    return SearchPath();
}

void clsSceneDataBase::SetTranslucencyLayersInverted(bool inverted) {
    Inverted() = inverted;
}

bool clsSceneDataBase::TranslucencyLayersInverted() {
    return Inverted();
}

// Builds one texture from up to four image files and registers it under its ID. A null result
// means nothing was built, and then no entry is made either.
com::Ref<ZintraSG::ZintraTexture2> clsSceneDataBase::LoadTexture(
    const std::string& texture, const std::string& overlay, int32_t overlayTransparency,
    const std::string& bumpMap, const std::string& alphaMap, int32_t textureID) {
    return util::Trapped(kSceneSource, [&] {
        // The folders must be in the list before the build, which receives the search path as an
        // argument.
        for (const auto* file : {&texture, &overlay, &bumpMap, &alphaMap}) AddSearchFolder(*file);
        int32_t width = 0, height = 0;
        // The transparency is a percentage and is turned into an opacity: 25 becomes 0.75, and 0
        // becomes 1.0.
        com::Ref<ZintraSG::ZintraTexture2> made = ZintraSG::modTexture::CreateCompositeTexture(
            meshedit::SharedSceneGraph(), SearchPath(), texture, overlay,
            1.0f - static_cast<float>(overlayTransparency) / 100.0f, bumpMap, alphaMap, width,
            height, Inverted());
        if (!made) return made;
        // Texture 4 gets 413. The mesh loader builds the same number from a TextureID, so both
        // sides must keep this formula.
        int32_t code = textureID * 100 + 13;
        made->SetAppData(code);
        // For an ID that is already registered the first entry stays, while the caller still
        // receives the newly built texture.
        if (!colTextures_->Contains(KeyOf(code))) {
            auto entry = colTextures_->Add(made, texture, overlay, overlayTransparency, bumpMap,
                                           alphaMap, KeyOf(code));
            entry->lngWidth = width;
            entry->lngHeight = height;
        }
        return made;
    });
}

// Must run before the meshes are loaded, since material rows and layers look up their textures in
// colTextures_ by ID.
void clsSceneDataBase::LoadDBTextures() {
    util::Trapped(kSceneSource, [&] {
        auto rs = dbsScene_->OpenRecordset("SELECT * FROM Texture ORDER BY ID");
        bool hasFileName = static_cast<bool>(rs->Fields().Find("FileName"));
        for (; !rs->Eof(); rs->MoveNext()) {
            std::string texture = hasFileName ? TextOrEmpty(rs->Collect("FileName")) : "";
            // Texture wins over FileName whenever it is not Null; FileName is read only if the
            // table has that column.
            if (!rs->Collect("Texture").IsNull()) texture = rs->Collect("Texture").AsText();
            std::string overlay = TextOrEmpty(rs->Collect("Overlay"));
            std::string bumpMap = TextOrEmpty(rs->Collect("Bumpmap"));
            std::string alphaMap = TextOrEmpty(rs->Collect("Alphamap"));
            dao::Value transparency = rs->Collect("OverlayTransparency");
            if (!rs->Collect("TextureImage").IsNull()) {
                // The stored path only hints at the extension: the bytes go to
                // a fresh file of our temp folder, which the row names from now
                // on, so that the row, the texture and look-ups by name agree.
                std::string restored = texture;
                // The call works on a copy of the path, so if it fails the stored path stays in
                // use and the row is not edited.
                if (modDataBase::GetFileChunk(restored, *rs->Fields("TextureImage"))) {
                    texture = restored;
                    rs->Edit();
                    rs->SetCollect("Texture", texture);
                    rs->Update();
                }
            }
            LoadTexture(texture, overlay, transparency.IsNull() ? 0 : transparency.AsLong(),
                        bumpMap, alphaMap, rs->Collect("ID").AsLong());
        }
        rs->Close();
    });
}

}  // namespace scene
