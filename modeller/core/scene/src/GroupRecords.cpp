// Storing a new group: its Frame row, first keys, wrapper, node and
// runtime animations.
#include "SceneInternal.h"
#include "WriteBackInternal.h"
#include "scene/RecordKeys.h"
#include "scene/clsSceneDataBase.h"

#include <com/Error.h>
#include <util/ErrorTrap.h>

namespace scene {

namespace {

// A little above 2 pi, stored as written.
constexpr float kJointLimit = 6.283186f;

// A group under a parent without a row would be lost by the next load;
// refused before anything is written.
void RequireParentRow(dao::Database& db, const com::Ref<ZintraSG::ZintraGroup2>& parent) {
    const int32_t parentID = parent->GetAppData() / 100;
    if (!db.HasRow("SELECT ID FROM Frame WHERE ID = ?", {dao::Value(parentID)}))
        com::Raise(5, kSceneSource,
                   "The parent group " + std::to_string(parentID) + " has no record.");
}

}  // namespace

void clsSceneDataBase::prmfAddDBFrame(HierarchyTree* tree, const com::Ref<Group>& frame,
                                      const com::Ref<Group>& parent, float x, float y, float z,
                                      const std::string& name, float keyTime) {
    util::Trapped(kSceneSource, [&] {
        frame->SetPosition(rmfScene_, x, y, z);
        frame->SetOrientation(rmfScene_, 0, 0, 1, 0, 1, 0);
        StorePlacedFrame(tree, frame, parent, name, keyTime, std::nullopt);
    });
}

void clsSceneDataBase::AddPlacedDBFrame(HierarchyTree* tree, const com::Ref<Group>& frame,
                                        const com::Ref<Group>& parent, const std::string& name,
                                        float keyTime, std::optional<int32_t> animationStyle) {
    util::Trapped(kSceneSource,
                  [&] { StorePlacedFrame(tree, frame, parent, name, keyTime, animationStyle); });
}

void clsSceneDataBase::StorePlacedFrame(HierarchyTree* tree, const com::Ref<Group>& frame,
                                        const com::Ref<Group>& parent, const std::string& name,
                                        float keyTime, std::optional<int32_t> animationStyle) {
    const int32_t parentID = parent->GetAppData() / 100;
    auto& db = *dbsScene_;
    RequireParentRow(db, parent);
    // One statement with the row's final values; its key is its ID.
    auto fields = internal::FrameFieldValues(frame, parentID, false);
    fields.emplace_back("LookAtFrameID", 0);
    fields.emplace_back("Name", name);
    fields.emplace_back("AnimationStyle", animationStyle.value_or(1));
    fields.emplace_back("IKJoint", 0);
    for (const char* limit : {"IKJointMinX", "IKJointMinY", "IKJointMinZ"})
        fields.emplace_back(limit, -kJointLimit);
    for (const char* limit : {"IKJointMaxX", "IKJointMaxY", "IKJointMaxZ"})
        fields.emplace_back(limit, kJointLimit);
    std::vector<std::string> names;
    std::vector<dao::Value> values;
    for (const auto& [field, value] : fields) {
        names.push_back(field);
        values.push_back(value);
    }
    const int32_t id = static_cast<int32_t>(dao::Inserter(db, "Frame", names).Insert(values));
    const std::string& text = name;

    const int32_t code = FrameCode(id);
    com::Ref<clsFrame> entry = colFrames_->Add(frame, KeyOf(code));
    entry->lngLookAtFrameID = 0;
    entry->lngIKJointStatus = 0;
    entry->SetIKJointRange(-kJointLimit, kJointLimit, -kJointLimit, kJointLimit, -kJointLimit,
                           kJointLimit);
    frame->SetAppData(code);
    if (tree) tree->Add(NodeKey(parent->GetAppData()), NodeKey(code), text, 7);

    const int32_t time = static_cast<int32_t>(keyTime);
    const com::Ref<dao::Inserter> keys = FrameKeyInserter();
    internal::KeyRows written;
    // Both types are keys of a frame: each gives its row.
    for (int32_t type : {0, 2})
        written.push_back(*InsertFrameKeyRow(*this, *keys, type, time, frame, false));
    keys->Flush();
    // The rows just written are the group's only keys.
    internal::BuildGroupAnimations(*this, frame, 1, written);
    if (animationStyle) {
        internal::SetGroupAnimationStyle(*this, id, *animationStyle);
        entry->LoadKeyFrames(*this, written);
    }
}

}  // namespace scene
