// What the model library's reader takes for large real models, against the
// bound the converter gives it. The models are made from the installed
// sample models (the chess set's pieces, the library's sample rock and
// dwarf): a scan (copies of the rock packed into dense meshes of 65,000
// points or triangles), a city (thousands of rocks and pieces, each an
// object of its own) and a CAD export (thousands of parts, each with a
// material of its own), written as 3D Studio (the scan also seen from both
// sides, each face again the other way round), LightWave and trueSpace
// files.
//
//   reader_memory_bench [RUNS]  for each file, median [min .. max] of RUNS
//   (at least 5) reads by the reader program with the converter's bound:
//   its peak address space and resident memory, each per byte of the file,
//   the answer's size, and the bound with the share of it the read took. A
//   read the bound stops, or an answer past what the converter takes, fails
//   the run. In smoke mode each file is small and read once.
#include <bench/RunStats.h>

#include <documents/ReaderMemory.h>
#include <documents/StudioChunks.h>
#include "documents/testing/StudioBytes.h"

#include <convert/FromLibrary.h>
#include <convert/LwoPolygons.h>
#include <convert/Model.h>
#include <convert/Writers.h>

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/Importer.hpp>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using documents::reader::Bound;
using documents::reader::Contents;

const std::string kReader = std::string(ZINTRA_BIN_DIR) + "/readmodel";

// An installed model as one object of triangles, centred and scaled to a
// unit box; empty when it is not installed.
convert::Object Source(const std::string& path) {
    Assimp::Importer importer;
    const aiScene* scene =
        importer.ReadFile(path, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices);
    convert::Object whole;
    if (!scene) return whole;
    const convert::Model m = convert::FromLibraryScene(*scene, "");
    for (const convert::Object& o : m.objects) {
        const int32_t base = int32_t(whole.points.size());
        whole.points.insert(whole.points.end(), o.points.begin(), o.points.end());
        for (convert::Face f : o.faces) {
            for (int32_t& p : f.points) p += base;
            f.uvs.clear(), f.normals.clear(), f.material = -1;
            whole.faces.push_back(f);
        }
    }
    convert::Vec3 low, high;
    convert::Model single;
    single.objects = {whole};
    if (!convert::Bounds(single, low, high)) return {};
    double extent = 0;
    for (int a = 0; a < 3; ++a) extent = std::max(extent, high[a] - low[a]);
    for (convert::Vec3& p : whole.points)
        for (int a = 0; a < 3; ++a) p[a] = (p[a] - (low[a] + high[a]) / 2) / extent;
    return whole;
}

// `piece` placed at `at`, its faces of `material`, appended to `into`.
void Place(const convert::Object& piece, const convert::Vec3& at, int32_t material,
           convert::Object& into) {
    const int32_t base = int32_t(into.points.size());
    for (const convert::Vec3& p : piece.points)
        into.points.push_back({p[0] + at[0], p[1] + at[1], p[2] + at[2]});
    for (convert::Face f : piece.faces) {
        for (int32_t& p : f.points) p += base;
        f.material = material;
        into.faces.push_back(f);
    }
}

convert::Material Paint(const std::string& name, int i) {
    return {name, {0.3 + 0.1 * (i % 7), 0.5, 0.2 + 0.05 * (i % 13)}, {}, 0, "", 0.2};
}

// Copies of the rock on a grid, packed into meshes of at most 65,000
// points and `faces` faces, as a scan comes out of a 3D Studio export.
convert::Model Scan(const convert::Object& rock, int copies, size_t faces = 65'000) {
    convert::Model m;
    m.materials = {Paint("stone", 0)};
    const int side = int(std::ceil(std::sqrt(double(copies))));
    convert::Object mesh;
    for (int i = 0; i < copies; ++i) {
        if (mesh.points.size() + rock.points.size() > 65'000 ||
            mesh.faces.size() + rock.faces.size() > faces) {
            mesh.name = "scan" + std::to_string(m.objects.size());
            m.objects.push_back(std::move(mesh));
            mesh = {};
        }
        Place(rock, {double(i % side) * 0.7, double(i / side) * 0.7, 0}, 0, mesh);
    }
    mesh.name = "scan" + std::to_string(m.objects.size());
    m.objects.push_back(std::move(mesh));
    return m;
}

// `count` objects, each one of the pieces, with `materials` materials
// between them (the CAD export: one for each).
convert::Model Pieces(const std::vector<convert::Object>& pieces, int count, int materials) {
    convert::Model m;
    for (int i = 0; i < materials; ++i) m.materials.push_back(Paint("m" + std::to_string(i), i));
    const int side = int(std::ceil(std::sqrt(double(count))));
    for (int i = 0; i < count; ++i) {
        convert::Object o;
        o.name = "piece" + std::to_string(i);
        Place(pieces[size_t(i) % pieces.size()],
              {double(i % side) * 1.5, double(i / side) * 1.5, 0}, i % materials, o);
        m.objects.push_back(std::move(o));
    }
    return m;
}

// Each face again the other way round, as an export gives a mesh seen from
// both sides.
convert::Model BothSides(convert::Model m) {
    for (convert::Object& o : m.objects) {
        const size_t faces = o.faces.size();
        for (size_t i = 0; i < faces; ++i) {
            convert::Face back = o.faces[i];
            std::reverse(back.points.begin(), back.points.end());
            o.faces.push_back(back);
        }
    }
    return m;
}

struct File {
    std::string name;
    fs::path path;
    uint64_t size = 0;
    Contents contents;
};

// The contents the converter's walk finds in the file.
Contents Walked(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    Contents c;
    if (documents::StudioChunksFit(bytes, nullptr, &c)) return c;
    c = {};
    if (convert::LooksLikeLwo(bytes)) {
        const convert::LwoCounts counts = convert::LwoCounted(bytes);
        c.kind = documents::reader::Kind::LightWave;
        c.materials = counts.surfaces;
        c.empty = counts.emptySurfaces;
        c.layers = counts.layers;
    }
    return c;
}

// Peak address space and resident memory (VmPeak, VmHWM) of a process, KiB.
void Peaks(pid_t pid, long& space, long& resident) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmPeak:", 0) == 0)
            space = std::max(space, std::strtol(line.c_str() + 7, nullptr, 10));
        if (line.rfind("VmHWM:", 0) == 0)
            resident = std::max(resident, std::strtol(line.c_str() + 6, nullptr, 10));
    }
}

struct Read {
    benchstats::Sample sample;
    double space = 0, resident = 0, answer = 0;  // bytes
};

// One read by the reader program with `bound`: its peaks as seen every few
// milliseconds (the counts only grow; what the last look misses is the
// process's end).
Read ReadWith(const File& file, const Bound& bound) {
    Read r;
    int out[2], started[2];
    if (::pipe(out) != 0) return r;
    // Ends at the exec: the peaks of the forked copy of this program before
    // it are not the reader's.
    if (::pipe2(started, O_CLOEXEC) != 0) return r;
    long space = 0, resident = 0;
    int status = 0;
    r.sample = benchstats::Measure([&] {
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]), ::close(out[1]), ::close(started[0]);
            const std::string memory = "--memory=" + std::to_string(bound.bytes);
            ::execl(kReader.c_str(), kReader.c_str(), memory.c_str(), "0", "0x1p+0",
                    file.path.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(out[1]), ::close(started[1]);
        char buffer[1 << 16];
        while (::read(started[0], buffer, 1) < 0 && errno == EINTR) {
        }
        ::close(started[0]);
        char first = 0;
        for (;;) {
            pollfd p{out[0], POLLIN, 0};
            Peaks(child, space, resident);
            if (::poll(&p, 1, 5) <= 0) continue;
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            if (r.answer == 0) first = buffer[0];
            r.answer += double(n);
        }
        ::close(out[0]);
        ::waitpid(child, &status, 0);
        const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && first == '=';
        if (!ok)
            std::fprintf(stderr, "%s: the reader ended with %d, answer '%c'\n", file.name.c_str(),
                         status, first);
        return ok;
    });
    r.space = double(space) * 1024;
    r.resident = double(resident) * 1024;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 5;
    const bool smoke = benchstats::Smoke();
    const convert::Object rock = Source("/usr/share/assimp/models/3DS/fels.3ds");
    std::vector<convert::Object> pieces;
    for (const char* piece : {"pawn", "rook", "knight", "bishop", "queen", "king"}) {
        convert::Object o =
            Source(std::string("/usr/share/games/brutalchess/models/") + piece + ".obj");
        if (!o.faces.empty()) pieces.push_back(std::move(o));
    }
    const convert::Object dwarf = Source("/usr/share/assimp/models/COB/dwarf.cob");
    if (!dwarf.faces.empty()) pieces.push_back(dwarf);
    if (rock.faces.empty() || pieces.empty()) {
        std::printf("the sample models (assimp-testmodels, brutalchess) are not installed\n");
        return 1;
    }
    const fs::path folder =
        fs::temp_directory_path() / ("reader_memory_bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::vector<File> files;
    const auto add = [&](const std::string& name, const std::string& extension, auto write) {
        File f{name, folder / (std::to_string(files.size()) + extension), 0, {}};
        write(f.path.string());
        f.size = fs::file_size(f.path);
        f.contents = Walked(f.path);
        files.push_back(f);
    };
    const auto studio = [](const convert::Model& m, bool twoSided) {
        return [&m, twoSided](const std::string& path) {
            std::ofstream(path, std::ios::binary) << documents::testing::StudioFile(m, twoSided);
        };
    };
    const auto own = [](const convert::Model& m, auto writer) {
        return [&m, writer](const std::string& path) { writer(m, path, nullptr); };
    };
    {
        // Gone before the reads, so that the forks of this program are small.
        const convert::Model scan = Scan(rock, smoke ? 20 : 4'000);
        const convert::Model smallScan = Scan(rock, smoke ? 20 : 1'000);
        pieces.insert(pieces.begin(), 3, rock);
        const convert::Model city = Pieces(pieces, smoke ? 20 : 2'000, 8);
        const convert::Model cad = Pieces({rock}, smoke ? 50 : 4'000, smoke ? 50 : 4'000);
        add("scan, 3D Studio", ".3ds", studio(scan, false));
        const convert::Model bothSides = BothSides(Scan(rock, smoke ? 20 : 2'500, 32'000));
        add("scan, 3DS 2-sided", ".3ds", studio(bothSides, true));
        add("scan, LightWave", ".lwo", own(scan, convert::WriteLwo));
        add("scan, trueSpace", ".cob", own(smallScan, convert::WriteCob));
        add("city, 3D Studio", ".3ds", studio(city, false));
        add("city, LightWave", ".lwo", own(city, convert::WriteLwo));
        add("CAD, 3D Studio", ".3ds", studio(cad, true));
        add("CAD, LightWave", ".lwo", own(cad, convert::WriteLwo));
    }
    pieces.clear();
    const documents::reader::Machine machine = documents::reader::ThisMachine();

    std::vector<std::function<benchstats::Sample()>> cases;
    std::vector<Bound> bounds;
    std::vector<std::vector<double>> space(files.size()), resident(files.size()),
        answer(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        bounds.push_back(documents::reader::BoundFor(files[i].size, files[i].contents, machine));
        cases.push_back([&, i] {
            const Read r = ReadWith(files[i], bounds[i]);
            if (r.sample.ok) {
                space[i].push_back(r.space);
                resident[i].push_back(r.resident);
                answer[i].push_back(r.answer);
            }
            return r.sample;
        });
    }
    const std::vector<benchstats::Runs> results = benchstats::Alternate(runs, cases);
    std::printf(
        "the reader on models made from the installed samples; %d runs; this machine: "
        "%llu MiB, %llu MiB available\n",
        benchstats::RunCount(runs), (unsigned long long)(machine.physical >> 20),
        (unsigned long long)(machine.available >> 20));
    benchstats::PrintLoad();
    bool ok = true;
    const double mib = 1.0 / (1 << 20);
    for (size_t i = 0; i < files.size(); ++i) {
        const File& f = files[i];
        const double size = double(f.size);
        const benchstats::Spread peak = benchstats::SpreadOf(space[i]);
        const uint64_t allowed = documents::reader::AnswerBytes(f.size, f.contents, bounds[i]);
        const double answered = benchstats::SpreadOf(answer[i]).max;
        // The converter refuses an answer past what it allows.
        ok = ok && results[i].Ok() && answered <= double(allowed);
        std::printf(
            "%-18s %7.1f MB, %5llu materials: %s s\n"
            "  address space %s MiB (%s per byte), resident %s MiB (%s per byte)\n"
            "  answer %s MiB of %llu MiB allowed; bound %llu MiB%s, %.0f%% of it taken\n",
            f.name.c_str(), size / 1e6, (unsigned long long)f.contents.materials,
            benchstats::WallCpu(results[i]).c_str(), benchstats::Text(peak, 0, mib).c_str(),
            benchstats::Text(peak, 1, 1 / size).c_str(),
            benchstats::Text(benchstats::SpreadOf(resident[i]), 0, mib).c_str(),
            benchstats::Text(benchstats::SpreadOf(resident[i]), 1, 1 / size).c_str(),
            benchstats::Text(benchstats::SpreadOf(answer[i]), 1, mib).c_str(),
            (unsigned long long)(allowed >> 20), (unsigned long long)(bounds[i].bytes >> 20),
            bounds[i].byMachine ? " (the machine's share)" : "",
            100 * peak.max / double(bounds[i].bytes));
    }
    fs::remove_all(folder);
    return ok ? 0 : 1;
}
