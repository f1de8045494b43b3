#include "ZintraSG/modIndex2.h"

#include "ZintraSG/AtOnce.h"
#include "ZintraSG/LargePages.h"
#include "ZintraSG/MixBits.h"
#include "ZintraSG/Prefetch.h"

#include <com/Error.h>

#include <tbb/parallel_sort.h>

#include <algorithm>
#include <array>
#include <atomic>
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
    if (std::isfinite(sum) && std::fabs(sum) > double(FLT_MAX))
        com::Raise(com::err::Overflow, kIndexSource);
    return float(sum);
}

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
    if (list.size() < size_t(n) + 1) list.resize(size_t(n) + 1);
    store(list[size_t(n)]);
    link(list[size_t(n)]) = 0;
    count = n + 1;
    if (last < 0)
        table[size_t(bucket)] = n + 1;
    else
        link(list[size_t(last)]) = n + 1;
    return n;
}

// Links entry n, just appended, at the end of its bucket's chain; tail holds
// 1 + the chain's last entry, 0 for none.
template <class Entry, class Link>
void LinkAtTail(std::vector<Entry>& list, std::vector<int32_t>& table, int32_t bucket,
                int32_t& tail, int32_t n, Link link) {
    if (tail == 0)
        table[size_t(bucket)] = n + 1;
    else
        link(list[size_t(tail - 1)]) = n + 1;
    tail = n + 1;
}

// Walks every chain of a table once, calling f(entry, bucket) in chain
// order and setting each bucket's tail; a link beyond count or back into a
// chain raises error 9.
template <class Entry, class Link, class F>
void WalkChains(const std::vector<Entry>& list, int32_t count, const std::vector<int32_t>& table,
                std::vector<int32_t>& tails, Link link, F f) {
    if (count < 0 || size_t(count) > list.size()) BadIndex();
    std::vector<bool> seen(size_t(count), false);
    for (size_t b = 0; b < table.size(); ++b)
        for (int32_t next = table[b]; next != 0; next = link(list[size_t(next - 1)])) {
            const int32_t i = next - 1;
            if (i < 0 || i >= count || seen[size_t(i)]) BadIndex();
            seen[size_t(i)] = true;
            f(i, int32_t(b));
            tails[b] = next;
        }
}

}  // namespace

int32_t BucketOfSingle(float key, int32_t type) {
    uint32_t b = std::bit_cast<uint32_t>(key);
    int32_t byte1 = int32_t((b >> 8) & 255);
    int32_t byte2 = int32_t((b >> 16) & 255);
    return byte1 * 256 * type + byte2;
}

int32_t BucketOfLong(int32_t key, int32_t type) {
    uint32_t n = uint32_t(key);
    int32_t byte0 = int32_t(n & 255);
    int32_t byte1 = int32_t((n >> 8) & 255);
    return byte1 * 256 * type + byte0;
}

int32_t IndexPoint(const ZGXPoint& point, std::vector<ZGXPoint>& pointList, int32_t& pointListCount,
                   std::vector<int32_t>& pointHashTable, int32_t pointHashTableType) {
    return com::WithSource(kIndexSource, [&] {
        const ZGXVector& p = point.Point;
        float s = SingleSum(double(p.x) + double(p.Y) + double(p.Z));
        return FindOrAppend(
            BucketOfSingle(s, pointHashTableType), pointList, pointListCount, pointHashTable,
            [](ZGXPoint& e) -> int32_t& { return e.NextPoint; },
            [&](const ZGXPoint& e) { return Near(e.Point, p); },
            [&](ZGXPoint& slot) { slot = point; });
    });
}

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

namespace {

// Where an entry lies for the cells, its link, and its bucket's key before it
// is stored as a Single.
template <class Entry>
struct NearTraits;

template <>
struct NearTraits<ZGXPoint> {
    static ZGXVector Place(const ZGXPoint& e) { return e.Point; }
    static int32_t& Link(ZGXPoint& e) { return e.NextPoint; }
    static int32_t Link(const ZGXPoint& e) { return e.NextPoint; }
    static double KeyValue(const ZGXPoint& e) {
        return double(e.Point.x) + double(e.Point.Y) + double(e.Point.Z);
    }
};

template <>
struct NearTraits<ZGXNormal> {
    static ZGXVector Place(const ZGXNormal& e) { return e.Vector; }
    static int32_t& Link(ZGXNormal& e) { return e.NextNormal; }
    static int32_t Link(const ZGXNormal& e) { return e.NextNormal; }
    static double KeyValue(const ZGXNormal& e) { return e.Vector.x; }
};

// A coordinate pair lies in the plane Z = 0, where nearness per coordinate
// is the pair's own.
template <>
struct NearTraits<ZGXUVCoordinate> {
    static ZGXVector Place(const ZGXUVCoordinate& e) { return {e.Coordinate.U, e.Coordinate.V, 0}; }
    static int32_t& Link(ZGXUVCoordinate& e) { return e.NextUV; }
    static int32_t Link(const ZGXUVCoordinate& e) { return e.NextUV; }
    static double KeyValue(const ZGXUVCoordinate& e) {
        return double(e.Coordinate.U) + double(e.Coordinate.V);
    }
};

}  // namespace

template <class Entry>
NearIndexer<Entry>::NearIndexer(std::vector<Entry>& list, int32_t& listCount,
                                std::vector<int32_t>& hashTable, int32_t hashTableType, Rule rule)
    : list_(list), count_(listCount), table_(hashTable), type_(hashTableType), rule_(rule) {
    using T = NearTraits<Entry>;
    tails_.assign(table_.size(), 0);
    lengths_.assign(table_.size(), 0);
    com::WithSource(kIndexSource, [&] {
        if (rule_ == Rule::Weld) {
            if (count_ != 0 ||
                std::any_of(table_.begin(), table_.end(), [](int32_t b) { return b; }))
                BadIndex();
            return;
        }
        // Room for the list's every entry: appends join them one by one.
        const size_t room = std::max(list_.size(), size_t(std::max(count_, 0)));
        RoomOnLargePages(bucketOf_, room);
        RoomOnLargePages(rankOf_, room);
        bucketOf_.assign(size_t(std::max(count_, 0)), -1);
        rankOf_.assign(size_t(std::max(count_, 0)), 0);
        // Entries in no chain are never found, as by a walk.
        WalkChains(
            list_, count_, table_, tails_, [](const Entry& e) { return T::Link(e); },
            [&](int32_t i, int32_t b) {
                bucketOf_[size_t(i)] = b;
                rankOf_[size_t(i)] = lengths_[size_t(b)]++;
            });
    });
    cells_.Reserve(std::max(list_.size(), size_t(std::max(count_, 0))));
    if (rule_ == Rule::Chains) {
        // Each entry files into a far-off slot: asked for some entries ahead.
        constexpr int32_t ahead = 16;
        for (int32_t i = 0; i < count_; ++i) {
            if (i + ahead < count_) cells_.Prefetch(T::Place(list_[size_t(i + ahead)]));
            if (bucketOf_[size_t(i)] >= 0) cells_.Insert(T::Place(list_[size_t(i)]), i);
        }
    }
}

template <class Entry>
int32_t NearIndexer<Entry>::FirstInChain(const ZGXVector& p, int32_t bucket) const {
    // The cells alone answer: of the entries near p, the one of p's bucket
    // that comes first in its chain. A walk along the chain first would read
    // far-apart entries for each new value, which most values asked for are.
    if (table_[size_t(bucket)] == 0) return -1;
    int32_t best = -1;
    cells_.ForEachNearEntry(p, [&](int32_t i) {
        if (bucketOf_[size_t(i)] != bucket || !Near(NearTraits<Entry>::Place(list_[size_t(i)]), p))
            return;
        if (best < 0 || rankOf_[size_t(i)] < rankOf_[size_t(best)]) best = i;
    });
    return best;
}

template <class Entry>
void NearIndexer<Entry>::Append(const Entry& entry, int32_t bucket) {
    using T = NearTraits<Entry>;
    const int32_t n = count_;
    if (n < 0) BadIndex();
    if (list_.size() < size_t(n) + 1) list_.resize(size_t(n) + 1);
    list_[size_t(n)] = entry;
    T::Link(list_[size_t(n)]) = 0;
    count_ = n + 1;
    int32_t& tail = tails_[size_t(bucket)];
    if (rule_ == Rule::Chains) {
        bucketOf_.push_back(bucket);
        rankOf_.push_back(lengths_[size_t(bucket)]++);
    }
    LinkAtTail(list_, table_, bucket, tail, n, [](Entry& e) -> int32_t& { return T::Link(e); });
    cells_.Insert(T::Place(entry), n);
}

template <class Entry>
void NearIndexer<Entry>::Prefetch(const Entry& entry) const {
    using T = NearTraits<Entry>;
    const ZGXVector p = T::Place(entry);
    if (lastFound_ >= 0 && p.x == lastPlace_.x && p.Y == lastPlace_.Y && p.Z == lastPlace_.Z)
        return;
    cells_.Prefetch(p);
    // A new entry is linked behind its bucket's last one.
    const double key = T::KeyValue(entry);
    if (!(std::fabs(key) <= double(FLT_MAX))) return;
    const int32_t bucket = BucketOfSingle(float(key), type_);
    if (size_t(bucket) >= tails_.size()) return;
    const int32_t tail = tails_[size_t(bucket)];
    if (tail > 0 && size_t(tail) <= list_.size()) PrefetchWrite(&T::Link(list_[size_t(tail - 1)]));
}

template <class Entry>
int32_t NearIndexer<Entry>::Index(const Entry& entry) {
    using T = NearTraits<Entry>;
    return com::WithSource(kIndexSource, [&] {
        const ZGXVector p = T::Place(entry);
        const int32_t bucket = BucketOfSingle(SingleSum(T::KeyValue(entry)), type_);
        if (bucket < 0 || size_t(bucket) >= table_.size()) BadIndex();
        if (rule_ == Rule::Weld) {
            const int32_t found =
                cells_.Find(p, [&](int32_t i) { return T::Place(list_[size_t(i)]); });
            if (found >= 0) return found;
            Append(entry, bucket);
            return count_ - 1;
        }
        // A mesh without texture coordinates asks for one pair throughout.
        if (lastFound_ >= 0 && bucket == lastBucket_ && p.x == lastPlace_.x &&
            p.Y == lastPlace_.Y && p.Z == lastPlace_.Z)
            return lastFound_;
        int32_t found = FirstInChain(p, bucket);
        if (found < 0) {
            Append(entry, bucket);
            found = count_ - 1;
        }
        // A value that is not finite is near nothing, not even itself.
        const bool finite = std::isfinite(p.x) && std::isfinite(p.Y) && std::isfinite(p.Z);
        lastPlace_ = p;
        lastBucket_ = bucket;
        lastFound_ = finite ? found : -1;
        return found;
    });
}

void IndexNormalsInTurn(std::span<const ZGXVector> values, std::vector<ZGXNormal>& list,
                        int32_t& count, std::vector<int32_t>& table, int32_t type,
                        std::vector<int32_t>& answers) {
    const size_t m = values.size();
    answers.resize(m);
    auto inTurn = [&] {
        NormalIndexer indexer(list, count, table, type, NormalIndexer::Rule::Chains);
        for (size_t k = 0; k < m; ++k) answers[k] = indexer.Index({values[k], 0});
    };
    // Below this many the threads cost more than they save.
    constexpr size_t kSpreadFrom = 8192;
    constexpr size_t kGrain = 4096;
    if (m < kSpreadFrom || m >= size_t(INT32_MAX) || count != 0 ||
        std::any_of(table.begin(), table.end(), [](int32_t b) { return b != 0; }))
        return inTurn();
    auto spread = [&](size_t n, auto&& body) { EachAtOnce(n, kGrain, body); };
    // A bucket outside the table raises where the asks in turn raise it.
    std::vector<int32_t> bucket(m);
    std::atomic<bool> outside{false};
    spread(m, [&](size_t k) {
        bucket[k] = BucketOfSingle(values[k].x, type);
        if (bucket[k] < 0 || size_t(bucket[k]) >= table.size()) outside = true;
    });
    if (outside) return inTurn();

    // The values by the cells of PointCells and, within a cell, by bucket,
    // each run in order: a value reads only the values of its own bucket,
    // however many of other buckets share its cells.
    struct Filed {
        uint64_t key;
        int32_t bucket;
        int32_t k;
    };
    auto before = [](const Filed& a, const Filed& b) {
        return a.key < b.key ||
               (a.key == b.key && (a.bucket < b.bucket || (a.bucket == b.bucket && a.k < b.k)));
    };
    std::vector<Filed> filed(m);
    spread(m, [&](size_t k) {
        filed[k] = {PointCells::CellKey(values[k]), bucket[k], int32_t(k)};
    });
    tbb::parallel_sort(filed.begin(), filed.end(), before);
    // The earliest values before a value, in its bucket and near it: those
    // the chain walk can answer with, the first of them that became an entry
    // being the answer. Each cell's run of the bucket is read in order up to
    // kFew near values or kScanUpTo values; where one stops early, the values
    // kept count only below the first it left unread (its bound), and a value
    // none of whose counted ones is an entry is looked up among the entries.
    // Values that are not finite are near nothing.
    constexpr size_t kFew = 4, kScanUpTo = 256, kCellsNear = 8;
    // Cell keys are mixed bits, spread evenly: their top bits lead to the
    // run of sorted values a key's values begin in, a few values long.
    const int shift = 64 - std::max(1, int(std::bit_width(m)));
    const size_t tops = (size_t(1) << (64 - shift)) + 1;
    std::vector<uint32_t> topStart(tops);
    auto topOf = [&](uint64_t key) { return size_t(key >> shift); };
    spread(m + 1, [&](size_t i) {
        const size_t from = i == 0 ? 0 : topOf(filed[i - 1].key) + 1;
        const size_t to = i == m ? tops - 1 : topOf(filed[i].key);
        for (size_t t = from; t <= to; ++t) topStart[t] = uint32_t(i);
    });
    auto finite = [&](size_t k) {
        const ZGXVector& p = values[k];
        return std::isfinite(p.x) && std::isfinite(p.Y) && std::isfinite(p.Z);
    };
    // f(first of the run, its key) for the run of k's bucket in each cell
    // near k.
    auto cellsNear = [&](size_t k, auto&& f) {
        if (!finite(k)) return;
        PointCells::ForEachNearCell(values[k], [&](uint64_t key) {
            const size_t t = topOf(key);
            const Filed at{key, bucket[k], 0};
            f(std::lower_bound(filed.begin() + topStart[t], filed.begin() + topStart[t + 1], at,
                               before),
              key);
        });
    };
    auto isNear = [&](size_t j, size_t k) {
        return bucket[j] == bucket[k] && Near(values[j], values[k]);
    };
    std::vector<std::array<int32_t, kFew>> few(m);
    std::vector<uint8_t> fewCount(m, 0);
    std::vector<int32_t> bound(m);
    // In the cells' order: the values of a cell read the same runs.
    spread(m, [&](size_t i) {
        const auto k = size_t(filed[i].k);
        std::array<int32_t, kCellsNear * kFew> found{};
        size_t n = 0, cells = 0;
        int32_t unread = int32_t(k);
        cellsNear(k, [&](auto at, uint64_t key) {
            size_t inCell = 0, scanned = 0;
            if (++cells > kCellsNear) {  // never: at most two cells each way
                unread = -1;
                return;
            }
            for (; at != filed.end() && at->key == key && at->bucket == bucket[k] &&
                   size_t(at->k) < k;
                 ++at) {
                if (inCell == kFew || ++scanned > kScanUpTo) {
                    unread = std::min(unread, at->k);
                    return;
                }
                if (isNear(size_t(at->k), k)) found[n++] = at->k, ++inCell;
            }
        });
        std::sort(found.begin(), found.begin() + ptrdiff_t(n));
        n = size_t(std::unique(found.begin(), found.begin() + ptrdiff_t(n)) - found.begin());
        if (n > kFew) unread = std::min(unread, found[kFew]), n = kFew;
        std::copy_n(found.begin(), n, few[k].begin());
        fewCount[k] = uint8_t(n);
        bound[k] = unread;
    });

    // The entries so far by bucket and cell, for the values the near ones
    // read above do not answer. The entries of one bucket are never near
    // each other, so only a few share a cell whatever the values' spread:
    // a look-up costs the same however many values came before. Filed from
    // the first such value on.
    struct Slot {
        uint64_t key = 0;
        int32_t head = -1;  // -1: empty
    };
    std::vector<Slot> slots;
    std::vector<int32_t> nextInSlot;  // by entry: the one filed before it there
    auto slotKey = [&](uint64_t cell, int32_t b) { return MixBits(cell ^ uint64_t(uint32_t(b))); };
    auto slotOf = [&](uint64_t key) {
        const size_t mask = slots.size() - 1;
        size_t s = size_t(key) & mask;
        while (slots[s].head >= 0 && slots[s].key != key) s = (s + 1) & mask;
        return s;
    };
    auto fileEntry = [&](int32_t e, size_t k) {
        if (!finite(k)) return;  // near nothing
        Slot& s = slots[slotOf(slotKey(PointCells::CellKey(values[k]), bucket[k]))];
        s.key = slotKey(PointCells::CellKey(values[k]), bucket[k]);
        nextInSlot[size_t(e)] = s.head;
        s.head = e;
    };

    // In turn: a value takes the first entry among its near ones, which
    // heads its bucket's chain before any entry after it, or becomes one.
    std::vector<int32_t> entryOf(m, -1), valueOf;
    valueOf.reserve(m);
    for (size_t k = 0; k < m; ++k) {
        int32_t found = -1;
        for (size_t i = 0; i < fewCount[k] && found < 0 && few[k][i] < bound[k]; ++i)
            found = entryOf[size_t(few[k][i])];
        if (found < 0 && bound[k] < int32_t(k)) {
            if (slots.empty()) {
                size_t room = 1024;
                while (room < 2 * m) room *= 2;
                slots.resize(room);
                nextInSlot.assign(m, -1);
                for (size_t e = 0; e < valueOf.size(); ++e)
                    fileEntry(int32_t(e), size_t(valueOf[e]));
            }
            // Every earlier entry of its bucket near it: the first.
            PointCells::ForEachNearCell(values[k], [&](uint64_t cell) {
                for (int32_t e = slots[slotOf(slotKey(cell, bucket[k]))].head; e >= 0;
                     e = nextInSlot[size_t(e)])
                    if ((found < 0 || e < found) && isNear(size_t(valueOf[size_t(e)]), k))
                        found = e;
            });
        }
        if (found < 0) {
            found = int32_t(valueOf.size());
            entryOf[k] = found;
            valueOf.push_back(int32_t(k));
            if (!slots.empty()) fileEntry(found, k);
        }
        answers[k] = found;
    }
    const size_t entries = valueOf.size();
    if (list.size() < entries) list.resize(entries);
    spread(entries, [&](size_t e) { list[e] = {values[size_t(valueOf[e])], 0}; });
    // Each bucket's chain links its entries in their order.
    std::vector<int32_t> first(table.size() + 1, 0), byBucket(entries);
    for (const int32_t k : valueOf) ++first[size_t(bucket[size_t(k)]) + 1];
    for (size_t b = 0; b < table.size(); ++b) first[b + 1] += first[b];
    {
        std::vector<int32_t> at(first.begin(), first.end() - 1);
        for (size_t e = 0; e < entries; ++e)
            byBucket[size_t(at[size_t(bucket[size_t(valueOf[e])])]++)] = int32_t(e);
    }
    spread(table.size(), [&](size_t b) {
        const auto from = size_t(first[b]), to = size_t(first[b + 1]);
        if (from == to) return;
        table[b] = byBucket[from] + 1;
        for (size_t i = from; i + 1 < to; ++i)
            list[size_t(byBucket[i])].NextNormal = byBucket[i + 1] + 1;
    });
    count = int32_t(entries);
}

template class NearIndexer<ZGXPoint>;
template class NearIndexer<ZGXNormal>;
template class NearIndexer<ZGXUVCoordinate>;

EdgeIndexer::EdgeIndexer(std::vector<ZGXEdge>& edgeList, int32_t& edgeListCount,
                         std::vector<int32_t>& edgeHashTable, int32_t edgeHashTableType)
    : list_(edgeList), count_(edgeListCount), table_(edgeHashTable), type_(edgeHashTableType) {
    tails_.assign(table_.size(), 0);
    com::WithSource(kIndexSource, [&] {
        // Of equal edges the first in its chain answers; equal edges share a bucket.
        std::vector<int32_t> firsts;
        WalkChains(
            list_, count_, table_, tails_, [](const ZGXEdge& e) { return e.NextEdge; },
            [&](int32_t i, int32_t) { firsts.push_back(i); });
        fresh_ = count_ == 0;
        if (fresh_) return;  // filed when first asked: its callers may find edges themselves
        size_t room = 1024;
        while (room < 2 * std::max(list_.size(), size_t(count_))) room *= 2;
        slots_.assign(room, Filed{0, -1});
        for (const int32_t i : firsts) {
            const uint64_t key = KeyOf(list_[size_t(i)]);
            if (slots_[Slot(key)].entry < 0) File(key, i);
        }
    });
}

uint64_t EdgeIndexer::KeyOf(const ZGXEdge& e) {
    return (uint64_t(uint32_t(e.Point[0])) << 32) | uint32_t(e.Point[1]);
}

size_t EdgeIndexer::Slot(uint64_t key) const {
    const size_t mask = slots_.size() - 1;
    size_t i = size_t(MixBits(key)) & mask;
    while (slots_[i].entry >= 0 && slots_[i].key != key) i = (i + 1) & mask;
    return i;
}

void EdgeIndexer::File(uint64_t key, int32_t entry) {
    if (2 * (filed_ + 1) > slots_.size()) {
        const std::vector<Filed> old = std::move(slots_);
        slots_.assign(std::max<size_t>(1024, 2 * old.size()), Filed{0, -1});
        for (const Filed& f : old)
            if (f.entry >= 0) slots_[Slot(f.key)] = f;
    }
    slots_[Slot(key)] = {key, entry};
    ++filed_;
}

void EdgeIndexer::FileListed() {
    size_t room = 1024;
    while (room < 2 * std::max(list_.size(), size_t(count_))) room *= 2;
    slots_.assign(room, Filed{0, -1});
    for (int32_t i = 0; i < count_; ++i) {
        const uint64_t key = KeyOf(list_[size_t(i)]);
        if (slots_[Slot(key)].entry < 0) File(key, i);
    }
}

int32_t EdgeIndexer::Append(const ZGXEdge& edge, int32_t bucket) {
    const int32_t n = count_;
    if (n < 0) BadIndex();
    if (list_.size() < size_t(n) + 1) list_.resize(size_t(n) + 1);
    list_[size_t(n)] = edge;
    list_[size_t(n)].NextEdge = 0;
    count_ = n + 1;
    LinkAtTail(list_, table_, bucket, tails_[size_t(bucket)], n,
               [](ZGXEdge& e) -> int32_t& { return e.NextEdge; });
    if (!slots_.empty()) File(KeyOf(edge), n);
    return n;
}

int32_t EdgeIndexer::Index(const ZGXEdge& edge) {
    return com::WithSource(kIndexSource, [&] {
        const int32_t bucket = BucketOfLong(edge.Point[0], type_);
        if (bucket < 0 || size_t(bucket) >= table_.size()) BadIndex();
        if (slots_.empty()) FileListed();
        if (const int32_t found = slots_[Slot(KeyOf(edge))].entry; found >= 0) return found;
        return Append(edge, bucket);
    });
}

int32_t EdgeIndexer::AppendAbsent(const ZGXEdge& edge) {
    return com::WithSource(kIndexSource, [&] {
        const int32_t bucket = BucketOfLong(edge.Point[0], type_);
        if (!fresh_ || bucket < 0 || size_t(bucket) >= table_.size()) BadIndex();
        return Append(edge, bucket);
    });
}

bool MovedPointsApart(const std::vector<ZGXVector>& points, const std::vector<int32_t>& moved) {
    if (moved.empty()) return true;
    // Every cell a point near a moved one can lie in, chained by key.
    struct Hit {
        uint64_t key;
        int32_t point;
    };
    std::vector<Hit> hits;
    constexpr double reach = 1.001e-4;
    ZGXVector lo = points[size_t(moved[0])], hi = lo;
    for (const int32_t m : moved) {
        const ZGXVector& p = points[size_t(m)];
        PointCells::ForEachNearCell(p, [&](uint64_t key) { hits.push_back({key, m}); });
        lo = {std::min(lo.x, p.x), std::min(lo.Y, p.Y), std::min(lo.Z, p.Z)};
        hi = {std::max(hi.x, p.x), std::max(hi.Y, p.Y), std::max(hi.Z, p.Z)};
    }
    size_t room = 16;
    while (room < 2 * hits.size()) room *= 2;
    const size_t mask = room - 1;
    std::vector<uint64_t> keys(room, 0);
    std::vector<int32_t> heads(room, -1), next(hits.size(), -1);
    auto slotOf = [&](uint64_t key) {
        size_t i = size_t(key) & mask;
        while (heads[i] >= 0 && keys[i] != key) i = (i + 1) & mask;
        return i;
    };
    for (size_t h = 0; h < hits.size(); ++h) {
        const size_t slot = slotOf(hits[h].key);
        keys[slot] = hits[h].key;
        next[h] = heads[slot];
        heads[slot] = int32_t(h);
    }
    auto outside = [&](float v, float a, float b) {
        return double(v) < double(a) - reach || double(v) > double(b) + reach;
    };
    for (size_t q = 0; q < points.size(); ++q) {
        const ZGXVector& p = points[q];
        if (outside(p.x, lo.x, hi.x) || outside(p.Y, lo.Y, hi.Y) || outside(p.Z, lo.Z, hi.Z))
            continue;
        const uint64_t key = PointCells::CellKey(p);
        for (int32_t h = heads[slotOf(key)]; h >= 0; h = next[size_t(h)]) {
            const int32_t m = hits[size_t(h)].point;
            if (size_t(m) != q && PointCells::SamePlace(points[size_t(m)], p)) return false;
        }
    }
    return true;
}

}  // namespace ZintraSG::modIndex2
