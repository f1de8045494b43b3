// Texture files on a disk that tells letter case apart: the file a stored or
// written name means, the name an export writes for it, and the copies an
// export leaves beside itself.
#pragma once

#include <string>
#include <vector>

namespace scene {

class clsSceneDataBase;

/// The file `path` names, or the one in its folder whose name differs only
/// in letter case ("\" counts as a separator); "" when there is none.
std::string ExistingTextureFile(const std::string& path);

/// The texture file `name` (as a model file writes it: a path, or a name
/// relative to the folders) names: the name itself, then its last part in
/// each of `folders`, letter case ignored; "" when none is there.
std::string FindTextureFile(const std::string& name, const std::vector<std::string>& folders);

/// The name an export writes for the texture stored as `stored`: its file's
/// name as the disk has it, or the stored name's last part, as written.
std::string TextureExportName(const std::string& stored);

/// Copies the file of each texture the scene holds beside `exportedFile`,
/// under its export name. A file of that name already there is left as it
/// is, whether it is the same picture or another; a texture whose file is
/// gone is passed over.
void CopyTexturesBeside(clsSceneDataBase& scene, const std::string& exportedFile);

}  // namespace scene
