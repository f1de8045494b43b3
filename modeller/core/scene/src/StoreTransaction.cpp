/*
 * Runs a caller's store work inside one database transaction and, when the commit fails, takes
 * what the work added back out of the scene. The keys of the scene's collections are recorded
 * before the transaction begins, and a key found later that is not among them counts as added. If
 * the store work itself throws, what it wrote so far is still committed, and its own exception
 * then goes on to the caller.
 */
#include "scene/StoreTransaction.h"

#include "scene/HierarchyTree.h"
#include "scene/RecordKeys.h"
#include "scene/clsCamera.h"
#include "scene/clsLight.h"
#include "scene/clsMeshBuilder.h"
#include "scene/clsSceneDataBase.h"
#include "scene/clsSkeletal.h"
#include "scene/clsState.h"

#include <ZintraSG/ZintraGroup2.h>
#include <com/Error.h>
#include <dao/Dao.h>

#include <array>
#include <string>
#include <unordered_set>
#include <vector>

namespace scene {

namespace {

// What the scene's collections held, to take out what was added since.
class SceneAdditions {
public:
    explicit SceneAdditions(clsSceneDataBase& scene) : scene_(scene) {
        ForEach([](const auto& collection, Keys& keys) {
            for (const auto& [key, item] : collection) keys.insert(key);
        });
    }

    // The objects and groups added out of the scene graph, their nodes out
    // of the tree, their entries out of the collections.
    void TakeOut(HierarchyTree* tree) {
        // Gives null for a frame that has no record, and the object is then left alone.
        const auto groupOf = [&](int32_t frameID) {
            const auto frame = scene_.colFrames().Find(FrameKey(frameID));
            return frame ? frame->rmfFrame : nullptr;
        };
        const auto detach = [](const com::Ref<ZintraSG::ZintraGroup2>& group) {
            if (group)
                if (const auto parent = group->GetParent()) parent->DeleteChild(group);
        };
        // Objects and groups leave the scene graph first: groupOf finds their frames through
        // colFrames, which the last step empties of added entries.
        for (const auto& [key, item] : scene_.colMeshBuilders()) {
            if (!Added(1, key)) continue;
            if (const auto group = groupOf(item->lngFrameID))
                group->DeleteObject(item->rmmbMeshBuilder);
            detach(item->rmfShadowFrame);
        }
        for (const auto& [key, item] : scene_.colSkeletal())
            if (Added(7, key))
                if (const auto group = groupOf(item->lngFrameID))
                    group->DeleteObject(item->rmmbMeshBuilder);
        for (const auto& [key, item] : scene_.colFrames())
            if (Added(0, key)) detach(item->rmfFrame);
        ForEach([&](auto& collection, const Keys& keys) {
            // The keys are gathered before anything is removed, because removing entries would
            // disturb the loop over the same collection.
            std::vector<std::string> added;
            for (const auto& [key, item] : collection)
                if (!keys.count(key)) added.push_back(key);
            for (const std::string& key : added) {
                if (tree && tree->Exists("N" + key)) tree->Remove("N" + key);
                // Only collections whose items have a Clear method get this call; for the others
                // the line compiles to nothing.
                if constexpr (requires { collection.Find(key)->Clear(); })
                    collection.Find(key)->Clear();
                collection.Remove(key);
            }
        });
    }

private:
    using Keys = std::unordered_set<std::string>;

    // `collection` is the position ForEach gives the collection in before_.
    bool Added(size_t collection, const std::string& key) const {
        return !before_[collection].count(key);
    }
    template <class F>
    void ForEach(F f) {
        // The positions here must agree with the numbers passed to Added: 0 for frames, 1 for mesh
        // builders, 7 for skeletal entries.
        f(scene_.colFrames(), before_[0]);
        f(scene_.colMeshBuilders(), before_[1]);
        f(scene_.colLights(), before_[2]);
        f(scene_.colStates(), before_[3]);
        f(scene_.colCameras(), before_[4]);
        f(scene_.colAnimations(), before_[5]);
        f(scene_.colTextures(), before_[6]);
        f(scene_.colSkeletal(), before_[7]);
    }

    clsSceneDataBase& scene_;
    std::array<Keys, 8> before_;
};

}  // namespace

void StoreInOneTransaction(clsSceneDataBase& scene, HierarchyTree* tree,
                           const std::function<void()>& store) {
    // Must be built before store() runs, or the new items would count as old ones.
    SceneAdditions additions(scene);
    dao::Database& db = *scene.dbsScene();
    const auto commit = [&] {
        try {
            db.CommitTrans();
        } catch (const com::Error&) {
            // Rolled back: the scene shows what the document holds.
            additions.TakeOut(tree);
            throw;
        }
    };
    db.BeginTrans();
    try {
        store();
    } catch (...) {
        try {
            commit();
        } catch (const com::Error&) {
            // the failure that brought us here is the one to report
        }
        throw;
    }
    commit();
}

}  // namespace scene
