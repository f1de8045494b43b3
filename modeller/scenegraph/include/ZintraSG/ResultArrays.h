// Read-only lists that members hand out, counted from 0. The group and
// object arrays of a frame share that frame's own list; the pick arrays turn
// a hit into the library's existing objects only when it is asked for.
#pragma once

#include <ZintraSG/SGForward.h>
#include <ZintraSG/SGRenderBridge.h>
#include <ZintraSG/SGTrap.h>
#include <ZintraSG/ZintraGroup2.h>

#include <com/Ref.h>

#include <memory>

namespace ZintraSG {

// A view of a list of wrappers; the list may be shared with its owner.
template <class T>
class ZintraListArrayOf : public com::Object {
public:
    using List = std::vector<com::Ref<T>>;
    explicit ZintraListArrayOf(std::shared_ptr<List> items) : items_(std::move(items)) {}
    int32_t GetSize() { return items_ ? int32_t(items_->size()) : 0; }
    // Error 9 outside 0 to GetSize() - 1.
    com::Ref<T> GetElement(int32_t Index) {
        if (!items_ || Index < 0 || size_t(Index) >= items_->size()) RaiseBadIndex();
        return (*items_)[size_t(Index)];
    }
    const std::shared_ptr<List>& Items() const { return items_; }

private:
    std::shared_ptr<List> items_;
};

// Entries of a pick's frame path may be Nothing.
class ZintraGroupArray : public ZintraListArrayOf<ZintraGroup2> {
    using ZintraListArrayOf::ZintraListArrayOf;
};
class ZintraObjectArray : public ZintraListArrayOf<ZintraObject2> {
    using ZintraListArrayOf::ZintraListArrayOf;
};

// Hits of a viewport pick (Desc RMPickDesc) or of a frame's ray pick
// (RMPickDesc2), looked up below Scene.
template <class Desc>
class ZintraPickArrayOf : public com::Object {
public:
    ZintraPickArrayOf(com::Ref<RMHitList<Desc>> hits, com::Ref<ZintraGroup2> scene)
        : hits_(std::move(hits)), scene_(std::move(scene)) {}
    int32_t GetSize();
    // Hit Index: Object is the mesh object whose current mesh builder is the
    // hit visual (Nothing when none below Scene is), Pick the groups of the
    // hit's frame path (Nothing where no group below Scene wraps a frame).
    // A visual that is no mesh builder raises error 13, leaving Object and
    // Pick as they were.
    void GetPick(int32_t Index, com::Ref<ZintraObject2>& Object, com::Ref<ZintraGroupArray>& Pick,
                 Desc& PickDescription);

    const com::Ref<RMHitList<Desc>>& RMPickedArray() const { return hits_; }
    const com::Ref<ZintraGroup2>& Scene() const { return scene_; }

private:
    com::Ref<RMHitList<Desc>> hits_;
    com::Ref<ZintraGroup2> scene_;
};

class ZintraPickArray : public ZintraPickArrayOf<RMPickDesc> {
    using ZintraPickArrayOf::ZintraPickArrayOf;
};
class ZintraPick2Array : public ZintraPickArrayOf<RMPickDesc2> {
    using ZintraPickArrayOf::ZintraPickArrayOf;
};

}  // namespace ZintraSG
