// Two-sided faces for formats and scenes whose faces have one side. Whole
// in this header: the import uses the model without the converter's code.
#pragma once

#include "convert/Model.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace convert {

// The object with each two-sided face as the face and its twin wound the
// other way, over copies of its points (the two sides are shaded apart),
// both one-sided; none when no face is two-sided. Each twin keeps its
// face's first corner, so that a fan from it splits a face that is not
// flat along the same diagonal.
inline std::optional<Object> WithBackFaces(const Object& object) {
    if (std::none_of(object.faces.begin(), object.faces.end(),
                     [](const Face& f) { return f.twoSided; }))
        return std::nullopt;
    Object out = object;
    std::unordered_map<int32_t, int32_t> pointCopy, normalCopy;
    const auto copy = [](std::vector<Vec3>& list, std::unordered_map<int32_t, int32_t>& copies,
                         int32_t i, double sign) {
        const auto [at, added] = copies.try_emplace(i, static_cast<int32_t>(list.size()));
        if (added) {
            const Vec3 v = list[static_cast<size_t>(i)];
            list.push_back({sign * v[0], sign * v[1], sign * v[2]});
        }
        return at->second;
    };
    for (size_t f = 0; f < object.faces.size(); ++f) {
        if (!object.faces[f].twoSided) continue;
        out.faces[f].twoSided = false;
        Face twin = out.faces[f];
        for (int32_t& p : twin.points) p = copy(out.points, pointCopy, p, 1);
        for (int32_t& n : twin.normals) n = copy(out.normals, normalCopy, n, -1);
        if (twin.points.size() > 1) {
            std::reverse(twin.points.begin() + 1, twin.points.end());
            if (!twin.uvs.empty()) std::reverse(twin.uvs.begin() + 1, twin.uvs.end());
            if (!twin.normals.empty()) std::reverse(twin.normals.begin() + 1, twin.normals.end());
        }
        out.faces.push_back(std::move(twin));
    }
    return out;
}

}  // namespace convert
