#include "meshedit/modOptimize.h"

#include <ZintraSG/ZintraFace2.h>
#include <geometry/modRMGeometry.h>
#include <util/FileNumbers.h>

#include <cmath>
#include <unordered_map>

namespace modOptimize {

namespace {
const std::string kSource = "modOptimize";

void AppendField(std::string& key, float value) {
    std::string field = util::FileNumberText(value, std::chars_format::fixed, 4);
    // A value that rounds to zero renders without its sign, so that points
    // a rounding step either side of a zero coordinate still merge.
    if (field[0] == '-' && field.find_first_not_of("0.", 1) == std::string::npos) field.erase(0, 1);
    field.resize(15, ' ');
    key += field;
}

// The key of a position as three rounded counts of 0.0001, equal exactly
// when PositionKey's texts are: a float times 10^4 is exact in a double, so
// rounding it half to even rounds as "%.4f" does, and a count of 0 is "0.0000"
// whatever its sign. Positions whose texts would be cut, or that are not
// finite, have none and are told apart by their texts.
struct CountKey {
    int64_t x, y, z;
    bool operator==(const CountKey&) const = default;
};
struct CountKeyHash {
    size_t operator()(const CountKey& k) const {
        uint64_t h = uint64_t(k.x) * 0x9E3779B97F4A7C15ull;
        h = (h ^ (h >> 29) ^ uint64_t(k.y)) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 31) ^ uint64_t(k.z)) * 0x94D049BB133111EBull;
        return size_t(h ^ (h >> 32));
    }
};

// Texts of 15 characters at most: sign, 13 digits, the point.
constexpr double kLongestCount = 1e13;

bool CountOf(float value, int64_t& count) {
    const double scaled = std::nearbyint(double(value) * 1e4);
    if (!(std::fabs(scaled) < kLongestCount)) return false;
    count = int64_t(scaled);
    return true;
}

bool CountKeyOf(const meshedit::ZGXVector& p, CountKey& key) {
    return CountOf(p.x, key.x) && CountOf(p.Y, key.y) && CountOf(p.Z, key.z);
}
}  // namespace

std::string PositionKey(const meshedit::ZGXVector& Point) {
    std::string key;
    AppendField(key, Point.x);
    AppendField(key, Point.Y);
    AppendField(key, Point.Z);
    return key;
}

void OptimizeObject(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh, bool CopyColors,
                    bool DropRepeats, bool CopyAttributes) {
    com::Ref<meshedit::Mesh> rebuilt = meshedit::Step(kSource, [&] {
        const auto g = meshedit::ReadMeshGeometry(Mesh);
        const auto& points = g.points;
        const auto& data = g.data;
        const int32_t normalCount = g.normalCount, dataCount = g.dataCount;
        auto made = SceneGraph.CreateObject();
        made->AddNormal(0, 1, 0);

        std::unordered_map<CountKey, int32_t, CountKeyHash> counted;
        std::unordered_map<std::string, int32_t> texts;
        // Each point's merged index, its key formatted once.
        std::vector<int32_t> merged(points.size(), -1);
        std::vector<meshedit::ZGXVector> newPoints;
        std::vector<int32_t> newData, kept;
        const size_t stride = normalCount > 0 ? 2 : 1;
        size_t p = 0;
        auto at = [&](size_t i) {
            if (i >= data.size()) com::Raise(com::err::SubscriptOutOfRange, kSource);
            return data[i];
        };
        while (dataCount > 0 && p < size_t(dataCount - 1)) {
            const int32_t n = at(p++);
            kept.clear();
            int32_t last = -1, first = -1;
            for (int32_t c = 0; c < n; ++c) {
                const int32_t point = at(p);
                p += stride;
                if (point < 0 || size_t(point) >= points.size())
                    com::Raise(com::err::SubscriptOutOfRange, kSource);
                int32_t& k = merged[size_t(point)];
                if (k < 0) {
                    const auto& at = points[size_t(point)];
                    const int32_t next = int32_t(newPoints.size());
                    CountKey key;
                    k = CountKeyOf(at, key)
                            ? counted.try_emplace(key, next).first->second
                            : texts.try_emplace(PositionKey(at), next).first->second;
                    if (k == next) newPoints.push_back(at);
                }
                if (first == -1) first = k;
                if (DropRepeats && (k == last || (!kept.empty() && k == first))) continue;
                kept.push_back(k);
                last = k;
            }
            newData.push_back(int32_t(kept.size()));
            newData.insert(newData.end(), kept.begin(), kept.end());
        }
        newData.push_back(0);
        com::Ref<ZintraSG::ZintraFaceArray> faces;
        made->AddFaces(int32_t(newPoints.size()), newPoints, 0, {}, newData, faces);
        if (CopyColors || CopyAttributes) {
            const int32_t count = Mesh.GetFaceCount();
            for (int32_t i = 0; i < count; ++i) {
                com::Ref<meshedit::Face> from, to;
                Mesh.GetFace(i, from);
                made->GetFace(i, to);
                if (CopyAttributes)
                    meshedit::CopyFaceAttributes(*from, *to,
                                                 from->GetPointCount() == to->GetPointCount());
                else
                    to->SetColor(from->GetColor());
            }
        }
        return made;
    });
    meshedit::Step(kSource, [&] {
        Mesh.Clear();
        Mesh.AddObject(rebuilt);
    });
}

}  // namespace modOptimize
