// An object's points numbered once each, in the order they are first met:
// an open-addressed table of numbers into the object's own point list, with
// a byte of each point's hash beside it, a few bytes a point (at most three
// quarters of the slots in use) where a tree of points would take some
// eighty.
#pragma once

#include "convert/Model.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace convert {

class PointIndex {
public:
    // The number of `p` in `points`, which gains it when it is new. Points
    // are the same when they compare equal (0 and -0 alike).
    int32_t Number(const Vec3& p, std::vector<Vec3>& points) {
        if ((points.size() + 1) * 4 > slots_.size() * 3) Grow(points);
        const size_t mask = slots_.size() - 1;
        const size_t h = Hash(p);
        const uint8_t tag = Tag(h);
        for (size_t at = h & mask;; at = (at + 1) & mask) {
            if (tags_[at] == 0) {
                tags_[at] = tag;
                slots_[at] = static_cast<int32_t>(points.size());
                points.push_back(p);
                return slots_[at];
            }
            // The tags lie side by side: most slots of other points are
            // passed over without reading their point.
            if (tags_[at] == tag && points[static_cast<size_t>(slots_[at])] == p) return slots_[at];
        }
    }

private:
    static size_t Hash(const Vec3& p) {
        uint64_t h = 0;
        for (const double v : p) {
            const double zeroed = v + 0.0;  // -0 hashes as 0
            uint64_t bits;
            std::memcpy(&bits, &zeroed, sizeof bits);
            // Each coordinate's bits spread over all of the hash's.
            h = (h ^ bits) * 0xFF51AFD7ED558CCDull;
            h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ull;
            h ^= h >> 33;
        }
        return static_cast<size_t>(h);
    }
    // Seven bits of the hash the slot's place does not use; 0 is no point.
    static uint8_t Tag(size_t h) { return static_cast<uint8_t>((h >> 57) | 0x80); }
    void Grow(const std::vector<Vec3>& points) {
        const size_t size = std::bit_ceil(std::max<size_t>(16, (points.size() + 1) * 2));
        slots_.assign(size, -1);
        tags_.assign(size, 0);
        const size_t mask = size - 1;
        for (size_t k = 0; k < points.size(); ++k) {
            const size_t h = Hash(points[k]);
            size_t at = h & mask;
            while (tags_[at] != 0) at = (at + 1) & mask;
            tags_[at] = Tag(h);
            slots_[at] = static_cast<int32_t>(k);
        }
    }

    std::vector<int32_t> slots_;
    std::vector<uint8_t> tags_;
};

}  // namespace convert
