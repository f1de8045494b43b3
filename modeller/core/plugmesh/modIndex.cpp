/*
 * Finds points by position, either in a growing list with a hash beside it or by scanning a mesh.
 */
#include "plugmesh/modIndex.h"

#include <meshedit/modVector.h>

#include <algorithm>
#include <cmath>

namespace modIndex {

namespace {

const std::string kSource = "modIndex";

}  // namespace

int32_t IndexPoint(const ZGXVector& v, std::vector<ZGXVector>& List, int32_t& Count,
                   PointHash& Hash) {
    return plugmesh::Changing(kSource, [&] {
        const int32_t found = Hash.Find(v, List);
        if (found >= 0) return found;
        // Count, not the list's size, says how many entries are in use. With Count 5 and eight
        // entries, the last three are dropped, v goes to index 5 and Count becomes 6.
        List.resize(size_t(Count));
        List.push_back(v);
        Hash.Insert(v, Count);
        return Count++;
    });
}

int32_t FindPoint(meshedit::Mesh& Object, const ZGXVector& Position) {
    return meshedit::Step(kSource, [&] {
        int32_t count = Object.GetPointCount();
        if (count == 0) return -1;
        std::vector<ZGXVector> points;
        Object.GetPoints(0, count, points);
        for (int32_t i = 0; i < count; ++i)
            if (modVector::VectorEquals(points[size_t(i)], Position)) return i;
        return -1;
    });
}

}  // namespace modIndex
