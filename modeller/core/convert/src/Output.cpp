#include "Output.h"

#include <win/Files.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace convert {

namespace fs = std::filesystem;

std::string Num(double v) {
    if (!std::isfinite(v)) v = 0;
    if (v == 0) v = 0;  // no "-0"
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(v));
    return std::string(buffer, r.ptr);
}

std::string TextureName(const std::string& texture) {
    const size_t slash = texture.find_last_of("/\\");
    return slash == std::string::npos ? texture : texture.substr(slash + 1);
}

bool Bounds(const Model& model, Vec3& low, Vec3& high) {
    bool any = false;
    for (const Object& o : model.objects)
        for (const Vec3& p : o.points)
            for (int i = 0; i < 3; ++i) {
                if (!any || p[i] < low[i]) low[i] = p[i];
                if (!any || p[i] > high[i]) high[i] = p[i];
                if (i == 2) any = true;
            }
    return any;
}

// A missing picture does not fail the model.
void CopyTexturesBeside(const Model& model, const std::string& path) {
    const fs::path folder =
        fs::path(path).parent_path().empty() ? fs::path(".") : fs::path(path).parent_path();
    for (const Material& m : model.materials) {
        if (m.texture.empty()) continue;
        std::string name = m.texture;
        std::replace(name.begin(), name.end(), '\\', '/');
        fs::path source = name;
        if (source.is_relative() && !model.textureFolder.empty())
            source = fs::path(model.textureFolder) / source;
        std::error_code ec;
        if (!fs::is_regular_file(source, ec)) continue;
        const fs::path target = folder / TextureName(m.texture);
        if (fs::exists(target, ec) || ec) continue;
        std::string data;
        if (win::ReadFile(source.string(), data)) win::WriteFileAtomic(target.string(), data);
    }
}

bool Emit(const Model& model, const std::string& path, const std::string& data,
          std::string* error) {
    if (!win::WriteFileAtomic(path, data, error)) return false;
    CopyTexturesBeside(model, path);
    return true;
}

}  // namespace convert
