// What a save leaves out of the document: textures nothing uses, meshes
// without a group that no layer uses, groups that hold nothing.
#include "scene/RecordKeys.h"
#include "scene/clsSceneDataBase.h"

#include "SceneInternal.h"

#include <document/modDataBase.h>
#include <util/ErrorTrap.h>

namespace scene {

void clsSceneDataBase::PurgeUnusedTextures() {
    util::Trapped(kSceneSource, [&] {
        auto rs = dbsScene_->OpenRecordset("SELECT * FROM Texture ORDER BY ID");
        DeleteUnusedTextureRows(*rs);
        rs->Close();
    });
}

void clsSceneDataBase::DeleteOrphanMeshes() {
    util::Trapped(kSceneSource, [&] {
        auto rs = dbsScene_->OpenRecordset(
            "SELECT ID FROM Mesh WHERE FrameID IS NULL OR FrameID = 0 ORDER BY ID");
        std::vector<int32_t> orphans;
        for (; !rs->Eof(); rs->MoveNext()) orphans.push_back(rs->Collect("ID").AsLong());
        rs->Close();
        for (int32_t id : orphans) {
            if (internal::AnyRow(*dbsScene_, "SELECT ID FROM State WHERE OperandMeshID = ?", id))
                continue;
            try {
                DeleteMeshRecords(nullptr, ClockValues().mode, id);
            } catch (const com::Error&) {
            }
        }
    });
}

void clsSceneDataBase::DeleteEmptyGroups(HierarchyTree* tree, bool spareKept) {
    util::Trapped(kSceneSource, [&] {
        auto rs = dbsScene_->OpenRecordset("SELECT ID FROM Frame ORDER BY ID");
        std::vector<int32_t> ids;
        for (; !rs->Eof(); rs->MoveNext()) ids.push_back(rs->Collect("ID").AsLong());
        rs->Close();
        // One transaction for the walk: each removal is committed either way,
        // so the rows always match the groups still loaded.
        dbsScene_->BeginTrans();
        try {
            for (int32_t id : ids) {
                // A row without a loaded group, or one an earlier step of this
                // walk removed, has nothing to check.
                auto frame = colFrames_->Find(FrameKey(id));
                if (!frame || !frame->rmfFrame) continue;
                com::Ref<Group> group = frame->rmfFrame;
                DeleteGroupsIfEmpty(tree, group, spareKept);
            }
        } catch (...) {
            dbsScene_->CommitTrans();
            throw;
        }
        dbsScene_->CommitTrans();
    });
}

}  // namespace scene
