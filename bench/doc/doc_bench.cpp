// Layer snapshots: time to write one key with a whole mesh and to rebuild the
// mesh from it, for grids of growing size. Prints one line per size.
#include "document/modDataBase.h"
#include "document/modDocumentCreation.h"

#include <win/Files.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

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

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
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
    std::printf("%10s %10s %12s %12s\n", "points", "faces", "write ms", "load ms");
    float time = 0;
    for (int n : {10, 100, 300}) {
        auto mesh = Grid(n);
        const int reps = n >= 300 ? 3 : 20;
        auto t0 = std::chrono::steady_clock::now();
        for (int r = 0; r < reps; ++r)
            modDataBase::AddStateTemporal(*db, 1, 0, time + r, false, {}, {}, mesh, true, {});
        auto t1 = std::chrono::steady_clock::now();
        document::MeshSnapshot back;
        std::vector<float> s, c;
        std::vector<int32_t> l;
        for (int r = 0; r < reps; ++r)
            modDataBase::LoadStateTemporal(*db, 1, time + r, s, l, back, c,
                                           [](int32_t) { return true; });
        auto t2 = std::chrono::steady_clock::now();
        time += reps;
        std::printf("%10zu %10zu %12.2f %12.2f\n", mesh.Points.size(), mesh.Faces.size(),
                    Ms(t1 - t0) / reps, Ms(t2 - t1) / reps);
    }
    db->Close();
    fs::remove_all(dir);
}
