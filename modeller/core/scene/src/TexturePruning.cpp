// Textures that nothing in the document, the clipboard or the undo history
// refers to any more: their rows and runtime entries go at save. Picture
// files on disk are never touched.
#include "scene/clsSceneDataBase.h"

#include "SceneInternal.h"

#include <document/modDataBase.h>
#include <util/ErrorTrap.h>

#include <algorithm>
#include <functional>
#include <unordered_set>

namespace scene {

namespace {

// Hands the texture ID of every material entry of every layer snapshot (live
// or stored) to `visit` until it answers true. An entry is MaterialEntries
// Longs wide and starts with its texture ID; a row with no width, width 0 or
// fewer Longs than one entry is passed over.
void ForEachMaterialTexture(dao::Database& db, const std::function<bool(int32_t)>& visit) {
    auto rs = db.OpenRecordset(
        "SELECT Materials, MaterialEntries FROM StateTemporal WHERE MaterialEntries IS NOT NULL");
    bool stop = false;
    std::vector<int32_t> longs;
    for (; !stop && !rs->Eof(); rs->MoveNext()) {
        int32_t width = rs->Collect("MaterialEntries").AsLong();
        const dao::Field& field = *rs->Fields("Materials");
        int32_t n = modDataBase::GetLongsChunkCount(field);
        if (width <= 0 || n <= 0) continue;
        longs.clear();
        modDataBase::GetLongsChunk(field, longs);
        size_t count = std::min(static_cast<size_t>(n), longs.size()) / static_cast<size_t>(width);
        for (size_t i = 0; i < count && !stop; ++i) stop = visit(longs[i * width]);
    }
    rs->Close();
}

// The IDs one query gives; a document without the table gives none when
// `tableMayBeMissing`.
void CollectIDs(dao::Database& db, const std::string& sql, bool tableMayBeMissing,
                std::unordered_set<int32_t>& ids, const std::vector<dao::Value>& params = {}) {
    try {
        auto rs = db.OpenRecordset(sql, params);
        for (; !rs->Eof(); rs->MoveNext()) ids.insert(rs->Collect("TextureID").AsLong());
        rs->Close();
    } catch (const com::Error& e) {
        if (!tableMayBeMissing || e.Number() != dao::err::InputTableNotFound) throw;
    }
}

}  // namespace

bool clsSceneDataBase::IsTextureInLayerMaterials(int32_t textureID) {
    return util::Trapped(kSceneSource, [&] {
        bool found = false;
        ForEachMaterialTexture(*dbsScene_, [&](int32_t id) { return found = id == textureID; });
        return found;
    });
}

void clsSceneDataBase::DeleteTextureIfUnused(const com::Ref<ZintraSG::ZintraTexture2>& texture) {
    int32_t id = util::Trapped(kSceneSource, [&] { return texture->GetAppData() / 100; });
    try {
        std::unordered_set<int32_t> used;
        CollectIDs(*dbsScene_, "SELECT TextureID FROM MaterialTwo WHERE TextureID = ?", true, used,
                   {dao::Value(id)});
        if (!used.empty()) return;
        if (internal::AnyRow(*dbsScene_, "SELECT ID FROM State WHERE TextureID = ?", id)) return;
        if (Undo().IsTextureInUndoData(id)) return;
        if (IsTextureInLayerMaterials(id)) return;
        std::string key = KeyOf(id * 100 + 13);
        if (auto entry = colTextures_->Find(key)) {
            entry->Clear();
            colTextures_->Remove(key);
        }
        dbsScene_->Execute("DELETE FROM Texture WHERE ID = ?", {dao::Value(id)});
    } catch (const com::Error&) {
        // A check that cannot be made keeps the texture: pruning never stops
        // a save and never deletes what may still be used.
    }
}

void clsSceneDataBase::DeleteUnusedTextureRows(dao::Recordset& textures) {
    std::vector<int32_t> loaded;
    util::Trapped(kSceneSource, [&] {
        loaded.clear();
        for (; !textures.Eof(); textures.MoveNext()) {
            int32_t id = textures.Collect("ID").AsLong();
            auto entry = colTextures_->Find(KeyOf(id * 100 + 13));
            if (entry && entry->rmtTexture) loaded.push_back(id);
        }
    });
    if (loaded.empty()) return;
    // One pass over the references instead of a pass per texture; the same
    // textures go as DeleteTextureIfUnused would delete one by one.
    std::unordered_set<int32_t> used;
    try {
        CollectIDs(*dbsScene_,
                   "SELECT DISTINCT TextureID FROM MaterialTwo WHERE TextureID IS NOT NULL", true,
                   used);
        CollectIDs(*dbsScene_, "SELECT DISTINCT TextureID FROM State WHERE TextureID IS NOT NULL",
                   false, used);
        ForEachMaterialTexture(*dbsScene_, [&](int32_t id) {
            used.insert(id);
            return false;
        });
    } catch (const com::Error&) {
        return;  // nothing is known to be unused
    }
    for (int32_t id : loaded) {
        try {
            if (used.count(id) != 0 || Undo().IsTextureInUndoData(id)) continue;
            std::string key = KeyOf(id * 100 + 13);
            if (auto entry = colTextures_->Find(key)) {
                entry->Clear();
                colTextures_->Remove(key);
            }
            dbsScene_->Execute("DELETE FROM Texture WHERE ID = ?", {dao::Value(id)});
        } catch (const com::Error&) {
        }
    }
}

}  // namespace scene
