// The surface builder's control points: one record per point, holding its
// position and weight (the model) and its handle frame and mesh (what shows
// it), and the keyed collection of all of them in insertion order. Saving,
// loading, mirroring, snapshots and scaling walk that order.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

namespace surface {

class clsControlPoint {
public:
    ~clsControlPoint();

    com::Ref<ZintraSG::ZintraGroup2> rmfFrame;
    com::Ref<ZintraSG::ZintraObject2> rmmbHandleMeshbuilder;
    float sngPositionX = 0, sngPositionY = 0, sngPositionZ = 0;
    float sngWeight = 0;
    bool blnFixed = false;
};

class clsControlPointCollection {
public:
    using List = std::list<std::unique_ptr<clsControlPoint>>;

    // A key already present raises the collection's duplicate-key error
    // (457); an empty key adds the record without one.
    clsControlPoint& Add(const com::Ref<ZintraSG::ZintraGroup2>& frame,
                         const com::Ref<ZintraSG::ZintraObject2>& handle, float x, float y, float z,
                         bool fixed, const std::string& key);
    // A key that names no record raises error 5.
    clsControlPoint& Item(const std::string& key) const;
    // 1-based; out of range raises error 9.
    clsControlPoint& Item(int32_t position) const;
    clsControlPoint* Find(const std::string& key) const;
    int32_t Count() const { return int32_t(list_.size()); }
    void Remove(const std::string& key);
    void Clear();

    List::const_iterator begin() const { return list_.begin(); }
    List::const_iterator end() const { return list_.end(); }

private:
    List list_;
    std::unordered_map<std::string, List::iterator> index_;
};

}  // namespace surface
