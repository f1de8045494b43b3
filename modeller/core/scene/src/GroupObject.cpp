// A group's companion: its script engine, and its live position keys and
// animation style as last read from the document.
#include "scene/FrameKeyRows.h"
#include "scene/SceneObjects.h"
#include "scene/clsSceneDataBase.h"

#include "SceneInternal.h"

#include <util/ErrorTrap.h>

#include <algorithm>

namespace scene {

namespace {
constexpr const char* kFrameSource = "clsFrame";
constexpr int32_t kInvalidUseOfNull = 94;
}  // namespace

void clsFrame::LoadAnimationStyle(dao::Database& db, int32_t frameID) {
    auto frame =
        db.OpenRecordset("SELECT AnimationStyle FROM Frame WHERE ID = ?", {dao::Value(frameID)});
    if (!frame->Eof()) {
        dao::Value style = frame->Collect("AnimationStyle");
        if (style.IsNull()) com::Raise(kInvalidUseOfNull, kFrameSource);
        lngAnimationStyle_ = internal::StoredAnimationStyle(style);
    }
    frame->Close();
}

namespace {

struct PositionKeys {
    std::vector<float> times, x, y, z;
    std::vector<bool> subPaths;
};

// The live position keys of the frame that the condition after FrameID picks,
// in time order and ID order within a time; `keep` filters by time.
template <class Keep>
PositionKeys ReadPositionKeys(dao::Database& db, int32_t frameID, const std::string& more,
                              std::vector<dao::Value> params, Keep&& keep) {
    params.insert(params.begin(), dao::Value(frameID));
    auto keys = db.OpenRecordset(
        "SELECT Time, VectorX, VectorY, VectorZ, SubPath FROM FrameAnimationKey WHERE "
        "SequenceName IS NULL AND FrameID = ? AND Type = 0" +
            more + " ORDER BY Time, ID",
        params, dao::dbOpenSnapshot);
    // The fields follow the current row: looked up once, not per key.
    const auto time = keys->Fields("Time"), x = keys->Fields("VectorX"),
               y = keys->Fields("VectorY"), z = keys->Fields("VectorZ"),
               sub = keys->Fields("SubPath");
    PositionKeys read;
    for (; !keys->Eof(); keys->MoveNext()) {
        const float t = time->GetValue().AsSingle();
        if (!keep(t)) continue;
        dao::Value subPath = sub->GetValue();
        read.x.push_back(x->GetValue().AsSingle());
        read.y.push_back(y->GetValue().AsSingle());
        read.z.push_back(z->GetValue().AsSingle());
        read.subPaths.push_back(!subPath.IsNull() && subPath.AsBoolean());
        read.times.push_back(t);
    }
    keys->Close();
    return read;
}

// The position keys among a group's live rows in ID order, as ReadPositionKeys
// gives them: a stable sort by time keeps ID order within a time.
PositionKeys PositionKeysOf(const std::vector<KeyRow>& rows) {
    std::vector<const KeyRow*> keys;
    for (const KeyRow& row : rows)
        if (row.type == 0) keys.push_back(&row);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const KeyRow* a, const KeyRow* b) { return a->time < b->time; });
    PositionKeys read;
    for (const KeyRow* key : keys) {
        read.times.push_back(key->time);
        read.x.push_back(key->x), read.y.push_back(key->y), read.z.push_back(key->z);
        read.subPaths.push_back(key->subPath);
    }
    return read;
}

}  // namespace

void clsFrame::LoadKeyFrames(clsSceneDataBase& scene) {
    util::Trapped(kFrameSource, [&] {
        dao::Database& db = *scene.dbsScene();
        const int32_t frameID = rmfFrame->GetAppData() / 100;
        keysRead_.reset();
        LoadAnimationStyle(db, frameID);
        keyTimes_.clear(), keyX_.clear(), keyY_.clear(), keyZ_.clear(), keySubPaths_.clear();
        PositionKeys read = ReadPositionKeys(db, frameID, "", {}, [](float) { return true; });
        keyTimes_ = std::move(read.times), keyX_ = std::move(read.x), keyY_ = std::move(read.y);
        keyZ_ = std::move(read.z), keySubPaths_ = std::move(read.subPaths);
        keysRead_ = db.Changes();
    });
}

void clsFrame::LoadKeyFrames(clsSceneDataBase& scene, const std::vector<KeyRow>& rows) {
    util::Trapped(kFrameSource, [&] {
        dao::Database& db = *scene.dbsScene();
        keysRead_.reset();
        LoadAnimationStyle(db, rmfFrame->GetAppData() / 100);
        PositionKeys read = PositionKeysOf(rows);
        keyTimes_ = std::move(read.times), keyX_ = std::move(read.x), keyY_ = std::move(read.y);
        keyZ_ = std::move(read.z), keySubPaths_ = std::move(read.subPaths);
        keysRead_ = db.Changes();
    });
}

bool clsFrame::KeyFramesCurrent(clsSceneDataBase& scene) const {
    return keysRead_ && scene.dbsScene() && *keysRead_ == scene.dbsScene()->Changes();
}

void clsFrame::LoadKeyFramesAt(clsSceneDataBase& scene, int32_t time) {
    util::Trapped(kFrameSource, [&] {
        dao::Database& db = *scene.dbsScene();
        const int32_t frameID = rmfFrame->GetAppData() / 100;
        keysRead_.reset();
        LoadAnimationStyle(db, frameID);
        // Every stored time that reads as this slot lies within one of it.
        const float slot = static_cast<float>(time);
        PositionKeys read =
            ReadPositionKeys(db, frameID, " AND Time > ? AND Time < ?",
                             {dao::Value(double(time) - 1), dao::Value(double(time) + 1)},
                             [slot](float t) { return t == slot; });
        const auto first = std::lower_bound(keyTimes_.begin(), keyTimes_.end(), slot);
        const auto last = std::upper_bound(first, keyTimes_.end(), slot);
        const auto at = first - keyTimes_.begin(), old = last - first;
        auto replace = [&](auto& list, auto& with) {
            list.erase(list.begin() + at, list.begin() + at + old);
            list.insert(list.begin() + at, with.begin(), with.end());
        };
        replace(keyTimes_, read.times), replace(keyX_, read.x), replace(keyY_, read.y);
        replace(keyZ_, read.z), replace(keySubPaths_, read.subPaths);
        keysRead_ = db.Changes();
    });
}

void clsFrame::GetKeyFrames(std::vector<float>& times, std::vector<float>& x, std::vector<float>& y,
                            std::vector<float>& z, std::vector<bool>& subPaths) const {
    if (keyTimes_.empty()) return;
    times = keyTimes_, x = keyX_, y = keyY_, z = keyZ_, subPaths = keySubPaths_;
}

bool clsFrame::KeyFrameSubPath(float time) const {
    for (size_t i = 0; i < keyTimes_.size(); ++i)
        if (keyTimes_[i] == time) return keySubPaths_[i];
    return false;
}

bool clsFrame::IsKeyFrame(float time) const {
    for (float t : keyTimes_)
        if (t == time) return true;
    return false;
}

void clsFrame::GetIKJointRange(float& minX, float& maxX, float& minY, float& maxY, float& minZ,
                               float& maxZ) const {
    minX = IKJointRange[0], maxX = IKJointRange[1], minY = IKJointRange[2];
    maxY = IKJointRange[3], minZ = IKJointRange[4], maxZ = IKJointRange[5];
}

com::Ref<clsMeshBuilder> clsMeshBuilderCollection::Add(
    const com::Ref<ZintraSG::ZintraObject2>& mesh, const std::string& key) {
    auto item = com::New<clsMeshBuilder>();
    item->rmmbMeshBuilder = mesh;
    return KeyedCollection::Add(key, item);
}

void clsMeshBuilderCollection::Remove(const std::string& key) {
    if (Contains(key)) KeyedCollection::Remove(key);
}

void clsMeshBuilderCollection::Remove(int32_t position) {
    if (position >= 1 && position <= Count()) KeyedCollection::Remove(position);
}

void clsSceneDataBase::RestoreGroupPosition(const com::Ref<Group>& group) {
    util::Trapped(kSceneSource, [&] {
        auto rs = dbsScene_->OpenRecordset("Frame", dao::dbOpenTable);
        rs->SetIndex("ID");
        rs->Seek("=", {dao::Value(group->GetAppData() / 100)});
        if (!rs->NoMatch()) {
            auto f = [&](const char* name) { return rs->Collect(name).AsSingle(); };
            com::Ref<Group> parent = group->GetParent();
            group->SetPosition(parent, f("PositionX"), f("PositionY"), f("PositionZ"));
            group->SetOrientation(parent, f("OrientationDirX"), f("OrientationDirY"),
                                  f("OrientationDirZ"), f("OrientationUpX"), f("OrientationUpY"),
                                  f("OrientationUpZ"));
        }
        rs->Close();
    });
}

void clsSceneDataBase::SplitTagFields(const std::string& tag, std::vector<std::string>& fields) {
    auto trim = [](std::string s) {
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    };
    size_t index = 0, start = 0;
    for (size_t bar; (bar = tag.find('|', start)) != std::string::npos; start = bar + 1) {
        // Fields beyond the array have nowhere to go.
        if (index < fields.size()) fields[index] = trim(tag.substr(start, bar - start));
        ++index;
    }
    for (; index < fields.size(); ++index) fields[index].assign(1, '0');
}

void clsSceneDataBase::ResetMeshIDTranslation() {
    lngCopyMeshIDTranslation_.clear();
    lngCopyMeshIDTranslationCount = 0;
}

void clsSceneDataBase::AddMeshIDTranslation(int32_t oldID, int32_t newID) {
    size_t column = static_cast<size_t>(std::max(lngCopyMeshIDTranslationCount, 0));
    if (lngCopyMeshIDTranslation_.size() <= column) lngCopyMeshIDTranslation_.resize(column + 1);
    lngCopyMeshIDTranslation_[column] = {oldID, newID};
    lngCopyMeshIDTranslationCount = static_cast<int32_t>(column) + 1;
}

dao::Value clsSceneDataBase::TranslateMeshID(const dao::Value& meshID) const {
    if (meshID.IsNull()) return {};
    size_t count = std::min(static_cast<size_t>(std::max(lngCopyMeshIDTranslationCount, 0)),
                            lngCopyMeshIDTranslation_.size());
    for (size_t k = 0; k < count; ++k)
        if (lngCopyMeshIDTranslation_[k][0] == meshID.AsLong())
            return dao::Value(lngCopyMeshIDTranslation_[k][1]);
    return {};
}

}  // namespace scene
