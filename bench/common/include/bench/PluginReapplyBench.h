// What the plug-in re-application benchmarks share: the program's plug-in
// host, a grid in a frame under a scene root, a face layer's Modify arguments
// and the timing loop through the host.
#pragma once

#include <bench/BenchMeshes.h>
#include <scene/OperationPluginLoader.h>

#include <benchmark/benchmark.h>

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <ZintraSG/ZintraSceneGraph.h>

#include <utility>
#include <vector>

namespace pluginbench {

inline const scene::OperationPluginLoader& Host() {
    static scene::OperationPluginLoader host(ZINTRA_BIN_DIR "/Operations");
    return host;
}

struct Scene {
    explicit Scene(int32_t n) : mesh(benchmesh::Grid(*sg, n)) {}
    com::Ref<ZintraSG::ZintraSceneGraph> sg = com::New<ZintraSG::ZintraSceneGraph>();
    com::Ref<ZintraSG::ZintraGroup2> root = sg->CreateGroup(com::Nothing);
    com::Ref<ZintraSG::ZintraGroup2> frame = sg->CreateGroup(root);
    com::Ref<ZintraSG::ZintraObject2> mesh;

    ZintraOperation6::ModifyArgs Args(int32_t version, std::vector<int32_t> faces) {
        ZintraOperation6::ModifyArgs a;
        a.Object = mesh;
        a.ObjectFrame = frame;
        a.SelectionType = ZintraSG::ZGXSelectFace;
        a.SelectionDataLongs = std::move(faces);
        a.Operation = ZintraSG::ZGXModifyReapply;
        a.Version = version;
        a.EditCoordinateData.assign(34, 0);
        auto& e = a.EditCoordinateData;
        e[2] = e[4] = e[17] = e[19] = 1;
        return a;
    }
};

// With warmUp, that many calls run before the timing: the first calls on a
// fresh mesh rebuild its model in full (its points are renumbered once),
// later ones over an unchanged face structure only follow the points.
inline void Run(benchmark::State& state, const char* name, ZintraOperation6::ModifyArgs& a,
                int warmUp = 0) {
    auto op = Host().Create(name);
    if (!op) {
        state.SkipWithError("plug-in not found");
        return;
    }
    for (int i = 0; i < warmUp; ++i) op->Modify(a);
    for (auto _ : state) op->Modify(a);
    state.counters["points"] = double(a.Object->GetPointCount());
    state.counters["faces"] = double(a.Object->GetFaceCount());
}

}  // namespace pluginbench
