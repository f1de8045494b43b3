// File > Import of a Wavefront file of 100,000 triangles in ten groups, with
// texture coordinates and normals and line-feed line ends, into a new
// scene (offscreen, fresh settings); then `assimp info` on the same file;
// then Wavefront files of 2,000, 4,000 and 8,000 groups of one triangle
// each, every group an object of its own (the time per group should not
// grow), each beside `assimp info` and beside as many NFF objects, with
// the peak memory of a process per object of each; then a raw file of 40,000 triangles all at the
// same place; then two motion files whole into new scenes, each beside `assimp info`: 163 joints
// with one frame, and the packaged capture of 2,752 frames (31 joints), the rate question answered
// Yes; then generated captures of 31 joints over 688, 1,376 and 2,752 frames (the last 170,698 key
// rows); then DXF, LightWave and trueSpace files through the converter beside `assimp info`; then
// the 100,000-triangle model written by the converter as DXF, LightWave and trueSpace, each
// imported beside `assimp info` and beside the road through a temporary OBJ file, with the
// converter's part (the file read and the OBJ written) and the OBJ reader's part timed apart.
//
//   import_bench [RUNS] [motion|groups|converted|converter]  prints each run
//   in ms, then the median, fastest and slowest of each (at least 5 runs);
//   "motion" times the motion files alone, "groups" the 8,000 one-face
//   groups alone, "converted" the DXF, LightWave and trueSpace files of the
//   test models through the converter, each beside `assimp info`,
//   "converter" the 100,000-triangle model in those formats
//
// Like with like: beside each `assimp info` our import runs as a program too
// (this one, started with --once, imports the file into a new scene and
// ends), and the ratio ours / assimp is of the two processes; the imports in
// this process stand beside them for reference.
#include <bench/PrivateFolders.h>
#include "BenchImportHost.h"
#include "OneFaceFiles.h"

#include <bench/BenchScenes.h>
#include <bench/RunStats.h>
#include <com/testing/TempDir.h>
#include <dao/Dao.h>
#include <document/modDocumentCreation.h>
#include <documents/ModelConverter.h>
#include <documents/ModelFormats.h>
#include <documents/testing/ThroughObjFile.h>
#include <formats/frmImportBVH.h>
#include <formats/modImport.h>
#include <formats/modImportOBJ.h>
#include <scene/clsSceneDataBase.h>
#include <win/Files.h>
#include <win/Modal.h>
#include <win/Prompt.h>
#include <win/Settings.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr int kGroups = 10, kQuads = 5000;  // two triangles each

void WriteModel(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    for (int g = 0; g < kGroups; ++g) {
        out << "g part" << g << "\nvn 0 0 1\n";
        for (int i = 0; i <= kQuads; ++i)
            for (int row = 0; row < 2; ++row)
                out << "v " << i * 0.01 << ' ' << row << ' ' << g << "\nvt " << i / double(kQuads)
                    << ' ' << row << '\n';
        const int base = g * 2 * (kQuads + 1) + 1;
        for (int i = 0; i < kQuads; ++i) {
            const int a = base + 2 * i, b = a + 1, c = a + 2, d = a + 3;
            const int n = g + 1;
            out << "f " << a << '/' << a << '/' << n << ' ' << c << '/' << c << '/' << n << ' ' << d
                << '/' << d << '/' << n << "\nf " << a << '/' << a << '/' << n << ' ' << d << '/'
                << d << '/' << n << ' ' << b << '/' << b << '/' << n << '\n';
        }
    }
}

using benchfiles::WriteOneFaceGroups;
using benchfiles::WriteOneFaceObjects;

constexpr int kCoincidentTriangles = 40000;

void WriteCoincidentTriangles(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < kCoincidentTriangles; ++i) out << "0 0 0 1 0 0 0 1 0\n";
}

// A root and 54 chains of three joints (163 joints), one frame.
void WriteSkeleton(const std::string& path) {
    constexpr int kChains = 54, kLength = 3;
    std::ofstream out(path, std::ios::binary);
    out << "HIERARCHY\nROOT Hips\n{\n OFFSET 0 0 0\n CHANNELS 6 Xposition Yposition Zposition "
           "Zrotation Xrotation Yrotation\n";
    for (int c = 0; c < kChains; ++c) {
        for (int k = 0; k < kLength; ++k)
            out << "JOINT J" << c << '_' << k << "\n{\n OFFSET " << (k == 0 ? c % 9 - 4 : 0) << ' '
                << (k == 0 ? 1 : 2) << ' ' << (k == 0 ? c / 9 - 3 : 0)
                << "\n CHANNELS 3 Zrotation Xrotation Yrotation\n";
        out << "End Site\n{\n OFFSET 0 1 0\n}\n";
        for (int k = 0; k < kLength; ++k) out << "}\n";
    }
    out << "}\nMOTION\nFrames: 1\nFrame Time: 0.0333333\n0 90 0";
    for (int j = 0; j < 1 + kChains * kLength; ++j) out << " 5 10 15";
    out << "\n";
}

// A capture laid out as the packaged one: a root of six channels and five
// chains of six joints of three, 120 frames a second, every angle moving.
void WriteCapture(const std::string& path, int frames) {
    constexpr int kChains = 5, kLength = 6;
    std::ofstream out(path, std::ios::binary);
    out << "HIERARCHY\nROOT Hips\n{\n OFFSET 0 0 0\n CHANNELS 6 Xposition Yposition Zposition "
           "Zrotation Yrotation Xrotation\n";
    for (int c = 0; c < kChains; ++c) {
        for (int k = 0; k < kLength; ++k)
            out << "JOINT C" << c << '_' << k << "\n{\n OFFSET " << (k == 0 ? c - 2 : 0) << " 2 "
                << (k == 0 ? 1 : 0) << "\n CHANNELS 3 Zrotation Yrotation Xrotation\n";
        out << "End Site\n{\n OFFSET 0 1 0\n}\n";
        for (int k = 0; k < kLength; ++k) out << "}\n";
    }
    out << "}\nMOTION\nFrames: " << frames << "\nFrame Time: 0.00833333\n";
    char value[32];
    for (int f = 0; f < frames; ++f) {
        out << f * 0.05 << " 17.5 " << f * -0.02;
        for (int v = 0; v < 3 * (1 + kChains * kLength); ++v) {
            std::snprintf(value, sizeof value, " %.4f", 30 * std::sin(0.01 * f + v));
            out << value;
        }
        out << '\n';
    }
}

using benchimport::BenchHost;

using Scene = scene::clsSceneDataBase;

// One import of the file into a new scene, timed; prints what it added.
benchstats::Sample ImportOnce(com::testing::TempDir& dir, const std::string& file,
                              const std::string& what,
                              const std::function<std::string(dao::Database&, Scene&)>& added) {
    static int run = 0;
    const std::string doc = dir.file(what + std::to_string(++run) + ".ztr");
    modDocumentCreation::CreateDocumentDatabase(doc, 0);
    auto db = dao::DBEngine::OpenDatabase(doc);
    auto scene = benchscenes::LoadScene(db);
    BenchHost host(scene.Get());
    const benchstats::Sample s =
        benchstats::Measure([&] { formats::modImport::ImportFile(file, host); });
    std::printf("%s run: %.1f ms (%s)\n", what.c_str(), s.wall * 1000, added(*db, *scene).c_str());
    scene = nullptr;
    db->Close();
    return s;
}

void Print(const char* what, const benchstats::Runs& r) {
    std::printf("%-40s %s ms\n", what, benchstats::WallCpu(r, 1, 1000).c_str());
}

benchstats::Sample Run(const std::string& command) {
    return benchstats::Measure([&] { return std::system(command.c_str()) == 0; });
}

// This program importing the file as a program of its own: read (the reader
// alone) or import.
std::string Once(const char* kind, const std::string& file) {
    static const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    return "'" + self + "' --once " + kind + " '" + file + "' > /dev/null 2>&1";
}

// This program importing the file as a program of its own, printing the
// key rows it stored.
std::string OnceRows(const std::string& file) {
    static const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    return "'" + self + "' --once import '" + file + "' 2>/dev/null";
}

// The peak resident memory of a process of this program importing the file.
long PeakKiB(const std::string& file) {
    FILE* child = ::popen(OnceRows(file).c_str(), "r");
    if (!child) return 0;
    long rows = 0, peak = 0;
    if (std::fscanf(child, "%ld %ld", &rows, &peak) != 2) peak = 0;
    return ::pclose(child) == 0 ? peak : 0;
}

// Our import as a process beside assimp's, and the ratio of the two.
void Compare(const benchstats::Runs& ours, const benchstats::Runs& assimp) {
    Print("  our import as a process", ours);
    if (!assimp.Ok()) {
        std::printf("assimp info: not run\n");
        return;
    }
    Print("assimp info on the same file", assimp);
    if (ours.Ok())
        std::printf("%-40s wall %.2f  cpu %.2f\n", "  ours / assimp (both processes)",
                    ours.Wall().median / assimp.Wall().median,
                    ours.Cpu().median / assimp.Cpu().median);
}

std::string Meshes(dao::Database&, Scene& scene) {
    return std::to_string(scene.colMeshBuilders().Count()) + " meshes";
}

void ImportGroups(com::testing::TempDir& dir, int runs, int groups) {
    const std::string file = dir.file("groups" + std::to_string(groups) + ".obj");
    WriteOneFaceGroups(file, groups);
    const std::string command = "assimp info '" + file + "' > /dev/null 2>&1";
    const std::vector<benchstats::Runs> r = benchstats::Alternate(
        runs, {[&] { return ImportOnce(dir, file, "groups import", Meshes); },
               [&] { return Run(command); }, [&] { return Run(Once("import", file)); }});
    Print(("import of " + std::to_string(groups) + " one-face groups").c_str(), r[0]);
    Compare(r[2], r[1]);
    // What each object costs: the peak of a process importing them beyond
    // that of one importing a single one.
    const std::string one = dir.file("group1.obj"),
                      nff = dir.file("objects" + std::to_string(groups) + ".nff"),
                      nffOne = dir.file("object1.nff");
    WriteOneFaceGroups(one, 1);
    WriteOneFaceObjects(nff, groups);
    WriteOneFaceObjects(nffOne, 1);
    const benchstats::Runs n = benchstats::Alternate(
        runs, {[&] { return ImportOnce(dir, nff, "objects import", Meshes); }})[0];
    Print(("NFF import of " + std::to_string(groups) + " one-polygon objects").c_str(), n);
    for (const auto& [what, many, single] :
         {std::tuple{"OBJ", file, one}, std::tuple{"NFF", nff, nffOne}}) {
        const long peak = PeakKiB(many), base = PeakKiB(single);
        std::printf("%-40s %ld KiB peak, %.1f KiB per object\n",
                    ("  " + std::string(what) + " import as a process").c_str(), peak,
                    double(peak - base) / groups);
    }
}

// The Wavefront files beside assimp and the reader alone; `only` "groups"
// times the 8,000 one-face groups alone.
void ImportModels(com::testing::TempDir& dir, int runs, const std::string& only) {
    const std::string model = dir.file("model.obj");
    WriteModel(model);
    const std::string command = "assimp info '" + model + "' > /dev/null 2>&1";
    if (only == "groups") {
        ImportGroups(dir, runs, 8000);
        return;
    }
    const std::vector<benchstats::Runs> r = benchstats::Alternate(
        runs,
        {[&] { return benchstats::Measure([&] { formats::modImportOBJ::ReadFile(model, true); }); },
         [&] { return ImportOnce(dir, model, "import", Meshes); }, [&] { return Run(command); },
         [&] { return Run(Once("read", model)); }, [&] { return Run(Once("import", model)); }});
    Print("reading and checking the file alone", r[0]);
    Print(("import of " + std::to_string(kGroups * kQuads * 2) + " faces").c_str(), r[1]);
    Print("  reading alone as a process", r[3]);
    Compare(r[4], r[2]);

    for (int groups : {2000, 4000, 8000}) ImportGroups(dir, runs, groups);

    const std::string coincident = dir.file("coincident.raw");
    WriteCoincidentTriangles(coincident);
    benchstats::Runs same;
    for (int i = 0; i < runs; ++i)
        same.Add(ImportOnce(dir, coincident, "coincident import", Meshes));
    Print(
        ("raw import of " + std::to_string(kCoincidentTriangles) + " coincident triangles").c_str(),
        same);
}

// The model as each converter format, written by the converter; each file
// imported beside assimp and beside the road through a temporary OBJ file,
// and the two halves of that road alone.
void ImportConvertedModel(com::testing::TempDir& dir, int runs) {
    const std::string model = dir.file("model.obj");
    WriteModel(model);
    const struct {
        const char* extension;
        int32_t write, read;
    } formats[] = {{"dxf", documents::kConverterDxf, 0},
                   {"lwo", documents::kConverterLwo, 3},
                   {"cob", documents::kConverterCob, 7}};
    for (const auto& f : formats) {
        const std::string file = dir.file(std::string("model.") + f.extension);
        const std::string obj = dir.file(std::string("converted-") + f.extension + ".obj");
        {
            auto converter = documents::ModelFormats::MakeConverter();
            converter->Start();
            converter->Read(documents::kConverterObj, model, 1.0);
            converter->Write(f.write, file, 1.0);
            converter->Stop();
        }
        // The converter's half: the file read and written as the temporary OBJ.
        const auto convert = [&] {
            return benchstats::Measure([&] {
                auto converter = documents::ModelFormats::MakeConverter();
                converter->Start();
                const bool read = converter->Read(f.read, file, 1.0) == 0;
                if (read) converter->Write(documents::kConverterWriteObj, obj, 1.0);
                converter->Stop();
                return read && win::FileExists(obj);
            });
        };
        const std::string assimp = "assimp info '" + file + "' > /dev/null 2>&1";
        const std::vector<benchstats::Runs> r = benchstats::Alternate(
            runs,
            {[&] { return ImportOnce(dir, file, std::string(f.extension) + " import", Meshes); },
             [&] { return Run(assimp); }, [&] { return Run(Once("import", file)); }, convert,
             [&] {
                 return benchstats::Measure([&] { formats::modImportOBJ::ReadFile(obj, true); });
             },
             [&] {
                 documents::ModelFormats::SetConverterFactory(
                     [] { return std::make_unique<documents::testing::ThroughObjFile>(); });
                 const benchstats::Sample s = ImportOnce(
                     dir, file, std::string(f.extension) + " import through OBJ", Meshes);
                 documents::ModelFormats::SetConverterFactory({});
                 return s;
             }});
        Print((std::string(f.extension) + " import of " + std::to_string(kGroups * kQuads * 2) +
               " triangles")
                  .c_str(),
              r[0]);
        Print("  the same through a temporary OBJ file", r[5]);
        Print("  converter: file read, OBJ written", r[3]);
        Print("  OBJ reader on the converter's OBJ", r[4]);
        Compare(r[2], r[1]);
    }
}

// Files of other programs through the converter, each beside assimp
// reading the same file.
void ImportConverted(com::testing::TempDir& dir, int runs) {
    for (const char* name : {"DXF/wuson.dxf", "LWO/LWO2/hierarchy.lwo", "COB/molecule_ascii.cob",
                             "COB/molecule.cob"}) {
        const std::string file = std::string("/usr/share/assimp/models/") + name;
        if (!win::FileExists(file)) {
            std::printf("converted import of %s: not run (no file)\n", name);
            continue;
        }
        const std::string command = "assimp info '" + file + "' > /dev/null 2>&1";
        const std::vector<benchstats::Runs> r = benchstats::Alternate(
            runs,
            {[&] { return ImportOnce(dir, file, "converted import", Meshes); },
             [&] {
                 return benchstats::Measure([&] { return std::system(command.c_str()) == 0; });
             }});
        Print((std::string("converted import of ") + name).c_str(), r[0]);
        if (r[1].Ok())
            Print("assimp info on the same file", r[1]);
        else
            std::printf("assimp info: not run\n");
    }
}

// What an import in this process needs: fresh settings, the program's
// folder and no one to answer prompts; then OK in the motion options dialog.
void SetUpImports(com::testing::TempDir& dir) {
    benchfolders::UsePrivateFolders(dir, ZINTRA_BIN_DIR);
}

void AnswerMotionOptions() {
    win::SetModalRunner([](QDialog& d) {
        auto& dialog = dynamic_cast<formats::frmImportBVH&>(d);
        dialog.cmdOK->click();
        return dialog.result();
    });
}

int32_t KeyRowCount(dao::Database& db) {
    auto rs = db.OpenRecordset("SELECT COUNT(*) AS N FROM FrameAnimationKey");
    const int32_t n = rs->Collect("N").AsLong();
    rs->Close();
    return n;
}

// The program of its own: one import of the file into a new scene; prints
// the key rows it stored and its peak resident memory in KiB.
int ImportInThisProcess(const std::string& file) {
    com::testing::TempDir dir("import-bench-child");
    SetUpImports(dir);
    AnswerMotionOptions();
    const std::string doc = dir.file("scene.ztr");
    modDocumentCreation::CreateDocumentDatabase(doc, 0);
    auto db = dao::DBEngine::OpenDatabase(doc);
    auto scene = benchscenes::LoadScene(db);
    BenchHost host(scene.Get());
    formats::modImport::ImportFile(file, host);
    const int32_t rows = KeyRowCount(*db);
    scene = nullptr;
    db->Close();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%d %ld\n", rows, usage.ru_maxrss);
    return 0;
}

// Generated captures imported by a process of this program beside assimp's
// process on the same file: the cost per key row should not grow.
void ImportCaptures(com::testing::TempDir& dir, int runs) {
    for (int frames : {688, 1376, 2752}) {
        const std::string file = dir.file("capture" + std::to_string(frames) + ".bvh");
        WriteCapture(file, frames);
        const std::string ours = OnceRows(file);
        const std::string assimp = "assimp info '" + file + "' > /dev/null 2>&1";
        long long rows = 0;  // as the child counted them
        const std::vector<benchstats::Runs> r = benchstats::Alternate(
            runs, {[&] {
                       return benchstats::Measure([&] {
                           FILE* child = ::popen(ours.c_str(), "r");
                           if (!child) return false;
                           if (std::fscanf(child, "%lld", &rows) != 1) rows = 0;
                           return ::pclose(child) == 0 && rows > 0;
                       });
                   },
                   [&] {
                       return benchstats::Measure([&] { return std::system(assimp.c_str()) == 0; });
                   }});
        const std::string what = "motion import process, " + std::to_string(frames) + " frames";
        if (!r[0].Ok()) {
            std::printf("%s: failed\n", what.c_str());
            continue;
        }
        Print(what.c_str(), r[0]);
        std::printf("%-40s %.2f us wall per key row (%lld rows)\n", "",
                    r[0].Wall().median * 1e6 / double(std::max(rows, 1LL)), rows);
        if (r[1].Ok())
            Print("assimp info on the same file", r[1]);
        else
            std::printf("assimp info: not run\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // One import as a program of its own: --once read|import FILE
    const bool once = argc == 4 && std::string_view(argv[1]) == "--once";
    const int runs = once ? 1 : std::max(5, argc > 1 ? std::atoi(argv[1]) : 5);
    com::testing::TempDir dir("import-bench");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    SetUpImports(dir);
    // The motion files' rate question is answered Yes.
    AnswerMotionOptions();
    if (once) {
        if (std::string_view(argv[2]) == "read") {
            formats::modImportOBJ::ReadFile(argv[3], true);
            return 0;
        }
        return ImportInThisProcess(argv[3]);
    }
    std::printf("median [min .. max] of %d runs taking turns; load %.2f\n", runs,
                benchstats::LoadAverage());
    const std::string only = argc > 2 ? argv[2] : "";
    if (only == "converted") {
        ImportConverted(dir, runs);
        return 0;
    }
    if (only == "converter") {
        ImportConvertedModel(dir, runs);
        return 0;
    }
    if (only != "motion") ImportModels(dir, runs, only);
    if (only == "groups") return 0;
    if (only.empty()) ImportConverted(dir, runs);
    // Motion files whole, each beside assimp reading the same file: a
    // generated skeleton of 163 joints with one frame, and the packaged
    // capture of 2,752 frames (31 joints).
    const auto keyRows = [](dao::Database& db, Scene&) {
        return std::to_string(KeyRowCount(db)) + " key rows";
    };
    const std::string skeleton = dir.file("skeleton.bvh");
    WriteSkeleton(skeleton);
    std::vector<std::pair<std::string, std::string>> motions = {
        {skeleton, "motion import of 163 joints, 1 frame"}};
    const std::string capture = "/usr/share/assimp/models/BVH/01_01.bvh";
    if (win::FileExists(capture))
        motions.push_back({capture, "motion import of 2752 frames, 31 joints"});
    else
        std::printf("long motion import: not run (no %s)\n", capture.c_str());
    for (const auto& [file, what] : motions) {
        const std::string assimp = "assimp info '" + file + "' > /dev/null 2>&1";
        const std::vector<benchstats::Runs> m = benchstats::Alternate(
            runs, {[&] { return ImportOnce(dir, file, "motion import", keyRows); },
                   [&] { return Run(assimp); }, [&] { return Run(Once("import", file)); }});
        Print(what.c_str(), m[0]);
        Compare(m[2], m[1]);
    }
    ImportCaptures(dir, runs);
    if (only.empty()) ImportConvertedModel(dir, runs);
    std::printf("load at the end %.2f\n", benchstats::LoadAverage());
    return 0;
}
