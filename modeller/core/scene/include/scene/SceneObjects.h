// The wrappers that mirror a scene document's rows at run time, and their
// keyed collections. Only what the scene database's loading, rebuilding,
// deletion and purges use is here; the object classes grow with the
// subsystems that own them.
#pragma once

#include "scene/HierarchyTree.h"
#include "scene/KeyedCollection.h"
#include "scene/ObjectScript.h"
#include "scene/clsCamera.h"
#include "scene/clsLight.h"
#include "scene/clsMeshBuilder.h"
#include "scene/clsSkeletal.h"
#include "scene/clsState.h"

#include <ZintraSG/ZintraAnimation.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraLight2.h>
#include <ZintraSG/ZintraObject2.h>
#include <ZintraSG/ZintraTexture2.h>
#include <com/Ref.h>
#include <dao/Dao.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace scene {

class clsSceneDataBase;

// A script text split into the language its header names and the code that
// follows; an empty language when the first line is no "Language = name"
// header.
struct ScriptText {
    std::string language, body;
};
ScriptText SplitScript(const std::string& text);

// A script engine (made through the class registry, "ScriptControl") holding
// the script's code; Nothing when the text has no header, names a language
// the engine does not offer, or its code does not compile. The engine runs in
// its sandbox: it sees no object of ours until one is added.
com::Ref<com::Object> LoadScriptEngine(const std::string& text);

struct KeyRow;

class clsFrame : public com::Object {
public:
    // Creates the group's script engine ("ScriptControl"); raises with the
    // source "clsFrame" when it cannot be made.
    clsFrame();

    com::Ref<ZintraSG::ZintraGroup2> rmfFrame;
    int32_t lngLookAtFrameID = 0;
    int32_t lngIKJointStatus = 0;
    std::array<float, 6> IKJointRange{};  // min x, max x, min y, max y, min z, max z
    // Kept by a save though empty (clsSceneDataBase::KeepGroup).
    bool blnKeptEmpty = false;

    void SetIKJointRange(float minX, float maxX, float minY, float maxY, float minZ, float maxZ) {
        IKJointRange = {minX, maxX, minY, maxY, minZ, maxZ};
    }
    void Clear();

    // ---- live position keys and style, as last read from the document ----
    // Re-reads the style (0 reads as 1; a Null style raises 94; a missing
    // row keeps the old style) and the live position keys in time order,
    // rows of one time in ID order.
    void LoadKeyFrames(clsSceneDataBase& scene);
    // LoadKeyFrames with the group's live rows given, as LiveKeyRows gives
    // them (both types, ascending ID): for writers that know what they wrote.
    void LoadKeyFrames(clsSceneDataBase& scene, const std::vector<KeyRow>& rows);
    // Whether the keys are still the document's: it has not changed since
    // they were read.
    bool KeyFramesCurrent(clsSceneDataBase& scene) const;
    // Re-reads the style and only the keys at that whole slot, keeping the
    // others: the lists LoadKeyFrames would give when the keys were current
    // and only rows at that time changed since.
    void LoadKeyFramesAt(clsSceneDataBase& scene, int32_t time);
    // Copies the keys out; without keys the arrays are left as they were.
    void GetKeyFrames(std::vector<float>& times, std::vector<float>& x, std::vector<float>& y,
                      std::vector<float>& z, std::vector<bool>& subPaths) const;
    // The first key at exactly that time (no tolerance).
    bool KeyFrameSubPath(float time) const;
    bool IsKeyFrame(float time) const;
    int32_t KeyFrameCount() const { return static_cast<int32_t>(keyTimes_.size()); }
    int32_t GetAnimationStyle() const { return lngAnimationStyle_; }
    void GetIKJointRange(float& minX, float& maxX, float& minY, float& maxY, float& minZ,
                         float& maxZ) const;

    // ---- animation script ("AnimateGroup") ----
    // With messages off a body that does not compile still answers True.
    bool LoadScript(clsSceneDataBase& scene, const std::string& text, bool showErrors,
                    HierarchyTree* tree = nullptr);
    void RunAnimationScript(clsSceneDataBase& scene, HierarchyTree* tree = nullptr);
    const std::string& GetScript() const { return script_.Text(); }
    const ObjectScript& Script() const { return script_; }

private:
    ScriptSite SiteOf(clsSceneDataBase& scene, HierarchyTree* tree);
    void LoadAnimationStyle(dao::Database& db, int32_t frameID);

    std::vector<float> keyTimes_, keyX_, keyY_, keyZ_;
    std::vector<bool> keySubPaths_;
    std::optional<dao::ChangeMark> keysRead_;  // the document as the keys were read
    int32_t lngAnimationStyle_ = 0;
    ObjectScript script_;
};

class clsAnimation : public com::Object {
public:
    com::Ref<ZintraSG::ZintraAnimation> rmaAnimation;
};

class clsTexture : public com::Object {
public:
    com::Ref<ZintraSG::ZintraTexture2> rmtTexture;
    std::string strTexture, strTextureOverlay, strTextureBumpMap, strTextureAlpha;
    int32_t lngOverlayTransparency = 0;
    int32_t lngWidth = 0, lngHeight = 0;
    void Clear() { rmtTexture = nullptr; }
};

struct clsFrameCollection : KeyedCollection<clsFrame> {
    clsFrameCollection() : KeyedCollection("clsFrameCollection") {}
    com::Ref<clsFrame> Add(const com::Ref<ZintraSG::ZintraGroup2>& group, const std::string& key);
};
// One wrapper per mesh. Item raises with this collection's name; Remove of a
// key or position that is not there does nothing.
struct clsMeshBuilderCollection : KeyedCollection<clsMeshBuilder> {
    clsMeshBuilderCollection() : KeyedCollection("clsMeshBuilderCollection") {}
    using KeyedCollection::Add;
    // Wraps the mesh in a new clsMeshBuilder; an empty key adds it without
    // one. A key in use raises 457 and stores nothing.
    com::Ref<clsMeshBuilder> Add(const com::Ref<ZintraSG::ZintraObject2>& mesh,
                                 const std::string& key);
    void Remove(const std::string& key);
    void Remove(int32_t position);
};
// A new light takes the owner's key-slot count and writes its keys through it.
// Item answers Nothing for a missing key or position: callers test.
struct clsLightCollection : KeyedCollection<clsLight> {
    explicit clsLightCollection(clsSceneDataBase* owner = nullptr)
        : KeyedCollection("clsLightCollection", ItemMiss::Nothing), owner_(owner) {}
    com::Ref<clsLight> Add(const com::Ref<ZintraSG::ZintraLight2>& light,
                           const com::Ref<ZintraSG::ZintraObject2>& mesh, const std::string& key);

private:
    clsSceneDataBase* owner_;
};
// A new camera takes the owner's key-slot count and saves through its host.
struct clsCameraCollection : KeyedCollection<clsCamera> {
    explicit clsCameraCollection(clsSceneDataBase* owner = nullptr)
        : KeyedCollection("clsCameraCollection"), owner_(owner) {}
    com::Ref<clsCamera> Add(const com::Ref<ZintraSG::ZintraObject2>& mesh, const std::string& key);

private:
    clsSceneDataBase* owner_;
};
// Item answers Nothing for a missing key or position: callers test.
struct clsAnimationCollection : KeyedCollection<clsAnimation> {
    clsAnimationCollection() : KeyedCollection("clsAnimationCollection", ItemMiss::Nothing) {}
    com::Ref<clsAnimation> Add(const com::Ref<ZintraSG::ZintraAnimation>& animation,
                               const std::string& key);
};
// Item answers Nothing for a missing key or position; a failed Add raises
// with this collection's name and adds nothing.
struct clsTextureCollection : KeyedCollection<clsTexture> {
    clsTextureCollection() : KeyedCollection("clsTextureCollection", ItemMiss::Nothing) {}
    com::Ref<clsTexture> Add(const com::Ref<ZintraSG::ZintraTexture2>& texture,
                             const std::string& fileName, const std::string& overlayFileName,
                             int32_t overlayTransparency, const std::string& bumpMapFileName,
                             const std::string& alphaMapFileName, const std::string& key);
};
struct clsStateCollection : KeyedCollection<clsState> {
    clsStateCollection() : KeyedCollection("clsStateCollection") {}
    using KeyedCollection::Add;
    // A new, empty layer under the key (none for an empty key).
    com::Ref<clsState> Add(const std::string& key) { return Add(key, com::New<clsState>()); }
};
}  // namespace scene
