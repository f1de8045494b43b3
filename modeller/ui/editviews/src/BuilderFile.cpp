// The document a builder window opens for one object: a new scene document
// of the builder's file type holding a group "Group" with a copy of the
// object's Mesh row and everything under it.
#include "editviews/frmViewMulti.h"

#include <com/Error.h>
#include <dao/Dao.h>
#include <document/DocumentServices.h>
#include <document/modDocumentCreation.h>
#include <meshedit/GeometryTrap.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <win/Files.h>

editviews::BuilderDocument editviews::BuilderDocumentOf(int32_t source) {
    namespace type = document::filetype;
    switch (source) {
        case 2:
            return {".zbl", type::Lathe};
        case 3:
            return {".zbl", type::Extrude};
        case 4:
            return {".zbs", type::Surface};
        case 16:
            return {".zbh", type::HeightMap};
        default:
            return {".zbt", type::Text};
    }
}

bool frmViewMulti::CreateObjectBuilderFile(scene::clsSceneDataBase& scene, int32_t code,
                                           const std::string& file) {
    bool written = false;
    util::TrappedEvent(windowTitle().toStdString(), [&] {
        written = false;
        auto rs = scene.dbsScene()->OpenRecordset("SELECT * FROM Mesh WHERE ID = ?",
                                                  {dao::Value(code / 100)});
        if (rs->Eof()) {
            rs->Close();
            com::Raise(3021, "frmViewMulti", "No current record.");
        }
        const dao::Value source = rs->Collect("Source");
        const editviews::BuilderDocument kind =
            editviews::BuilderDocumentOf(source.IsNull() ? 0 : source.AsLong());
        try {
            modDocumentCreation::CreateDocumentDatabase(file, kind.fileType);
            auto document = com::New<scene::clsSceneDataBase>();
            auto db = dao::DBEngine::OpenDatabase(file);
            document->SetDbsScene(db);
            bool scripts = false;
            document->LoadDBFrames(nullptr, scripts);
            const auto root = document->rmfScene();
            auto group = meshedit::SharedSceneGraph().CreateGroup(root);
            document->prmfAddDBFrame(nullptr, group, root, 0, 0, 0, "Group", 0);
            scene.CopyMeshRecords(*rs, *document, group->GetAppData());
            db->Close();
            document->SetDbsScene(nullptr);
            rs->Close();
        } catch (...) {
            rs->Close();
            win::DeleteFile(file);
            throw;
        }
        written = true;
    });
    return written;
}
