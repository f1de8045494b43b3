#include "modOptimize.h"

#include <ZintraFace2.h>
#include <modRMGeometry.h>

#include <cstdio>
#include <unordered_map>

namespace modOptimize {

namespace {
const std::string kSource = "modOptimize";

void AppendField(std::string& key, float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", double(value));
    std::string field(text);
    // A value that rounds to zero renders without its sign, so that points
    // a rounding step either side of a zero coordinate still merge.
    if (field[0] == '-' && field.find_first_not_of("0.", 1) == std::string::npos) field.erase(0, 1);
    field.resize(15, ' ');
    key += field;
}
}  // namespace

std::string PositionKey(const geometry::ZGXVector& Point) {
    std::string key;
    AppendField(key, Point.x);
    AppendField(key, Point.Y);
    AppendField(key, Point.Z);
    return key;
}

void OptimizeObject(geometry::SceneGraph& SceneGraph, geometry::Mesh& Mesh, bool CopyColors,
                    bool DropRepeats, bool CopyAttributes) {
    com::Ref<geometry::Mesh> rebuilt = geometry::Step(kSource, [&] {
        const auto g = geometry::ReadMeshGeometry(Mesh);
        const auto& points = g.points;
        const auto& data = g.data;
        const int32_t normalCount = g.normalCount, dataCount = g.dataCount;
        auto made = SceneGraph.CreateObject();
        made->AddNormal(0, 1, 0);

        std::unordered_map<std::string, int32_t> index;
        // Each point's merged index, its key formatted once.
        std::vector<int32_t> merged(points.size(), -1);
        std::vector<geometry::ZGXVector> newPoints;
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
                    auto [it, added] = index.try_emplace(PositionKey(points[size_t(point)]),
                                                         int32_t(newPoints.size()));
                    if (added) newPoints.push_back(points[size_t(point)]);
                    k = it->second;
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
                com::Ref<geometry::Face> from, to;
                Mesh.GetFace(i, from);
                made->GetFace(i, to);
                if (CopyAttributes)
                    geometry::CopyFaceAttributes(*from, *to,
                                                 from->GetPointCount() == to->GetPointCount());
                else
                    to->SetColor(from->GetColor());
            }
        }
        return made;
    });
    geometry::Step(kSource, [&] {
        Mesh.Clear();
        Mesh.AddObject(rebuilt);
    });
}

}  // namespace modOptimize
