// What the readers cost per face near the face limit: the DXF reader on a
// block of one 3DFACE, and one of a MESH quad, inserted as an array of 2,236
// by 2,236 copies (4,999,696 faces), and the VRML reader on one
// IndexedFaceSet of 1,250,001 triangles (44 MB). Each read runs in a process
// of its own, the files taking turns.
//
//   reader_limits_bench [RUNS]  median [min .. max] of RUNS (at least 5):
//   the read's wall and CPU time, the growth of the process's peak resident
//   memory over what it held before the read, and that growth per face. In
//   smoke mode each file runs once, a 100 by 100 array and 10,000 triangles.
#include <bench/RunStats.h>
#include <convert/Readers.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The resident peak of this process in KiB, from /proc/self/status.
long PeakKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// A drawing whose one block holds `block` (entities of one face) and whose
// entities insert it as an array of n by n copies two units apart.
void WriteArray(const fs::path& path, const std::string& block, int n) {
    std::ofstream out(path, std::ios::binary);
    out << "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n10\n0\n20\n0\n30\n0\n"
        << block << "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nB\n"
        << "10\n0\n20\n0\n30\n0\n70\n"
        << n << "\n71\n"
        << n << "\n44\n2\n45\n2\n"
        << "0\nENDSEC\n0\nEOF\n";
}

const char* const kFace =
    "0\n3DFACE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"
    "12\n1\n22\n1\n32\n0\n13\n0\n23\n1\n33\n0\n";
const char* const kMeshQuad =
    "0\nMESH\n8\n0\n100\nAcDbSubDMesh\n92\n4\n10\n0\n20\n0\n30\n0\n10\n1\n20\n0\n30\n0\n"
    "10\n1\n20\n1\n30\n0\n10\n0\n20\n1\n30\n0\n93\n5\n90\n4\n90\n0\n90\n1\n90\n2\n90\n3\n";

// One IndexedFaceSet of `n` triangles over a row of points.
void WriteTriangles(const fs::path& path, long n) {
    std::ofstream out(path, std::ios::binary);
    out << "#VRML V2.0 utf8\nShape { geometry IndexedFaceSet { coord Coordinate { point [\n";
    for (long i = 0; i < n + 2; ++i) out << i << " " << (i % 2) << " 0,\n";
    out << "] }\ncoordIndex [\n";
    for (long i = 0; i < n; ++i) out << i << " " << i + 1 << " " << i + 2 << " -1,\n";
    out << "] } }\n";
}

struct Result {
    benchstats::Sample sample;
    double kib = 0;  // peak growth
    size_t faces = 0;
};

// Reads the drawing in a child process, which reports its figures through a pipe.
Result ReadInChild(const fs::path& path, convert::Model (*reader)(const std::string&)) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        Result r;
        const long before = PeakKiB();
        r.sample = benchstats::Measure([&] {
            try {
                const convert::Model m = reader(path.string());
                for (const convert::Object& o : m.objects) r.faces += o.faces.size();
                r.kib = double(PeakKiB() - before);
                return true;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s\n", e.what());
                return false;
            }
        });
        // Past the model's freeing: the sample holds the read alone.
        const ssize_t wrote = write(pipeFds[1], &r, sizeof r);
        _exit(wrote == ssize_t(sizeof r) ? 0 : 1);
    }
    close(pipeFds[1]);
    Result r;
    const ssize_t got = read(pipeFds[0], &r, sizeof r);
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got != ssize_t(sizeof r) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) r = {};
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 5;
    const int n = benchstats::Smoke() ? 100 : 2236;
    const long triangles = benchstats::Smoke() ? 10'000 : 1'250'001;
    const fs::path folder =
        fs::temp_directory_path() / ("reader_limits_bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const struct {
        const char* name;
        const char* block;
    } drawings[] = {{"DXF 3DFACE", kFace}, {"DXF MESH quad", kMeshQuad}, {"VRML", nullptr}};
    std::vector<std::function<benchstats::Sample()>> cases;
    std::vector<std::vector<double>> kib(3), perFace(3);
    for (size_t d = 0; d < 3; ++d) {
        const fs::path path = folder / ("file" + std::to_string(d) + (d < 2 ? ".dxf" : ".wrl"));
        if (d < 2)
            WriteArray(path, drawings[d].block, n);
        else
            WriteTriangles(path, triangles);
        const auto reader = d < 2 ? convert::ReadDxf : convert::ReadVrml;
        cases.push_back([&, d, path, reader] {
            const Result r = ReadInChild(path, reader);
            if (r.sample.ok && r.faces > 0) {
                kib[d].push_back(r.kib);
                perFace[d].push_back(r.kib * 1024 / double(r.faces));
            }
            return r.sample;
        });
    }
    const std::vector<benchstats::Runs> results = benchstats::Alternate(runs, cases);
    std::printf(
        "DXF: a block inserted as an array of %d x %d (%ld faces); VRML: %ld triangles; "
        "%d runs\n",
        n, n, long(n) * n, triangles, benchstats::RunCount(runs));
    benchstats::PrintLoad();
    bool ok = true;
    for (size_t d = 0; d < 3; ++d) {
        ok = ok && results[d].Ok();
        std::printf("%-14s %s s  peak growth %s MiB  %s bytes per face\n", drawings[d].name,
                    benchstats::WallCpu(results[d]).c_str(),
                    benchstats::Text(benchstats::SpreadOf(kib[d]), 0, 1.0 / 1024).c_str(),
                    benchstats::Text(benchstats::SpreadOf(perFace[d]), 0).c_str());
    }
    fs::remove_all(folder);
    return ok ? 0 : 1;
}
