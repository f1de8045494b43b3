// What every writer shares: numbers in the C locale, texture names and the
// final write.
#pragma once

#include "convert/Writers.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace convert {

// A value the format cannot hold: what() says which.
struct Unwritable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The value in the single precision every format stores; Unwritable for
// one that is not finite or lies beyond that precision's range.
float Narrow(double v);
// Shortest text that reads back as the same float, locale-free; Unwritable
// as Narrow.
std::string Num(double v);
// A face every format can hold: three corners or more.
inline bool Writable(const Face& face) {
    return face.points.size() >= 3;
}
// A vertex of the formats whose points carry their UV: an object's point
// and its UV (-1 for none).
using Vertex = std::pair<int32_t, int32_t>;
// Numbers the face's corners as such vertices, from 0 in order of first
// use: `list` gains those met for the first time.
class Vertices {
public:
    std::vector<Vertex> list;
    std::vector<int32_t> Corners(const Face& face) {
        std::vector<int32_t> corners;
        for (size_t i = 0; i < face.points.size(); ++i) {
            const Vertex key{face.points[i], face.uvs.empty() ? -1 : face.uvs[i]};
            const auto [it, added] = numbers_.emplace(key, static_cast<int32_t>(list.size()));
            if (added) list.push_back(key);
            corners.push_back(it->second);
        }
        return corners;
    }

private:
    std::map<Vertex, int32_t> numbers_;
};

// Runs a writer's `write`, turning Unwritable into false with `error` set:
// nothing is written then.
bool Refusing(std::string* error, const std::function<bool()>& write);
// Writes `data` to `path` atomically and copies the model's textures beside it.
bool Emit(const Model& model, const std::string& path, const std::string& data, std::string* error);

}  // namespace convert
