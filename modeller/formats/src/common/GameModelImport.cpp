#include "formats/GameModelImport.h"

#include <com/Error.h>
#include <scene/clsSceneDataBase.h>
#include <util/VbNumber.h>
#include <win/Files.h>
#include <win/Prompt.h>

#include <QDir>

#include <algorithm>

namespace formats {

com::Ref<ZintraSG::ZintraTexture2> ModelTexture(ImportTarget& target, const std::string& name) {
    // The model reaches its own folder only.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." ||
        name == ".." || name[0] == '-' || name[0] == ':' || name[0] == '|')
        return nullptr;
    const std::string folder = win::FolderOf(target.sourceFile);
    std::string file = win::JoinPath(folder, name);
    if (!win::FileExists(file)) {
        // Names are written with the extension upper-cased: the file of the
        // folder whose name differs only in case.
        const QString wanted = QString::fromStdString(name);
        const QStringList entries = QDir(QString::fromStdString(folder)).entryList(QDir::Files);
        const auto match = std::find_if(entries.begin(), entries.end(), [&](const QString& e) {
            return e.compare(wanted, Qt::CaseInsensitive) == 0;
        });
        if (match == entries.end()) return nullptr;
        file = win::JoinPath(folder, match->toStdString());
    }
    try {
        return target.scene->GetTexture(file, "", 50, "", "");
    } catch (const com::Error&) {
        return nullptr;  // the faces go without it
    }
}

int32_t ChooseKeyFrame(int32_t count) {
    if (count <= 1) return 0;
    const std::string prompt = "This file includes " + std::to_string(count) +
                               " key-frames. Which key-frame would you like to import?";
    for (;;) {
        const std::string answer = win::InputBox(prompt);
        if (answer.empty()) return -1;
        const int32_t n = vb::ParseLong(answer).value_or(0);
        if (n >= 1 && n <= count) return n - 1;
    }
}

void AddModelMesh(ImportTarget& target, const com::Ref<ZintraSG::ZintraObject2>& mesh,
                  const std::string& sourceFile) {
    scene::clsSceneDataBase::Placement placement;
    placement.position = target.gridCentre;
    scene::clsSceneDataBase::MeshSource source;
    source.kind = 8;  // a mesh imported from a file
    source.file = sourceFile;
    target.scene->AddImportedGroup(target.tree, target.group, 1, mesh, placement, "Mesh", source,
                                   false);
    ++target.added;
}

}  // namespace formats
