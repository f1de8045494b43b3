#include "scene/TextureFiles.h"

#include "scene/SceneObjects.h"
#include "scene/clsSceneDataBase.h"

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

std::string LastPart(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

std::string ExistingTextureFile(const std::string& path) {
    if (path.empty()) return {};
    const std::string slashed = Slashed(path);
    std::error_code ec;
    if (fs::is_regular_file(slashed, ec)) return slashed;
    const std::string name = LastPart(slashed);
    // A name that would be a pattern matches no file of its own.
    if (name.empty() || name.find_first_of("*?") != std::string::npos) return {};
    const size_t cut = slashed.find_last_of('/');
    const std::string folder = cut == std::string::npos ? "." : slashed.substr(0, cut + 1);
    const auto found = win::ListFiles(folder, name);
    return found.empty() ? std::string() : win::JoinPath(folder, found.front());
}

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
    if (leaf == slashed) return {};
    for (const std::string& folder : folders)
        if (std::string found = ExistingTextureFile(win::JoinPath(folder, leaf)); !found.empty())
            return found;
    return {};
}

std::string TextureExportName(const std::string& stored) {
    const std::string found = ExistingTextureFile(modFile::ResolveApplicationPath(stored));
    return LastPart(found.empty() ? stored : found);
}

void CopyTexturesBeside(clsSceneDataBase& scene, const std::string& exportedFile) {
    // Nothing was written: nothing to go beside it.
    if (!win::FileExists(exportedFile)) return;
    const fs::path folder = fs::path(exportedFile).parent_path();
    std::set<std::string> done;
    for (int32_t i = 1; i <= scene.colTextures().Count(); ++i) {
        const auto texture = scene.colTextures().Item(i);
        if (!texture || texture->strTexture.empty()) continue;
        const std::string source =
            ExistingTextureFile(modFile::ResolveApplicationPath(texture->strTexture));
        if (source.empty() || !done.insert(source).second) continue;
        const fs::path target = (folder.empty() ? fs::path(".") : folder) / LastPart(source);
        std::error_code ec;
        if (fs::exists(target, ec) || ec) continue;
        std::string bytes;
        if (win::ReadFile(source, bytes)) win::WriteFileAtomic(target.string(), bytes);
    }
}

}  // namespace scene
