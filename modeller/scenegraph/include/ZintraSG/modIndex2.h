// Find-or-append index over the model's lists: returns the index of an
// entry equal to the value (within 0.0001 per component for points, normals
// and texture coordinates; exactly for edges and point/UV pairs), or
// appends the value and returns the new index.
//
// Tables hold 256 buckets (type 0) or 65536 (type 1); buckets and the
// entries' link fields hold 1 + an index, 0 meaning none. A table smaller
// than its type needs, or a link outside the list, raises error 9. Errors
// leave with the source "modIndex".
#pragma once

#include <ZintraSG/PointCells.h>
#include <ZintraSG/ZGXTypes.h>

#include <cstdint>
#include <span>
#include <vector>

namespace ZintraSG::modIndex2 {

int32_t IndexPoint(const ZGXPoint& point, std::vector<ZGXPoint>& pointList, int32_t& pointListCount,
                   std::vector<int32_t>& pointHashTable, int32_t pointHashTableType);
int32_t IndexNormal(const ZGXVector& vector, std::vector<ZGXNormal>& normalList,
                    int32_t& normalListCount, std::vector<int32_t>& normalHashTable,
                    int32_t normalHashTableType);
// Appends without looking up or linking: IndexNormal never finds the entry.
int32_t AppendNormal(const ZGXVector& vector, std::vector<ZGXNormal>& normalList,
                     int32_t& normalListCount);
int32_t IndexUV(const ZGXUV& uv, std::vector<ZGXUVCoordinate>& uvList, int32_t& uvListCount,
                std::vector<int32_t>& uvHashTable, int32_t uvHashTableType);
int32_t IndexEdge(const ZGXEdge& edge, std::vector<ZGXEdge>& edgeList, int32_t& edgeListCount,
                  std::vector<int32_t>& edgeHashTable, int32_t edgeHashTableType);
int32_t IndexPointUV(const ZGXPointUV& pair, std::vector<ZGXPointUV>& list, int32_t& listCount,
                     std::vector<int32_t>& hashTable, int32_t hashTableType);

// Find-or-append of many points, normals or texture coordinates into one
// list, a cell look-up each rather than a chain walk; new entries are
// linked into the table as IndexPoint, IndexNormal and IndexUV link them.
// While it lives, the indexer alone adds to the list.
//  - Weld (points only), into a list filled through it from empty (count 0,
//    table all zero, else error 9): a point takes the entry PointCells
//    finds, whatever bucket either falls in, as the program's own weld
//    merges; a chain walk would split pairs that straddle a bucket.
//  - Chains, into a list whose chains may hold entries already: a value
//    takes what the chain walk answers, the first entry of its bucket's
//    chain within 0.0001 per coordinate. A chain that names an entry beyond
//    the count or meets itself raises error 9.
template <class Entry>
class NearIndexer {
public:
    enum class Rule { Weld, Chains };
    NearIndexer(std::vector<Entry>& list, int32_t& listCount, std::vector<int32_t>& hashTable,
                int32_t hashTableType, Rule rule = Rule::Weld);
    int32_t Index(const Entry& entry);
    // Asks the memory for what an Index of entry soon after will read first;
    // answers and the list stay as they are.
    void Prefetch(const Entry& entry) const;

private:
    int32_t FirstInChain(const ZGXVector& p, int32_t bucket) const;
    void Append(const Entry& entry, int32_t bucket);

    std::vector<Entry>& list_;
    int32_t& count_;
    std::vector<int32_t>& table_;
    int32_t type_;
    Rule rule_;
    std::vector<int32_t> tails_;    // 1 + each bucket's last entry, 0 for none
    std::vector<int32_t> lengths_;  // each bucket's entries
    // Under Chains: each entry's bucket and place in its chain.
    std::vector<int32_t> bucketOf_, rankOf_;
    PointCells cells_;
    // Under Chains: the last value asked for and its answer, which stays
    // the answer for an equal value (later entries join chains behind it).
    ZGXVector lastPlace_;
    int32_t lastBucket_ = -1, lastFound_ = -1;
};

extern template class NearIndexer<ZGXPoint>;
extern template class NearIndexer<ZGXNormal>;
extern template class NearIndexer<ZGXUVCoordinate>;
using PointIndexer = NearIndexer<ZGXPoint>;
using NormalIndexer = NearIndexer<ZGXNormal>;    // Chains only
using UVIndexer = NearIndexer<ZGXUVCoordinate>;  // Chains only

// What a NormalIndexer (Chains) asking for each value in turn answers, into
// answers, for a list and table that start empty (else it asks in turn);
// the list, its links and the table end as those asks leave them. For many
// values the near ones are found on several threads first, and only the
// choice among them runs in order.
void IndexNormalsInTurn(std::span<const ZGXVector> values, std::vector<ZGXNormal>& list,
                        int32_t& count, std::vector<int32_t>& table, int32_t type,
                        std::vector<int32_t>& answers);

// Find-or-append of many edges into one list, a hash look-up each rather
// than a chain walk: answers what IndexEdge answers (the first entry of the
// edge's bucket chain with both points equal) and links new entries as it
// links them. The chains may hold entries already; one that names an entry
// beyond the count or meets itself raises error 9. While it lives, the
// indexer alone adds to the list.
class EdgeIndexer {
public:
    EdgeIndexer(std::vector<ZGXEdge>& edgeList, int32_t& edgeListCount,
                std::vector<int32_t>& edgeHashTable, int32_t edgeHashTableType);
    int32_t Index(const ZGXEdge& edge);
    // True when the list was empty at the start: every entry since came
    // through this indexer, each edge once.
    bool Fresh() const { return fresh_; }
    // Appends an edge the caller knows is not listed and links it as Index
    // would; of a fresh indexer only.
    int32_t AppendAbsent(const ZGXEdge& edge);

private:
    static uint64_t KeyOf(const ZGXEdge& e);
    int32_t Append(const ZGXEdge& edge, int32_t bucket);
    // Files the listed entries, on the first Index of a fresh indexer.
    void FileListed();
    // The slot of key, or of the empty slot where it would go.
    size_t Slot(uint64_t key) const;
    void File(uint64_t key, int32_t entry);

    std::vector<ZGXEdge>& list_;
    int32_t& count_;
    std::vector<int32_t>& table_;
    int32_t type_;
    std::vector<int32_t> tails_;  // 1 + each bucket's last entry, 0 for none
    // Open addressing over both points, key and entry side by side so that
    // a look-up meets one cache line; entry -1 marks an empty slot.
    struct Filed {
        uint64_t key;
        int32_t entry;
    };
    std::vector<Filed> slots_;  // empty until a fresh indexer's first Index
    size_t filed_ = 0;
    bool fresh_ = false;
};

// True when no point of points listed in moved lies where PointIndexer
// would weld it to another point of points. The points must be finite.
// Costs a look-up per point near the moved ones.
bool MovedPointsApart(const std::vector<ZGXVector>& points, const std::vector<int32_t>& moved);

// The bucket of a Single key (points: x + Y + Z; normals: x; UVs: U + V)
// and of a Long key (edges and pairs: their first point).
int32_t BucketOfSingle(float key, int32_t type);
int32_t BucketOfLong(int32_t key, int32_t type);

}  // namespace ZintraSG::modIndex2
