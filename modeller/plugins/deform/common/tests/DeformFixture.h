// What the deform tests share: the plug-in host and a 1 x 10 x 1 column of
// stacked quads with its layers.
#pragma once

#include <plugdeform/modMain.h>
#include <scene/OperationPluginLoader.h>

#include <plugmesh/testing/PlugMeshSupport.h>

namespace deformtest {

using meshedit::ZGXVector;
using ZintraOperation6::ModifyArgs;

class DeformTest : public plugtest::MeshLibraryTest {
protected:
    static scene::OperationPluginLoader& Host() {
        static scene::OperationPluginLoader host(std::string(ZINTRA_BIN_DIR) + "/Operations");
        return host;
    }
    // Rings of four corners at y = 0 .. 10; four side quads a storey and
    // the two end caps (faces 40 and 41, the top last).
    com::Ref<meshedit::Mesh> Column() {
        std::vector<ZGXVector> points;
        for (int y = 0; y <= 10; ++y)
            for (auto [x, z] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}})
                points.push_back({float(x), float(y), float(z)});
        std::vector<std::vector<int32_t>> faces;
        for (int32_t y = 0; y < 10; ++y)
            for (int32_t k = 0; k < 4; ++k) {
                const int32_t a = 4 * y + k, b = 4 * y + (k + 1) % 4;
                faces.push_back({a, b, b + 4, a + 4});
            }
        faces.push_back({3, 2, 1, 0});
        faces.push_back({40, 41, 42, 43});
        return plugtest::MakeMesh(*sg, points, faces);
    }
    // The neutral layer with the top control point at X = topX.
    static std::vector<float> Layer(float topX = 0) {
        std::vector<float> d;
        plugdeform::modMain::WriteDeformData(d, 0, 0, 1, 0, 1, 0, {0, 0, 0, 0, topX},
                                             {-5, -2.5f, 0, 2.5f, 5}, {0, 0, 0, 0, 0});
        return d;
    }
    static std::vector<ZGXVector> Points(meshedit::Mesh& mesh) { return plugtest::AllPoints(mesh); }
    ModifyArgs Args(int32_t operation, std::vector<float> data, int32_t selectionType = 0,
                    std::vector<int32_t> faces = {}) {
        ModifyArgs a;
        a.Object = Column();
        a.Operation = operation;
        a.DataSingles = std::move(data);
        a.SelectionType = selectionType;
        a.SelectionDataLongs = std::move(faces);
        a.Version = 200;
        return a;
    }
};

}  // namespace deformtest
