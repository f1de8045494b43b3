// Layer snapshots: time to write one key with a whole mesh and to rebuild the
// mesh from it, for grids of growing size. Prints the machine's load and one
// line per size: the median [min .. max] of the keys' times (at least five),
// the CPU median beside each.
#include "document/modDataBase.h"
#include "document/modDocumentCreation.h"

#include <win/Files.h>

#include <cstdio>
#include <filesystem>

#include "bench/RunStats.h"

namespace {

document::MeshSnapshot Grid(int n) {
    document::MeshSnapshot m;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) {
            m.Points.push_back({float(x), float(y), 0});
            m.TextureCoordinates.push_back(float(x) / n);
            m.TextureCoordinates.push_back(float(y) / n);
        }
    m.Normals = {{0, 0, 1}};
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int p = y * (n + 1) + x;
            m.FaceData.insert(m.FaceData.end(), {4, p, 0, p + 1, 0, p + n + 2, 0, p + n + 1, 0});
            document::FaceLook look;
            look.Color = (x + y) % 4;  // four looks
            m.Faces.push_back(look);
        }
    m.FaceData.push_back(0);
    return m;
}

}  // namespace

int main() {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "doc_bench";
    fs::create_directories(dir);
    std::string path = (dir / "bench.ztr").string();
    modDocumentCreation::CreateDocumentDatabase(path, 0);
    auto db = dao::DBEngine::OpenDatabase(path);
    db->Execute("INSERT INTO Mesh (FrameID) VALUES (1)");
    db->Execute("INSERT INTO State (MeshID) VALUES (1)");
    benchstats::PrintLoad();
    std::printf("%10s %10s   %-44s %-44s\n", "points", "faces", "write ms", "load ms");
    float time = 0;
    for (int n : {10, 100, 300}) {
        auto mesh = Grid(n);
        const int reps = n >= 300 ? 5 : 20;
        benchstats::Runs write, load;
        for (int r = 0; r < reps; ++r)
            write.Add(benchstats::Measure([&] {
                modDataBase::AddStateTemporal(*db, 1, 0, time + r, false, {}, {}, mesh, true, {});
            }));
        document::MeshSnapshot back;
        std::vector<float> s, c;
        std::vector<int32_t> l;
        for (int r = 0; r < reps; ++r)
            load.Add(benchstats::Measure([&] {
                modDataBase::LoadStateTemporal(*db, 1, time + r, s, l, back, c,
                                               [](int32_t) { return true; });
            }));
        time += reps;
        std::printf("%10zu %10zu   %s   %s\n", mesh.Points.size(), mesh.Faces.size(),
                    benchstats::WallCpu(write, 2, 1000).c_str(),
                    benchstats::WallCpu(load, 2, 1000).c_str());
    }
    db->Close();
    fs::remove_all(dir);
}
