/*
 * Stores points, normals, UVs, edges and point/UV pairs in growing lists, returning the index of a
 * matching entry where one is found instead of adding another. The Index functions turn a value
 * into a bucket number, then walk that bucket's chain and append at its tail if nothing matches.
 * Buckets and chain links hold an index plus one, with 0 for the end, so a new table must start
 * zeroed. The caller keeps each list, count and table together and passes the same table type
 * every time.
 */
#include "modIndex2.h"

#include <com/Error.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <string>

namespace ZintraSG::modIndex2 {

namespace {

const std::string kIndexSource = "modIndex";

[[noreturn]] void BadIndex() {
    com::Raise(com::err::SubscriptOutOfRange, kIndexSource);
}

// A sum of Singles stored as a Single; beyond the Single range it overflows.
float SingleSum(double sum) {
    // The range check has to come before the cast: 2e38 three times sums to 6e38, which a Single
    // can't hold. Infinities and NaN skip the check and convert as they are.
    if (std::isfinite(sum) && std::fabs(sum) > double(FLT_MAX))
        com::Raise(com::err::Overflow, kIndexSource);
    return float(sum);
}

// The tolerance is strict and absolute, whatever the size of the values. NaN matches nothing, not
// even itself.
bool Near(float a, float b) {
    return float(std::fabs(double(a) - double(b))) < 0.0001f;
}

bool Near(const ZGXVector& a, const ZGXVector& b) {
    return Near(a.x, b.x) && Near(a.Y, b.Y) && Near(a.Z, b.Z);
}

// The walk and the append that every Index operation shares. Link reads and
// writes an entry's chain link, Matches compares an entry with the value,
// Store writes the value into a fresh slot.
template <class Entry, class Link, class Matches, class Store>
int32_t FindOrAppend(int32_t bucket, std::vector<Entry>& list, int32_t& count,
                     std::vector<int32_t>& table, Link link, Matches matches, Store store) {
    if (bucket < 0 || size_t(bucket) >= table.size()) BadIndex();
    // Stays -1 when the bucket is empty, which later decides whether the table or the last entry
    // receives the new link.
    int32_t last = -1;
    for (int32_t next = table[size_t(bucket)]; next != 0;) {
        int32_t i = next - 1;
        if (i < 0 || size_t(i) >= list.size()) BadIndex();
        if (matches(list[size_t(i)])) return i;
        last = i;
        next = link(list[size_t(i)]);
    }
    int32_t n = count;
    if (n < 0) BadIndex();
    // The list may be longer than count, in which case the slot at count is overwritten without
    // growing.
    if (list.size() < size_t(n) + 1) list.resize(size_t(n) + 1);
    store(list[size_t(n)]);
    // Must follow the store, since storing a whole entry also copies the link the caller's value
    // carried.
    link(list[size_t(n)]) = 0;
    count = n + 1;
    // Entries are reached by index again here because the resize may have moved them. If entry 0
    // opens a bucket, the table gets 1; if entry 5 joins it, entry 0's link becomes 6.
    if (last < 0)
        table[size_t(bucket)] = n + 1;
    else
        link(list[size_t(last)]) = n + 1;
    return n;
}

}  // namespace

// Type 0 gives buckets 0 to 255 and type 1 gives 0 to 65535, so the table must be at least that
// long. For 0.1f, bits 3DCCCCCD, both bytes are 204: bucket 204 or 52428.
int32_t BucketOfSingle(float key, int32_t type) {
    uint32_t b = std::bit_cast<uint32_t>(key);
    int32_t byte1 = int32_t((b >> 8) & 255);
    int32_t byte2 = int32_t((b >> 16) & 255);
    return byte1 * 256 * type + byte2;
}

int32_t BucketOfLong(int32_t key, int32_t type) {
    // Unsigned bytes keep negative keys in range: -1 with type 1 gives 65535, while 300 gives 256
    // + 44 = 300.
    uint32_t n = uint32_t(key);
    int32_t byte0 = int32_t(n & 255);
    int32_t byte1 = int32_t((n >> 8) & 255);
    return byte1 * 256 * type + byte0;
}

int32_t IndexPoint(const ZGXPoint& point, std::vector<ZGXPoint>& pointList, int32_t& pointListCount,
                   std::vector<int32_t>& pointHashTable, int32_t pointHashTableType) {
    return com::WithSource(kIndexSource, [&] {
        const ZGXVector& p = point.Point;
        // Points with equal sums share a chain, such as (1,0,0) and (0,1,0) in bucket 128; the
        // comparison tells them apart.
        float s = SingleSum(double(p.x) + double(p.Y) + double(p.Z));
        return FindOrAppend(
            BucketOfSingle(s, pointHashTableType), pointList, pointListCount, pointHashTable,
            [](ZGXPoint& e) -> int32_t& { return e.NextPoint; },
            [&](const ZGXPoint& e) { return Near(e.Point, p); },
            [&](ZGXPoint& slot) { slot = point; });
    });
}

// Only x picks the bucket, so normals differing just in Y or Z share a chain. A new slot receives
// the vector alone.
int32_t IndexNormal(const ZGXVector& vector, std::vector<ZGXNormal>& normalList,
                    int32_t& normalListCount, std::vector<int32_t>& normalHashTable,
                    int32_t normalHashTableType) {
    return com::WithSource(kIndexSource, [&] {
        return FindOrAppend(
            BucketOfSingle(vector.x, normalHashTableType), normalList, normalListCount,
            normalHashTable, [](ZGXNormal& e) -> int32_t& { return e.NextNormal; },
            [&](const ZGXNormal& e) { return Near(e.Vector, vector); },
            [&](ZGXNormal& slot) { slot.Vector = vector; });
    });
}

// Adds without searching or linking into a table, so equal normals get separate indices.
int32_t AppendNormal(const ZGXVector& vector, std::vector<ZGXNormal>& normalList,
                     int32_t& normalListCount) {
    return com::WithSource(kIndexSource, [&] {
        int32_t n = normalListCount;
        if (n < 0) BadIndex();
        if (normalList.size() < size_t(n) + 1) normalList.resize(size_t(n) + 1);
        normalList[size_t(n)].Vector = vector;
        normalListCount = n + 1;
        return n;
    });
}

int32_t IndexUV(const ZGXUV& uv, std::vector<ZGXUVCoordinate>& uvList, int32_t& uvListCount,
                std::vector<int32_t>& uvHashTable, int32_t uvHashTableType) {
    return com::WithSource(kIndexSource, [&] {
        float s = SingleSum(double(uv.U) + double(uv.V));
        return FindOrAppend(
            BucketOfSingle(s, uvHashTableType), uvList, uvListCount, uvHashTable,
            [](ZGXUVCoordinate& e) -> int32_t& { return e.NextUV; },
            [&](const ZGXUVCoordinate& e) {
                return Near(e.Coordinate.U, uv.U) && Near(e.Coordinate.V, uv.V);
            },
            [&](ZGXUVCoordinate& slot) { slot.Coordinate = uv; });
    });
}

int32_t IndexEdge(const ZGXEdge& edge, std::vector<ZGXEdge>& edgeList, int32_t& edgeListCount,
                  std::vector<int32_t>& edgeHashTable, int32_t edgeHashTableType) {
    return com::WithSource(kIndexSource, [&] {
        return FindOrAppend(
            BucketOfLong(edge.Point[0], edgeHashTableType), edgeList, edgeListCount, edgeHashTable,
            [](ZGXEdge& e) -> int32_t& { return e.NextEdge; },
            [&](const ZGXEdge& e) {
                // Direction counts: (3,7) and (7,3) are separate edges, and they start from
                // different buckets.
                return e.Point[0] == edge.Point[0] && e.Point[1] == edge.Point[1];
            },
            [&](ZGXEdge& slot) { slot = edge; });
    });
}

int32_t IndexPointUV(const ZGXPointUV& pair, std::vector<ZGXPointUV>& list, int32_t& listCount,
                     std::vector<int32_t>& hashTable, int32_t hashTableType) {
    return com::WithSource(kIndexSource, [&] {
        return FindOrAppend(
            BucketOfLong(pair.Point, hashTableType), list, listCount, hashTable,
            [](ZGXPointUV& e) -> int32_t& { return e.NextUV; },
            [&](const ZGXPointUV& e) { return e.Point == pair.Point && e.UV == pair.UV; },
            [&](ZGXPointUV& slot) { slot = pair; });
    });
}

}  // namespace ZintraSG::modIndex2
