/*
 * Finds the picture files behind texture names and copies them next to an exported file. Every
 * lookup ends in ExistingTextureFile, which turns backslashes into slashes and gives an empty
 * string for an empty name. The copying functions resolve a stored name, look it up and pass over
 * a picture that is not found, without an error. TextureExportName gives the same last part that
 * CopyTexturesBeside uses for its copy of a picture it finds.
 */
#include "scene/TextureFiles.h"

#include "scene/SceneObjects.h"
#include "scene/clsSceneDataBase.h"

#include <outfile/Output.h>
#include <util/modFile.h>
#include <win/Files.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace scene {

namespace fs = std::filesystem;

namespace {

std::string Slashed(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// A path without a separator comes back whole, and one that ends in a separator gives an empty
// string.
std::string LastPart(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

std::string ExistingTextureFile(const std::string& path) {
    if (path.empty()) return {};
    return win::FindFileAnyCase(Slashed(path));
}

// The name is tried as given first, then by its last part alone; within each pass the earlier
// folder wins. For example, "..\art\wood.png" is looked for as "../art/wood.png" under each
// folder, then as "wood.png" in each.
std::string FindTextureFile(const std::string& name, const std::vector<std::string>& folders) {
    if (name.empty()) return {};
    const std::string slashed = Slashed(name);
    if (fs::path(slashed).is_absolute()) {
        if (std::string found = ExistingTextureFile(slashed); !found.empty()) return found;
    } else {
        for (const std::string& folder : folders)
            if (std::string found = ExistingTextureFile(win::JoinPath(folder, slashed));
                !found.empty())
                return found;
    }
    // Files written elsewhere often name a folder of their maker's disk.
    const std::string leaf = LastPart(slashed);
    // A bare file name has already been tried in each folder above, so a second pass would find
    // nothing new.
    if (leaf == slashed) return {};
    for (const std::string& folder : folders)
        if (std::string found = ExistingTextureFile(win::JoinPath(folder, leaf)); !found.empty())
            return found;
    return {};
}

// Prefers the name of the file as found over the stored spelling, and falls back to the stored one
// when there is no such file.
std::string TextureExportName(const std::string& stored) {
    const std::string found = ExistingTextureFile(modFile::ResolveApplicationPath(stored));
    return LastPart(found.empty() ? stored : found);
}

namespace {

// The folder an export's companions go into: the written file's, where a
// link to it leads.
fs::path FolderOf(const std::string& exportedFile) {
    std::error_code ec;
    const fs::path written = fs::canonical(exportedFile, ec);
    const fs::path folder = (ec ? fs::path(exportedFile) : written).parent_path();
    // A bare file name has no parent path; its companions go into the current folder.
    return folder.empty() ? fs::path(".") : folder;
}

// A file already at `target` is left as it is, whether it is the same
// picture or another.
void CopyUnlessThere(const std::string& source, const fs::path& target) {
    std::error_code ec;
    // When the check itself fails, nothing is written, since a file might be there.
    if (fs::exists(target, ec) || ec) return;
    std::string bytes;
    if (win::ReadFile(source, bytes)) outfile::WriteWhole(target.string(), bytes);
}

}  // namespace

void CopyTexturesBeside(clsSceneDataBase& scene, const std::string& exportedFile, bool withMaps) {
    // Nothing was written: nothing to go beside it.
    if (!win::FileExists(exportedFile)) return;
    const fs::path folder = FolderOf(exportedFile);
    std::set<std::string> done;
    // The collection counts from 1.
    for (int32_t i = 1; i <= scene.colTextures().Count(); ++i) {
        const auto texture = scene.colTextures().Item(i);
        if (!texture) continue;
        std::vector<const std::string*> files = {&texture->strTexture};
        if (withMaps)
            files.insert(files.end(), {&texture->strTextureOverlay, &texture->strTextureBumpMap});
        for (const std::string* stored : files) {
            if (stored->empty()) continue;
            const std::string source =
                ExistingTextureFile(modFile::ResolveApplicationPath(*stored));
            // Textures that share a picture have it copied once: insert answers false for a source
            // already seen.
            if (source.empty() || !done.insert(source).second) continue;
            CopyUnlessThere(source, folder / LastPart(source));
        }
    }
}

void CopyTextureBeside(const std::string& stored, const std::string& exportedFile,
                       const std::string& name) {
    if (stored.empty() || name.empty() || !win::FileExists(exportedFile)) return;
    const std::string source = ExistingTextureFile(modFile::ResolveApplicationPath(stored));
    if (!source.empty()) CopyUnlessThere(source, FolderOf(exportedFile) / name);
}

}  // namespace scene
