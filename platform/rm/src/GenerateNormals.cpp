// Vertex normals over the faces at each position, with or without a crease
// angle. Each position's normals depend on the faces at it alone, so the
// positions are worked on threads; the normals are then numbered in the
// order the corners first use them, as a pass over the corners one by one
// would number them.
#include "rm/MeshBuilder.h"

#include "Runs.h"

#include <cmath>
#include <cstring>

namespace rm {

namespace {

// Groups a thread takes at a time. A mesh of a few thousand positions (a
// boolean's result) is done sooner on the calling thread, whose cache holds
// its faces, than spread.
constexpr size_t kGroupsARun = 8192;

uint32_t Bits(float f) {
    f += 0.0f;  // -0 and +0 meet
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

bool SameBits(const Vector& a, const Vector& b) {
    return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) && Bits(a.z) == Bits(b.z);
}

// Vertices at one position share their normals: grouped by the bits of
// their coordinates in an open table, numbered by first appearance.
// Returns the number of groups.
size_t GroupByPosition(const std::vector<Vector>& vertices, std::vector<int32_t>& group) {
    const size_t nv = vertices.size();
    size_t tableSize = 16;
    while (tableSize < 2 * nv) tableSize *= 2;
    std::vector<int32_t> table(tableSize, -1);  // a vertex of the group, or -1
    group.assign(nv, 0);
    size_t groups = 0;
    for (size_t i = 0; i < nv; ++i) {
        const uint32_t x = Bits(vertices[i].x), y = Bits(vertices[i].y), z = Bits(vertices[i].z);
        // Coordinates of whole numbers differ in their high bits only:
        // mixed down, they spread over the table.
        uint64_t h =
            (uint64_t(x) << 32 | y) * 0x9E3779B97F4A7C15ull ^ uint64_t(z) * 0xC2B2AE3D27D4EB4Full;
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 32;
        h &= tableSize - 1;
        for (;; h = (h + 1) & (tableSize - 1)) {
            const int32_t v = table[h];
            if (v < 0) {
                table[h] = int32_t(i);
                group[i] = int32_t(groups++);
                break;
            }
            if (SameBits(vertices[size_t(v)], vertices[i])) {
                group[i] = group[size_t(v)];
                break;
            }
        }
    }
    return groups;
}

// The corners at one group: slots first to last of the lists below, in the
// order of the corners over the faces.
struct GroupCorners {
    const std::vector<Vector>& faceNormal;
    const std::vector<int32_t>& facesAt;  // per slot, the corner's face
    bool crease;
    float minDot;
    // Per slot: where in made the normal its corner takes is; the group's
    // normals in the order made, from its first slot on.
    std::vector<int32_t>& taken;
    std::vector<Vector>& made;

    // The face normals a group has met and the numbers made for them, kept
    // from group to group by one thread.
    struct Met {
        std::vector<Vector> normal;
        std::vector<int32_t> number;
    };

    void Work(int32_t first, int32_t end, Met& met) const {
        if (crease && met.normal.size() < size_t(end - first)) {
            met.normal.resize(size_t(end - first));
            met.number.resize(size_t(end - first));
        }
        int32_t madeCount = 0, metCount = 0;
        // The normal made over every face at the group, once a corner within
        // the crease of them all made it. Their sum is taken in one order
        // whichever corner asks, so any other such corner gets the same
        // normal, found by its tests alone.
        int32_t overAll = -1;
        for (int32_t slot = first; slot < end; ++slot) {
            if (!crease && madeCount > 0) {
                taken[size_t(slot)] = first;
                continue;
            }
            // What a corner gets depends on its face's normal alone: faces
            // lying on each other are summed once, not once per face.
            const Vector& own = faceNormal[size_t(facesAt[size_t(slot)])];
            if (crease) {
                int32_t known = -1;
                for (int32_t m = 0; m < metCount && known < 0; ++m)
                    if (SameBits(met.normal[size_t(m)], own)) known = met.number[size_t(m)];
                if (known >= 0) {
                    taken[size_t(slot)] = first + known;
                    continue;
                }
            }
            int32_t number = -1;
            if (crease && overAll >= 0) {
                int32_t k = first;
                while (k < end &&
                       VectorDotProduct(own, faceNormal[size_t(facesAt[size_t(k)])]) >= minDot)
                    ++k;
                if (k == end) number = overAll;
            }
            // Not remembered: every corner with this face normal finds it
            // the same way, and no other face normal could match it.
            if (number >= 0) {
                taken[size_t(slot)] = first + number;
                continue;
            }
            bool withAll = true;
            Vector sum{};
            int32_t last = -1;
            for (int32_t k = first; k < end; ++k) {
                const int32_t other = facesAt[size_t(k)];
                if (other == last) continue;  // a face counts once per corner run
                last = other;
                if (crease && VectorDotProduct(own, faceNormal[size_t(other)]) < minDot) {
                    withAll = false;
                    continue;
                }
                sum = VectorAdd(sum, faceNormal[size_t(other)]);
            }
            const float len = VectorModulus(sum);
            const bool summed = len > 0;
            const Vector n = summed ? VectorNormalize(sum, len) : own;
            for (int32_t m = 0; m < madeCount && number < 0; ++m) {
                const Vector& o = made[size_t(first + m)];
                if (o.x == n.x && o.y == n.y && o.z == n.z) number = m;
            }
            if (number < 0) {
                number = madeCount++;
                made[size_t(first + number)] = n;
            }
            // A zero sum falls back on the face's own normal.
            if (crease && withAll && summed) overAll = number;
            if (crease) {
                met.normal[size_t(metCount)] = own;
                met.number[size_t(metCount)] = number;
                ++metCount;
            }
            taken[size_t(slot)] = first + number;
        }
    }
};

}  // namespace

void MeshBuilder::GenerateNormals(float creaseAngle, int32_t flags) {
    ++changes_;
    const bool crease = flags & kGenerateNormalsUseCreaseAngle;
    const float minDot = std::cos(creaseAngle) - 1e-6f;
    std::vector<int32_t> group;
    const size_t groups = GroupByPosition(vertices_, group);

    // Per face its normal, and its corners' groups in one list, from
    // cornersFrom[f] on. On this thread: the faces were made here and are
    // in its cache.
    const size_t nf = faces_.size();
    std::vector<Vector> faceNormal(nf);
    std::vector<int32_t> cornersFrom(nf + 1, 0), cornerGroup;
    cornerGroup.reserve(3 * nf);
    for (size_t f = 0; f < nf; ++f) {
        const Face& face = *faces_[f];
        faceNormal[f] = face.GetNormal();
        for (const auto& c : face.corners_) cornerGroup.push_back(group[size_t(c.vertex)]);
        cornersFrom[f + 1] = int32_t(cornerGroup.size());
    }
    const size_t corners = cornerGroup.size();

    // The corners at each group (compressed lists): corner k sits at slot
    // slotOf[k] of its group's slots.
    std::vector<int32_t> start(groups + 1, 0);
    for (const int32_t g : cornerGroup) ++start[size_t(g) + 1];
    for (size_t g = 0; g < groups; ++g) start[g + 1] += start[g];
    std::vector<int32_t> fill(start.begin(), start.end() - 1), facesAt(corners), slotOf(corners);
    for (size_t f = 0, k = 0; f < nf; ++f)
        for (const auto end = size_t(cornersFrom[f + 1]); k < end; ++k) {
            const int32_t slot = fill[size_t(cornerGroup[k])]++;
            slotOf[k] = slot;
            facesAt[size_t(slot)] = int32_t(f);
        }

    std::vector<int32_t> taken(corners);
    std::vector<Vector> made(corners);
    const GroupCorners work{faceNormal, facesAt, crease, minDot, taken, made};
    detail::ForEachRun(groups, kGroupsARun, [&](size_t begin, size_t end) {
        GroupCorners::Met met;
        for (size_t g = begin; g < end; ++g) work.Work(start[g], start[g + 1], met);
    });

    // Numbered by first use over the corners: made[key] becomes normal
    // number[key]. Room for every corner's: nothing can fail once the
    // corners change.
    std::vector<int32_t> number(corners, -1);
    std::vector<Vector> out;
    out.reserve(corners);
    for (size_t f = 0, k = 0; f < nf; ++f)
        for (auto& c : faces_[f]->corners_) {
            const auto key = size_t(taken[size_t(slotOf[k++])]);
            if (number[key] < 0) {
                number[key] = int32_t(out.size());
                out.push_back(made[key]);
            }
            c.normal = number[key];
        }
    normals_ = std::move(out);
}

}  // namespace rm
