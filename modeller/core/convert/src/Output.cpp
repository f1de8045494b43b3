#include "Output.h"

#include "convert/Messages.h"

#include <outfile/Output.h>
#include <win/Files.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

namespace convert {

namespace fs = std::filesystem;

float Narrow(double v) {
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        throw Unwritable("The number " + ShortNumber(v) +
                         " cannot be written: the format holds single-precision numbers only.");
    return static_cast<float>(v);
}

std::string Num(double v) {
    float f = Narrow(v);
    if (f == 0) f = 0;  // no "-0"
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, f);
    return std::string(buffer, r.ptr);
}

bool Refusing(std::string* error, const std::function<bool()>& write) {
    try {
        return write();
    } catch (const Unwritable& e) {
        if (error) *error = e.what();
        return false;
    }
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

namespace {

// Whether `path` lies in `folder` or below it; both already canonical.
bool Within(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

// A missing picture does not fail the model. A name that leads out of the
// model's folder ("../", an absolute path, a link) is taken for its last
// part in that folder, as files from other disks name their pictures: a
// model file cannot have any other file of the machine copied. A pipe or a
// device has nothing beside it.
void CopyTexturesBeside(const Model& model, const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return;
    const fs::path folder =
        fs::path(path).parent_path().empty() ? fs::path(".") : fs::path(path).parent_path();
    const fs::path root = fs::weakly_canonical(
        model.textureFolder.empty() ? fs::path(".") : fs::path(model.textureFolder), ec);
    if (ec) return;
    for (const Material& m : model.materials) {
        if (m.texture.empty()) continue;
        std::string name = m.texture;
        std::replace(name.begin(), name.end(), '\\', '/');
        fs::path source = fs::weakly_canonical(root / name, ec);
        if (ec || !Within(source, root))
            source = fs::weakly_canonical(root / TextureName(name), ec);
        if (ec || !Within(source, root) || !fs::is_regular_file(source, ec)) continue;
        const fs::path target = folder / TextureName(m.texture);
        if (fs::exists(target, ec) || ec) continue;
        std::string data;
        if (win::ReadFile(source.string(), data)) outfile::WriteWhole(target.string(), data);
    }
}

bool Emit(const Model& model, const std::string& path, const std::string& data,
          std::string* error) {
    outfile::Output out(path);
    if (!out.IsOpen() || !out.Write(data) || !out.Commit()) {
        // The reason alone: the caller names the file it asked for, not
        // where this write staged it.
        if (error) *error = out.Reason();
        return false;
    }
    // Beside the file written: through a link, where the link leads.
    CopyTexturesBeside(model, out.Path());
    return true;
}

}  // namespace convert
