#include "terrain/TerrainBuild.h"

#include "terrain/TerrainEntries.h"

#include <ZintraSG/ZintraObject2.h>
#include <ZintraSG/ZintraTexture2.h>
#include <com/MessageText.h>
#include <meshedit/modGenerateSurfaceFaces.h>
#include <win/Clock.h>

#include <algorithm>
#include <cmath>

namespace terrain {

std::string PictureNotLoaded(const std::string& file) {
    return "The height map picture \"" + com::DisplayPath(file) + "\" could not be loaded.";
}

void AddGridMesh(ZintraSG::ZintraObject2& mesh, const HeightGrid& grid, bool fill) {
    const int32_t columns = grid.columns, rows = grid.rows;
    if (columns <= 0 || rows <= 0) return;
    const float m = float(std::max(columns, rows));
    std::vector<ZintraSG::ZGXVector> points(size_t(grid.Points()));
    std::vector<std::pair<float, float>> uv(fill ? points.size() : 0);
    size_t k = 0;
    for (int32_t r = rows - 1; r >= 0; --r) {
        for (int32_t c = 0; c < columns; ++c, ++k) {
            points[k] = {float(c) / 10.0f, grid.heights[k] * m / 100.0f, float(r) / 10.0f};
            if (!fill) continue;
            // A single column or row has no extent to spread over.
            const float u = columns > 1 ? float(c) / float(columns - 1) : 0.0f;
            const float v = rows > 1 ? 1.0f - float(r) / float(rows - 1) : 0.0f;
            uv[k] = {u, v};
        }
    }
    modGenerateSurfaceFaces::GenerateTerrainFaces(mesh, points, columns, rows, 1, false);
    for (size_t i = 0; i < uv.size(); ++i)
        mesh.SetTextureCoordinates(int32_t(i), uv[i].first, uv[i].second);
}

namespace {

// Width × Height × Depth, centred; an axis without extent keeps its size.
void FitToSize(ZintraSG::ZintraObject2& mesh, const TerrainParameters& p) {
    ZintraSG::ZGXBox box{};
    mesh.GetBox(box);
    auto factor = [](double size, float low, float high) {
        const double extent = double(high) - double(low);
        return extent > 0 && std::isfinite(extent) ? float(size / extent) : 1.0f;
    };
    mesh.Resize(factor(SizeValue(p.width, kMaxExtent), box.Min.x, box.Max.x),
                factor(SizeValue(p.height, kMaxHeight), box.Min.Y, box.Max.Y),
                factor(SizeValue(p.depth, kMaxExtent), box.Min.Z, box.Max.Z));
    mesh.GetBox(box);
    mesh.Translate(-(box.Max.x + box.Min.x) / 2, -(box.Max.Y + box.Min.Y) / 2,
                   -(box.Max.Z + box.Min.Z) / 2);
}

}  // namespace

BuildResult BuildTerrainMesh(ZintraSG::ZintraSceneGraph& sceneGraph, ZintraSG::ZintraObject2& mesh,
                             const TerrainParameters& p, HeightGrid& grid,
                             const BuildInputs& inputs) {
    BuildResult result;
    win::Randomize(inputs.seed);
    mesh.Clear();
    const bool fill = p.type == kHeightMap && p.fill;
    if (p.type == kFractal) {
        FractalParameters f;
        f.width = WholeSize(p.width, kMaxExtent);
        f.depth = WholeSize(p.depth, kMaxExtent);
        f.height = WholeSize(p.height, kMaxHeight);
        f.quality = std::clamp(p.quality, 1, kQualityMax);
        f.bumpiness = std::clamp(p.bumpiness, 1, 10);
        f.roughness = std::clamp(p.roughness, 1, 10);
        mesh.AddObject(Fractal(sceneGraph, f));
    } else {
        if (p.type == kRandom) {
            GenerateRandomHeights(float(SizeValue(p.width, kMaxExtent)),
                                  float(SizeValue(p.depth, kMaxExtent)),
                                  std::clamp(p.quality, 1, kQualityMax), grid);
        } else if (p.heightMapFile.empty()) {
            grid.Clear();
        } else {
            const std::string file =
                inputs.resolve ? inputs.resolve(p.heightMapFile) : p.heightMapFile;
            const PictureRead read = ReadPictureHeights(inputs.searchPath, file, grid);
            if (read == PictureRead::TooLarge) return {BuildOutcome::TooLarge, {}};
            if (read == PictureRead::Failed) result.outcome = BuildOutcome::PictureFailed;
        }
        AddGridMesh(mesh, grid, fill && grid.Points() > 0);
        if (fill && grid.Points() > 0 && inputs.texture) {
            if (auto texture = inputs.texture(p.heightMapFile)) {
                result.textureID = texture->GetAppData() / 100;
                mesh.SetTexture(texture);
            }
        }
    }
    if (mesh.GetFaceCount() > 0) FitToSize(mesh, p);
    if (mesh.GetFaceCount() > 1) mesh.CreaseApproximate2(3.141593f);
    mesh.SetQuality(inputs.wireframe ? kWireframeQuality : kSolidQuality);
    return result;
}

}  // namespace terrain
