/*
 * Keeps control points in the order they were added and finds them by key or by position. index_
 * holds iterators into list_, so a lookup by key leads straight to the element, while a position
 * is walked to from the front. Add, Remove and Clear change both containers together, because an
 * index entry must not outlive its element.
 */
#include "surface/ControlPoints.h"

#include <com/Error.h>

#include <iterator>

namespace surface {

clsControlPoint::~clsControlPoint() {
    rmmbHandleMeshbuilder = nullptr;
    rmfFrame = nullptr;
}

clsControlPoint& clsControlPointCollection::Add(const com::Ref<ZintraSG::ZintraGroup2>& frame,
                                                const com::Ref<ZintraSG::ZintraObject2>& handle,
                                                float x, float y, float z, bool fixed,
                                                const std::string& key) {
    // A key already in use raises 457 before anything is stored. An empty key is allowed more than
    // once, and such a point can be reached only by position.
    if (!key.empty() && index_.count(key))
        com::Raise(457, "clsControlPointCollection",
                   "This key is already associated with an element of this collection");
    auto point = std::make_unique<clsControlPoint>();
    point->sngPositionX = x;
    point->sngPositionY = y;
    point->sngPositionZ = z;
    point->blnFixed = fixed;
    point->rmmbHandleMeshbuilder = handle;
    point->rmfFrame = frame;
    list_.push_back(std::move(point));
    if (!key.empty()) index_[key] = std::prev(list_.end());
    return *list_.back();
}

clsControlPoint* clsControlPointCollection::Find(const std::string& key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : it->second->get();
}

clsControlPoint& clsControlPointCollection::Item(const std::string& key) const {
    if (auto* p = Find(key)) return *p;
    com::Raise(5, "clsControlPointCollection", "Invalid procedure call or argument");
}

clsControlPoint& clsControlPointCollection::Item(int32_t position) const {
    // Positions count from 1, so with three points 1 to 3 are valid and 0 or 4 raises 9.
    if (position < 1 || position > Count())
        com::Raise(9, "clsControlPointCollection", "Subscript out of range");
    return **std::next(list_.begin(), position - 1);
}

void clsControlPointCollection::Remove(const std::string& key) {
    const auto it = index_.find(key);
    if (it == index_.end())
        com::Raise(5, "clsControlPointCollection", "Invalid procedure call or argument");
    list_.erase(it->second);
    index_.erase(it);
}

void clsControlPointCollection::Clear() {
    index_.clear();
    list_.clear();
}

}  // namespace surface
