// What a save leaves out of the document: textures nothing uses, meshes
// without a group that no layer uses, groups that hold nothing.
#include "zscene/clsSceneDataBase.h"

#include "SceneInternal.h"

#include <zdocument/modDataBase.h>
#include <zutil/ErrorTrap.h>

namespace zscene {

namespace {

// Whether the first Long of any material entry of a layer snapshot is the
// texture's ID.
bool InMaterialEntries(dao::Database& db, int32_t textureID) {
    auto rs = db.OpenRecordset(
        "SELECT Materials, MaterialEntries FROM StateTemporal WHERE Materials IS NOT NULL");
    bool found = false;
    for (; !found && !rs->Eof(); rs->MoveNext()) {
        dao::Value width = rs->Collect("MaterialEntries");
        int32_t count = modDataBase::GetLongsChunkCount(*rs->Fields("Materials"));
        if (width.IsNull() || width.AsLong() < 1 || count <= 0) continue;
        std::vector<int32_t> entries;
        modDataBase::GetLongsChunk(*rs->Fields("Materials"), entries);
        entries.resize(count);
        for (size_t i = 0; i < entries.size() && !found; i += static_cast<size_t>(width.AsLong()))
            found = entries[i] == textureID;
    }
    rs->Close();
    return found;
}

}  // namespace

bool clsSceneDataBase::TextureInUse(int32_t textureID) {
    try {
        if (internal::AnyRow(*dbsScene_, "SELECT * FROM MaterialTwo WHERE TextureID = ?",
                             textureID))
            return true;
    } catch (const com::Error& e) {
        // Only a document without the table has no such use; any other
        // failure keeps the texture.
        if (e.Number() != dao::err::InputTableNotFound) return true;
    }
    if (internal::AnyRow(*dbsScene_, "SELECT ID FROM State WHERE TextureID = ?", textureID))
        return true;
    if (Host().IsTextureInUndoData(textureID)) return true;
    return InMaterialEntries(*dbsScene_, textureID);
}

void clsSceneDataBase::PurgeTextureRecords(dao::Recordset& textures) {
    zutil::Trapped(kSceneSource, [&] {
        for (; !textures.Eof(); textures.MoveNext()) {
            try {
                int32_t id = textures.Collect("ID").AsLong();
                std::string key = KeyOf(id * 100 + 13);
                if (TextureInUse(id)) continue;
                if (auto entry = colTextures_->Find(key)) {
                    entry->Clear();
                    colTextures_->Remove(key);
                }
                textures.Delete();
            } catch (const com::Error&) {
                // A row that cannot be checked or deleted stays.
            }
        }
    });
}

void clsSceneDataBase::PurgeUnusedTextures() {
    zutil::Trapped(kSceneSource, [&] {
        auto rs = dbsScene_->OpenRecordset("SELECT * FROM Texture ORDER BY ID");
        PurgeTextureRecords(*rs);
        rs->Close();
    });
}

void clsSceneDataBase::DeleteOrphanMeshes() {
    zutil::Trapped(kSceneSource, [&] {
        auto rs = dbsScene_->OpenRecordset(
            "SELECT ID FROM Mesh WHERE FrameID IS NULL OR FrameID = 0 ORDER BY ID");
        std::vector<int32_t> orphans;
        for (; !rs->Eof(); rs->MoveNext()) orphans.push_back(rs->Collect("ID").AsLong());
        rs->Close();
        for (int32_t id : orphans) {
            if (internal::AnyRow(*dbsScene_, "SELECT ID FROM State WHERE OperandMeshID = ?", id))
                continue;
            try {
                DeleteMeshRecords(nullptr, Host().CurrentMode(), id);
            } catch (const com::Error&) {
            }
        }
    });
}

void clsSceneDataBase::DeleteEmptyGroups(HierarchyTree* tree) {
    zutil::Trapped(kSceneSource, [&] {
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
                auto frame = colFrames_->Find(KeyOf(id * 100 + 10));
                if (!frame || !frame->rmfFrame) continue;
                com::Ref<Group> group = frame->rmfFrame;
                DeleteGroupIfEmpty(tree, group);
            }
        } catch (...) {
            dbsScene_->CommitTrans();
            throw;
        }
        dbsScene_->CommitTrans();
    });
}

}  // namespace zscene
