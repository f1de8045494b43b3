// Copying a group with its keys, objects, layers and bones into another
// open scene document.
#include "scene/RecordKeys.h"
#include "scene/clsSceneDataBase.h"

#include <ZintraSG/ResultArrays.h>
#include <com/Error.h>
#include <document/modDataBase.h>
#include <util/ErrorTrap.h>

#include <strings.h>

#include <algorithm>
#include <set>

namespace scene {

namespace {

// Every field of the source's current row that the target row has too,
// except ID and those in `skip`, NULL and Long Binary bytes as they are.
void CopyFields(dao::Recordset& from, dao::Recordset& to, std::initializer_list<const char*> skip) {
    for (const auto& field : from.Fields()) {
        const std::string& name = field->Name();
        auto same = [&](const char* s) { return strcasecmp(name.c_str(), s) == 0; };
        if (same("ID") || std::any_of(skip.begin(), skip.end(), same)) continue;
        if (!to.Fields().Find(name)) continue;
        to.SetCollect(name, field->GetValue());
    }
}

int32_t StoreAndReadID(dao::Recordset& rs) {
    rs.Update();
    rs.SetBookmark(rs.LastModified());
    return rs.Collect("ID").AsLong();
}

dao::Value FrameIDOf(int32_t frameCode) {
    return frameCode == 0 ? dao::Value() : dao::Value(frameCode / 100);
}

// Every key row of the group `fromID` again for the group `toID`.
void CopyKeyRows(dao::Database& from, int32_t fromID, dao::Database& to, int32_t toID) {
    auto keys = from.OpenRecordset("SELECT * FROM FrameAnimationKey WHERE FrameID = ? ORDER BY ID",
                                   {dao::Value(fromID)});
    auto out = to.OpenRecordset("FrameAnimationKey", dao::dbOpenTable);
    for (; !keys->Eof(); keys->MoveNext()) {
        out->AddNew();
        out->SetCollect("FrameID", toID);
        CopyFields(*keys, *out, {"FrameID"});
        out->Update();
    }
    keys->Close();
    out->Close();
}

bool HasTable(dao::Database& db, const std::string& name) {
    return static_cast<bool>(db.TableDefs().Find(name));
}

}  // namespace

int32_t clsSceneDataBase::TranslateFrameID(int32_t sourceFrameID) const {
    auto it = copiedFrameIDs_.find(sourceFrameID);
    return it == copiedFrameIDs_.end() ? 0 : it->second;
}

void clsSceneDataBase::CopyHierarchyTo(clsSceneDataBase& target, const com::Ref<Group>& parent,
                                       const com::Ref<Group>& sourceGroup, bool pushUndo,
                                       int32_t undoID, HierarchyTree* tree, bool& loadScripts,
                                       int32_t copyMode) {
    util::Trapped(kSceneSource, [&] {
        if (!sourceGroup || !parent || !target.dbsScene())
            com::Raise(com::err::ObjectVariableNotSet, kSceneSource, "There is no group to copy.");
        auto& targetDB = *target.dbsScene();
        std::vector<int32_t> sources{sourceGroup->GetAppData()};
        std::vector<int32_t> targets;
        // Runtime textures the copy's lookups add to the target; they go
        // again when the copy is rolled back, since their rows do.
        std::set<std::string> texturesBefore;
        for (const auto& [key, item] : target.colTextures()) texturesBefore.insert(key);

        copiedFrameIDs_.clear();
        targetDB.BeginTrans();
        try {
            // Every group row first, level by level, so that look-at and
            // operand group links can be translated to any copied group.
            targets.push_back(CopyFrameRecord(sources[0], targetDB, parent->GetAppData()));
            ResetMeshIDTranslation();
            if (copyMode == 2) {
                for (size_t i = 0; i < sources.size(); ++i) {
                    auto children = colFrames_->Item(KeyOf(sources[i]))->rmfFrame->GetChildren();
                    for (int32_t c = 0; c < children->GetSize(); ++c) {
                        const int32_t code = children->GetElement(c)->GetAppData();
                        if (code % 100 != 10) continue;
                        sources.push_back(code);
                        targets.push_back(CopyFrameRecord(code, targetDB, targets[i]));
                    }
                }
            }
            for (size_t i = 0; i < sources.size(); ++i) {
                const dao::Value lookAt = colFrames_->Item(KeyOf(sources[i]))->lngLookAtFrameID;
                targetDB.Execute(
                    "UPDATE Frame SET LookAtFrameID = ? WHERE ID = ?",
                    {dao::Value(TranslateFrameID(lookAt.AsLong())), dao::Value(targets[i] / 100)});
            }
            for (size_t i = 0; i < sources.size(); ++i) {
                auto rs =
                    dbsScene_->OpenRecordset("SELECT * FROM Mesh WHERE FrameID = ? ORDER BY ID",
                                             {dao::Value(sources[i] / 100)});
                CopyMeshRecords(*rs, target, targets[i]);
                rs->Close();
            }
            for (size_t i = 0; i < sources.size(); ++i) {
                auto rs =
                    dbsScene_->OpenRecordset("SELECT * FROM Skeletal WHERE FrameID = ? ORDER BY ID",
                                             {dao::Value(sources[i] / 100)});
                CopySkeletalRecords(*rs, target, targets[i]);
                rs->Close();
            }
            targetDB.CommitTrans();
        } catch (...) {
            copiedFrameIDs_.clear();
            targetDB.Rollback();
            std::vector<std::string> added;
            for (const auto& [key, item] : target.colTextures())
                if (!texturesBefore.count(key)) added.push_back(key);
            for (const auto& key : added) target.colTextures().Remove(key);
            throw;
        }
        copiedFrameIDs_.clear();

        target.LoadDBTextures();
        target.LoadDBFrames(tree, loadScripts);
        target.LoadDBMeshes(tree, loadScripts, target.ClockValues().mode, true);
        target.LoadDBSkeletal(tree);

        if (!pushUndo) return;
        std::vector<int32_t> copies{targets[0]};
        if (copyMode == 2) {
            for (size_t i = 0; i < copies.size(); ++i) {
                auto children = target.colFrames().Item(KeyOf(copies[i]))->rmfFrame->GetChildren();
                for (int32_t c = 0; c < children->GetSize(); ++c) {
                    const int32_t code = children->GetElement(c)->GetAppData();
                    if (code % 100 == 10) copies.push_back(code);
                }
            }
        }
        for (int32_t code : copies) target.Undo().StackMeshBuilders(target, code, undoID, 2);
        for (int32_t code : copies) target.Undo().StackSkeletal(target, code, undoID, 2);
    });
}

int32_t clsSceneDataBase::CopyStoredFrame(dao::Database& from, int32_t frameID, dao::Database& to,
                                          int32_t parentFrameID) {
    return util::Trapped(kSceneSource, [&]() -> int32_t {
        auto row = from.OpenRecordset("SELECT * FROM Frame WHERE ID = ?", {dao::Value(frameID)});
        if (row->Eof()) com::Raise(3021, kSceneSource);
        auto out = to.OpenRecordset("Frame", dao::dbOpenTable);
        out->AddNew();
        CopyFields(*row, *out, {"ParentFrameID", "LookAtFrameID"});
        out->SetCollect("ParentFrameID", parentFrameID);
        const dao::Value lookAt = row->Collect("LookAtFrameID");
        const bool held = !lookAt.IsNull() && lookAt.AsLong() != 0 &&
                          to.HasRow("SELECT ID FROM Frame WHERE ID = ?", {lookAt});
        out->SetCollect("LookAtFrameID", held ? lookAt.AsLong() : 0);
        const int32_t newID = StoreAndReadID(*out);
        out->Close();
        row->Close();

        CopyKeyRows(from, frameID, to, newID);
        return newID;
    });
}

int32_t clsSceneDataBase::CopyFrameRecord(int32_t sourceFrameCode, dao::Database& target,
                                          int32_t parentFrameCode) {
    return util::Trapped(kSceneSource, [&]() -> int32_t {
        const int32_t sourceID = sourceFrameCode / 100;
        auto from =
            dbsScene_->OpenRecordset("SELECT * FROM Frame WHERE ID = ?", {dao::Value(sourceID)});
        if (from->Eof()) com::Raise(3021, kSceneSource);
        com::Ref<clsFrame> frame = colFrames_->Item(KeyOf(sourceFrameCode));
        auto to = target.OpenRecordset("Frame", dao::dbOpenTable);
        to->AddNew();
        WriteFrameFields(*to, frame->rmfFrame, parentFrameCode / 100, false);
        to->SetCollect("Name", from->Collect("Name"));
        to->SetCollect("AnimationStyle", from->Collect("AnimationStyle"));
        // Translated once every group of the copy has its row.
        to->SetCollect("LookAtFrameID", 0);
        to->SetCollect("IKJoint", frame->lngIKJointStatus);
        float r[6];
        frame->GetIKJointRange(r[0], r[1], r[2], r[3], r[4], r[5]);
        const char* limits[6] = {"IKJointMinX", "IKJointMaxX", "IKJointMinY",
                                 "IKJointMaxY", "IKJointMinZ", "IKJointMaxZ"};
        for (int k = 0; k < 6; ++k) to->SetCollect(limits[k], r[k]);
        to->SetCollect("Script", from->Collect("Script"));
        const int32_t newID = StoreAndReadID(*to);
        to->Close();
        from->Close();
        copiedFrameIDs_[sourceID] = newID;

        CopyKeyRows(*dbsScene_, sourceID, target, newID);
        return FrameCode(newID);
    });
}

void clsSceneDataBase::CopyMeshRecords(dao::Recordset& meshes, clsSceneDataBase& target,
                                       int32_t frameCode) {
    util::Trapped(kSceneSource, [&] {
        for (; !meshes.Eof(); meshes.MoveNext()) {
            const int32_t sourceID = meshes.Collect("ID").AsLong();
            copiedMeshIDs_.clear();
            const dao::Value copy = CopyMeshRecord(sourceID, target, frameCode);
            AddMeshIDTranslation(sourceID, copy.IsNull() ? 0 : copy.AsLong());
        }
    });
}

void clsSceneDataBase::CopySkeletalRecords(dao::Recordset& bones, clsSceneDataBase& target,
                                           int32_t frameCode) {
    util::Trapped(kSceneSource, [&] {
        for (; !bones.Eof(); bones.MoveNext())
            CopySkeletalRecord(bones.Collect("ID").AsLong(), target, frameCode);
    });
}

int32_t clsSceneDataBase::CopySkeletalRecord(int32_t boneID, clsSceneDataBase& target,
                                             int32_t frameCode) {
    return util::Trapped(kSceneSource, [&]() -> int32_t {
        auto from =
            dbsScene_->OpenRecordset("SELECT * FROM Skeletal WHERE ID = ?", {dao::Value(boneID)});
        if (from->Eof()) com::Raise(3021, kSceneSource);
        auto to = target.dbsScene()->OpenRecordset("Skeletal", dao::dbOpenTable);
        to->AddNew();
        to->SetCollect("FrameID", FrameIDOf(frameCode));
        to->SetCollect("MeshID", TranslateMeshID(from->Collect("MeshID")));
        CopyFields(*from, *to, {"FrameID", "MeshID"});
        const int32_t id = StoreAndReadID(*to);
        from->Close();
        to->Close();
        return id;
    });
}

dao::Value clsSceneDataBase::CopyMeshRecord(int32_t meshID, clsSceneDataBase& target,
                                            int32_t frameCode) {
    return util::Trapped(kSceneSource, [&]() -> dao::Value {
        // An object met again in this pass (an operand chain leading back)
        // takes the copy it already has.
        if (auto it = copiedMeshIDs_.find(meshID); it != copiedMeshIDs_.end()) return it->second;
        copiedMeshIDs_[meshID] = dao::Value();
        auto from =
            dbsScene_->OpenRecordset("SELECT * FROM Mesh WHERE ID = ?", {dao::Value(meshID)});
        if (from->Eof()) {
            from->Close();
            return dao::Value();
        }
        auto to = target.dbsScene()->OpenRecordset("Mesh", dao::dbOpenTable);
        to->AddNew();
        to->SetCollect("FrameID", FrameIDOf(frameCode));
        CopyFields(*from, *to, {"FrameID"});
        const int32_t newID = StoreAndReadID(*to);
        from->Close();
        to->Close();
        copiedMeshIDs_[meshID] = dao::Value(newID);
        CopyStateRecords(MeshCode(meshID), target, MeshCode(newID));
        return dao::Value(newID);
    });
}

dao::Value clsSceneDataBase::TranslateTextureID(const dao::Value& textureID,
                                                clsSceneDataBase& target) {
    if (textureID.IsNull()) return {};
    auto entry = colTextures_->Item(KeyOf(textureID.AsLong() * 100 + 13));
    if (!entry) return {};
    try {
        auto texture = target.GetTexture(entry->strTexture, entry->strTextureOverlay,
                                         entry->lngOverlayTransparency, entry->strTextureBumpMap,
                                         entry->strTextureAlpha);
        if (!texture) return {};
        return dao::Value(texture->GetAppData() / 100);
    } catch (const com::Error&) {
        return {};
    }
}

void clsSceneDataBase::CopyStateRecords(int32_t sourceMeshCode, clsSceneDataBase& target,
                                        int32_t newMeshCode) {
    util::Trapped(kSceneSource, [&] {
        auto from = dbsScene_->OpenRecordset("SELECT * FROM State WHERE MeshID = ? ORDER BY ID",
                                             {dao::Value(sourceMeshCode / 100)});
        auto to = target.dbsScene()->OpenRecordset("State", dao::dbOpenTable);
        for (; !from->Eof(); from->MoveNext()) {
            const dao::Value operand = from->Collect("OperandMeshID");
            const dao::Value operandCopy =
                operand.IsNull() ? dao::Value() : CopyMeshRecord(operand.AsLong(), target, 0);
            const dao::Value parentFrame = from->Collect("OperandFrameParentFrameID");
            to->AddNew();
            to->SetCollect("MeshID", newMeshCode / 100);
            to->SetCollect("OperandMeshID", operandCopy);
            CopyFields(*from, *to,
                       {"MeshID", "OperandMeshID", "OperandFrameParentFrameID", "TextureID"});
            to->SetCollect("OperandFrameParentFrameID",
                           parentFrame.IsNull()
                               ? dao::Value()
                               : dao::Value(TranslateFrameID(parentFrame.AsLong())));
            const dao::Value texture = from->Collect("TextureID");
            if (!texture.IsNull()) to->SetCollect("TextureID", TranslateTextureID(texture, target));
            const int32_t newID = StoreAndReadID(*to);
            CopyStateTemporalRecords(from->Collect("ID").AsLong(), target, newID);
        }
        from->Close();
        to->Close();
    });
}

void clsSceneDataBase::CopyStateTemporalRecords(int32_t sourceStateID, clsSceneDataBase& target,
                                                int32_t newStateID) {
    util::Trapped(kSceneSource, [&] {
        auto from =
            dbsScene_->OpenRecordset("SELECT * FROM StateTemporal WHERE StateID = ? ORDER BY ID",
                                     {dao::Value(sourceStateID)});
        auto to = target.dbsScene()->OpenRecordset("StateTemporal", dao::dbOpenTable);
        for (; !from->Eof(); from->MoveNext()) {
            to->AddNew();
            to->SetCollect("StateID", newStateID);
            CopyFields(*from, *to, {"StateID", "Materials"});
            const dao::Value entries = from->Collect("MaterialEntries");
            auto materials = from->Fields("Materials");
            if (materials->FieldSize() > 0) {
                std::vector<int32_t> longs;
                modDataBase::GetLongsChunk(*materials, longs);
                const int32_t per = entries.IsNull() ? 0 : entries.AsLong();
                if (per > 0) {
                    for (size_t k = 0; k < longs.size(); k += per) {
                        if (longs[k] == -1) continue;
                        // An entry whose texture cannot be had in the
                        // target shows none rather than a stranger's.
                        const dao::Value id = TranslateTextureID(dao::Value(longs[k]), target);
                        longs[k] = id.IsNull() ? -1 : id.AsLong();
                    }
                }
                modDataBase::PutLongsChunk(longs, *to->Fields("Materials"));
            }
            const int32_t newID = StoreAndReadID(*to);
            if (entries.IsNull())
                CopyMaterialTwoRecords(from->Collect("ID").AsLong(), target, newID);
        }
        from->Close();
        to->Close();
    });
}

void clsSceneDataBase::CopyMaterialTwoRecords(int32_t sourceStateTemporalID,
                                              clsSceneDataBase& target,
                                              int32_t newStateTemporalID) {
    util::Trapped(kSceneSource, [&] {
        if (!HasTable(*dbsScene_, "MaterialTwo")) return;
        auto from = dbsScene_->OpenRecordset(
            "SELECT * FROM MaterialTwo WHERE StateTemporalID = ? ORDER BY ID",
            {dao::Value(sourceStateTemporalID)});
        if (from->Eof()) {
            from->Close();
            return;
        }
        auto& targetDB = *target.dbsScene();
        if (!HasTable(targetDB, "MaterialTwo")) {
            // A document made by the program has no such table; without it
            // the legacy materials would be lost, so it comes along.
            auto source = dbsScene_->TableDefs("MaterialTwo");
            auto table = com::New<dao::TableDef>("MaterialTwo");
            for (const auto& f : source->Fields()) {
                auto field = table->CreateField(f->Name(), f->Type(), f->Size());
                field->SetAttributes(f->Attributes());
                table->Fields().Append(field);
            }
            targetDB.TableDefs().Append(table);
        }
        auto to = targetDB.OpenRecordset("MaterialTwo", dao::dbOpenTable);
        for (; !from->Eof(); from->MoveNext()) {
            to->AddNew();
            to->SetCollect("StateTemporalID", newStateTemporalID);
            CopyFields(*from, *to, {"StateTemporalID", "TextureID"});
            const dao::Value texture = from->Collect("TextureID");
            if (const dao::Value id = TranslateTextureID(texture, target); !id.IsNull())
                to->SetCollect("TextureID", id);
            to->Update();
        }
        from->Close();
        to->Close();
    });
}

}  // namespace scene
