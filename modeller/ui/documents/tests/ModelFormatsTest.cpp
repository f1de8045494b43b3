#include "EditingFixture.h"

#include "documents/ComponentDrop.h"
#include "documents/ModelConverter.h"
#include "documents/ModelFormats.h"

#include <meshedit/GeometryTrap.h>
#include <program/WriteFailure.h>
#include <scene/clsCamera.h>
#include <scene/clsSceneDataBase.h>
#include <util/AppSettings.h>
#include <util/modFile.h>
#include <win/Settings.h>

#include <assimp/material.h>
#include <assimp/scene.h>
#include <assimp/Importer.hpp>

#include <QImage>
#include <QLabel>
#include <QMenu>

#include <outfile/Output.h>
#include <outfile/testing/PipeOutputs.h>
#include <win/testing/ScriptedPrompt.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace documents::testing {
namespace {

using documents::ExportCall;
using documents::ModelFormats::RegisterExporter;
using documents::ModelFormats::RegisterImporter;

// A cube of 8 points and 6 quads: what a scene writer would write.
constexpr const char* kCubeObj =
    "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
    "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";

struct ConverterLog {
    std::vector<std::string> calls;
    bool writes = true;
};

// Records every call; writes a few bytes when asked to.
class StubConverter : public documents::ModelConverter {
public:
    explicit StubConverter(ConverterLog& log) : log_(log) {}
    int32_t Start() override { return Log("Start"), 0; }
    void WriteFlag(int32_t flag, int32_t value) override {
        Log("WriteFlag " + std::to_string(flag) + " " + std::to_string(value));
    }
    int32_t Read(int32_t code, const std::string& path, double scale) override {
        Log("Read " + std::to_string(code) + " " + win::ExtensionOf(path) + " " +
            std::to_string(scale) + (win::FileExists(path) ? " present" : " missing"));
        return 0;
    }
    void Write(int32_t code, const std::string& path, double) override {
        Log("Write " + std::to_string(code));
        if (log_.writes) std::ofstream(path) << "converted";
    }
    void Clear() override { Log("Clear"); }
    int32_t Stop() override { return Log("Stop"), 0; }

private:
    void Log(const std::string& s) { log_.calls.push_back(s); }
    ConverterLog& log_;
};

class FormatsTest : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        win::SetTempFolder(dir.file("temp"));
        win::MakeFolder(dir.file("temp"));
        // The File menu's Export and Import items, filled as the window fills them.
        fileMenu = std::make_unique<QMenu>("File");
        W().PlaceItem("File.Export", fileMenu->addMenu("Export")->menuAction());
        W().PlaceItem("File.Import", fileMenu->addMenu("Import")->menuAction());
        documents::ConnectFormatCommands(W());
    }
    void TearDown() override {
        for (const auto& item : documents::ExportItems()) RegisterExporter(item.word, {});
        for (const auto& item : documents::ImportItems()) RegisterImporter(item.type, {});
        documents::ModelFormats::SetConverterFactory({});
        EditingTest::TearDown();
        fileMenu.reset();
    }
    static std::string Get(const std::string& key, const std::string& def = "<missing>") {
        return win::GetSetting(util::kSettingsApp, util::kSectionApplication, key, def);
    }
    static void Put(const std::string& key, const std::string& value) {
        win::SaveSetting(util::kSettingsApp, util::kSectionApplication, key, value);
    }
    // A writer that records its calls and writes the cube OBJ to the path.
    void RegisterRecorder(const std::string& word) {
        RegisterExporter(word, [this](const ExportCall& call) {
            calls.push_back(call);
            std::ofstream(call.path) << kCubeObj;
        });
    }
    std::vector<win::testing::Prompt> Dialogs() const {
        std::vector<win::testing::Prompt> shown;
        for (const auto& p : prompts->Shown())
            if (p.kind == win::testing::PromptKind::SaveFile) shown.push_back(p);
        return shown;
    }
    std::vector<std::string> TempFiles() const { return win::ListFiles(dir.file("temp"), "~ZTR*"); }

    std::vector<ExportCall> calls;
    std::unique_ptr<QMenu> fileMenu;
};

TEST_F(FormatsTest, UnknownOrMissingFormatsOpenNoDialog) {
    OpenNew();
    RegisterRecorder("obj");  // the converter's input
    const std::pair<std::string, std::string> cases[] = {
        {"doc", documents::kUnknownExportFormat},
        {"x3d", documents::kUnknownExportFormat},
        {"raw", "Export to Raw (.raw) is not available."},
    };
    for (int i = 0; i < 7; ++i) prompts->AnswerMsgBox(win::vbOK);
    for (const auto& [word, message] : cases) {
        documents::ExportSceneToFormat(W(), word);
        EXPECT_EQ(Messages().back(), message) << word;
    }
    documents::ExportPOVRay(W());
    EXPECT_EQ(Messages().back(), "Export to POVRay (.pov) is not available.");
    documents::ImportItem(W(), "mnuFileImportMD2");
    EXPECT_EQ(Messages().back(), "Import from MD2 (.md2) is not available.");
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_TRUE(calls.empty());
}

TEST_F(FormatsTest, OwnWritersGetTheirPathsAndArguments) {
    OpenNew();
    for (const char* word : {"raw", "nff", "pov", "rib", "x"}) RegisterRecorder(word);
    program::ApplicationSettings().TwoSidedFaces = 1;
    prompts
        ->AnswerSave(dir.file("Scene.txt"))  // refused, asked again
        .AnswerMsgBox(win::vbOK)
        .AnswerSave(dir.file("Scene.RAW"))
        .AnswerSave(dir.file("Scene.POV"))
        .AnswerSave(dir.file("Scene.rib"))
        .AnswerSave(dir.file("Scene.x"));
    documents::ExportSceneToFormat(W(), "raw");
    documents::ExportPOVRay(W());
    documents::ExportRenderMan(W());
    documents::ExportDirectX(W());  // a scene without bones: no question

    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(Messages()[1], "File Type not Correct.");
    // The extension as the user typed it: on Linux it is part of the name.
    EXPECT_EQ(calls[0].path, dir.file("Scene.RAW"));
    EXPECT_EQ(calls[0].flags, std::vector<bool>{false});
    EXPECT_EQ(calls[1].path, dir.file("Scene.POV"));
    EXPECT_FLOAT_EQ(calls[1].aspect, 4.0f / 3.0f);
    EXPECT_TRUE(calls[1].camera);
    EXPECT_EQ(calls[2].path, dir.file("Scene.rib"));
    EXPECT_EQ(calls[2].sides, 2);
    EXPECT_EQ(calls[3].path, dir.file("Scene.x"));
    EXPECT_EQ(calls[3].flags, (std::vector<bool>{true, false, false, false}));
    const auto dialogs = Dialogs();
    ASSERT_EQ(dialogs.size(), 5u);
    EXPECT_EQ(dialogs[0].file.filter, "Raw (*.raw)|*.raw");
    EXPECT_EQ(dialogs[0].file.defaultExt, "raw");
    EXPECT_EQ(dialogs[0].file.flags, 2054);
    EXPECT_EQ(dialogs[2].file.filter, "POVRay 3.5 (*.pov)|*.pov");
    EXPECT_EQ(dialogs[4].file.filter, "DirectX  (*.X)|*.X");
    // Every path takes its whole progress and leaves the meshes in display mode.
    const std::vector<int32_t> ended(counter.ended.end() - 4, counter.ended.end());
    EXPECT_EQ(ended, (std::vector<int32_t>{4, 1, 1, 1}));
    EXPECT_EQ(modFile::GetFavouriteObjectFolder() + "/", dir.file(""));
}

// Every export command, its writer or the converter unable to make the
// file: a box names the file and the reason, and the program and the scene
// go on. A name as long as the system allows is written.
TEST_F(FormatsTest, AnExportThatCannotWriteSaysWhyAndTheSceneGoesOn) {
    OpenNew();
    // What the program's writers do: the file made beside its target.
    for (const char* word : {"raw", "pov", "rib", "x"})
        RegisterExporter(word, [](const ExportCall& call) {
            outfile::Output out(call.path);
            if (!(out.IsOpen() && out.Write(kCubeObj) && out.Commit()))
                com::Raise(75, "writer", program::CouldNotWrite(call.path, out.Reason()));
        });
    RegisterRecorder("obj");  // the converter's input
    ConverterLog log;
    documents::ModelFormats::SetConverterFactory(
        [&log] { return std::make_unique<StubConverter>(log); });
    struct Command {
        const char* extension;
        std::function<void()> run;
    };
    const Command commands[] = {
        {"raw", [&] { documents::ExportSceneToFormat(W(), "raw"); }},
        {"x", [&] { documents::ExportDirectX(W()); }},
        {"pov", [&] { documents::ExportPOVRay(W()); }},
        {"rib", [&] { documents::ExportRenderMan(W()); }},
        {"3ds", [&] { documents::ExportSceneToFormat(W(), "3ds"); }},
    };
    std::ofstream(dir.file("plain")) << "a file, not a folder";
    struct Place {
        std::string folder, reason;
    };
    const Place places[] = {
        {dir.file("missing"), "No such file or directory"},
        {dir.file("plain"), "Not a directory"},
    };
    const std::string scene = W().Documents().FileName();
    const QString title = W().windowTitle();
    for (const Command& command : commands) {
        for (const Place& place : places) {
            SCOPED_TRACE(std::string(command.extension) + " in " + place.folder);
            const std::string target = place.folder + "/scene." + command.extension;
            prompts->AnswerSave(target).AnswerMsgBox(win::vbOK);
            EXPECT_NO_THROW(command.run());
            const std::string said = Messages().back();
            EXPECT_EQ(
                said.rfind("Export failed. The file " + target + " could not be written: ", 0), 0u)
                << said;
            EXPECT_NE(said.find(place.reason), std::string::npos) << said;
            EXPECT_EQ(W().Documents().FileName(), scene);
            EXPECT_EQ(W().windowTitle(), title);
            ASSERT_TRUE(W().Scene());
        }
        const std::string longest = dir.file(
            std::string(255 - std::strlen(command.extension) - 1, 'n') + "." + command.extension);
        prompts->AnswerSave(longest);
        const size_t before = Messages().size();
        command.run();
        EXPECT_EQ(Messages().size(), before + 1) << Messages().back();  // the dialog alone
        EXPECT_TRUE(win::FileExists(longest)) << command.extension;
    }
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_TRUE(prompts->Unexpected().empty());
}

TEST_F(FormatsTest, DirectXAsksAboutBones) {
    OpenNew();
    RegisterRecorder("x");
    QLabel bone;
    bone.setProperty("Tag", "1051|1|0|0|1|");
    documents::AddDroppedComponent(W(), &bone, nullptr, nullptr, 0, 0, 0);
    ASSERT_EQ(W().Scene()->colSkeletal().Count(), 1);
    // Cancel writes nothing; Yes and No choose the skin data.
    prompts->AnswerSave(dir.file("a.x")).AnswerMsgBox(win::vbCancel);
    prompts->AnswerSave(dir.file("b.X")).AnswerMsgBox(win::vbYes);
    prompts->AnswerSave(dir.file("c.x")).AnswerMsgBox(win::vbNo);
    for (int i = 0; i < 3; ++i) documents::ExportDirectX(W());
    EXPECT_EQ(Messages()[1], documents::kBonesQuestion);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].path, dir.file("b.X"));
    EXPECT_EQ(calls[0].flags, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(calls[1].flags, (std::vector<bool>{true, false, false, false}));
}

TEST_F(FormatsTest, CancelAndModellingModeWriteNothing) {
    OpenNew();
    for (const char* word : {"raw", "w3d"}) RegisterRecorder(word);
    Put("FavouriteObjectFolder", "/keep/me");
    prompts->AnswerSave("");
    documents::ExportSceneToFormat(W(), "raw");
    EXPECT_EQ(Get("FavouriteObjectFolder"), "/keep/me");

    W().lngMode = 1;
    prompts->AnswerMsgBox(win::vbOK);
    documents::ExportShockwave(W());
    EXPECT_EQ(Messages().back(), documents::kShockwaveModelling);
    EXPECT_EQ(Dialogs().size(), 1u);  // only the cancelled one
    W().lngMode = 0;
    prompts->AnswerSave(dir.file("Movie.w3d"));
    documents::ExportShockwave(W());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].flags, (std::vector<bool>{false, false, true, false}));
}

TEST_F(FormatsTest, ConverterCallsInOrderAndCleansUp) {
    OpenNew();
    RegisterRecorder("obj");
    ConverterLog log;
    documents::ModelFormats::SetConverterFactory(
        [&log] { return std::make_unique<StubConverter>(log); });
    prompts->AnswerSave(dir.file("scene.3ds"));
    documents::ExportSceneToFormat(W(), "3ds");
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Start", "WriteFlag 77 0", "WriteFlag 87 0",
                                                   "Read 8 obj 1.000000 present", "Write 8",
                                                   "Clear", "Stop"}));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].flags, (std::vector<bool>{true, true}));
    EXPECT_EQ(Bytes(dir.file("scene.3ds")), "converted");
    EXPECT_FALSE(std::filesystem::exists(dir.file("scene.3DS")));
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_EQ(counter.ended.back(), 4);

    // A converter that writes nothing: an error, and the earlier file stays.
    log.writes = false;
    prompts->AnswerSave(dir.file("scene.3ds")).AnswerMsgBox(win::vbOK);
    documents::ExportSceneToFormat(W(), "3ds");
    EXPECT_EQ(Messages().back(), "Export failed. The file " + dir.file("scene.3ds") +
                                     " could not be written: the converter wrote nothing");
    EXPECT_EQ(Bytes(dir.file("scene.3ds")), "converted");
    EXPECT_FALSE(std::filesystem::exists(dir.file("scene.3DS")));
    EXPECT_EQ(win::ListFiles(dir.file(""), "*scene*").size(), 1u);
    EXPECT_TRUE(TempFiles().empty());

    // The temporary OBJ that cannot be written: the temporary files go all
    // the same, and the words name the user's file, never the temporary one,
    // with a full temp folder as the cause. An error of another kind reaches
    // the caller's trap.
    const std::string other = dir.file("other.3ds"), temp = dir.file("temp");
    const std::string lead = "Export failed. The file " + other + " could not be written: ";
    const struct {
        int32_t number;
        std::string cause;  // the writer's own words follow its file
        std::string said;   // "": thrown on
    } failures[] = {
        {61, std::strerror(ENOSPC),
         lead + "the folder for temporary files, " + temp +
             ", where the export is put together first, is full"},
        {75, std::strerror(ENOSPC),
         lead + "the folder for temporary files, " + temp +
             ", where the export is put together first, is full"},
        {57, std::strerror(EIO),
         lead + "the export's temporary copy in " + temp +
             " could not be written: " + std::strerror(EIO)},
        {5, "Invalid procedure call", ""},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.number);
        RegisterExporter("obj", [&f](const ExportCall& call) {
            std::ofstream(call.path) << "half";
            com::Raise(f.number, "modExportOBJ", program::CouldNotWrite(call.path, f.cause));
        });
        prompts->AnswerSave(other);
        if (!f.said.empty()) {
            prompts->AnswerMsgBox(win::vbOK);
            documents::ExportSceneToFormat(W(), "3ds");
            EXPECT_EQ(Messages().back(), f.said);
        } else {
            EXPECT_THROW(documents::ExportSceneToFormat(W(), "3ds"), com::Error);
        }
        EXPECT_TRUE(TempFiles().empty());
        EXPECT_FALSE(win::FileExists(other));
    }
    // No temp folder to put it together in.
    win::SetTempFolder(dir.file("gone"));
    prompts->AnswerSave(other).AnswerMsgBox(win::vbOK);
    documents::ExportSceneToFormat(W(), "3ds");
    EXPECT_EQ(Messages().back(), lead + "the export's temporary copy in " + dir.file("gone") +
                                     " could not be written: " + std::strerror(ENOENT));
    EXPECT_FALSE(win::FileExists(other));
    win::SetTempFolder(temp);
}

TEST_F(FormatsTest, ConvertedCubeReadsBackAsTwelveTriangles) {
    OpenNew();
    RegisterRecorder("obj");
    prompts->AnswerSave(dir.file("cube.3ds"));
    documents::ExportSceneToFormat(W(), "3ds");
    ASSERT_TRUE(win::FileExists(dir.file("cube.3ds")));
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(dir.file("cube.3ds"), 0);
    ASSERT_TRUE(scene) << importer.GetErrorString();
    unsigned triangles = 0;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
        for (unsigned f = 0; f < scene->mMeshes[m]->mNumFaces; ++f)
            triangles += scene->mMeshes[m]->mFaces[f].mNumIndices == 3;
    EXPECT_EQ(triangles, 12u);
    EXPECT_TRUE(TempFiles().empty());
}

// A scene exported twice through the converter (each export through a
// temporary file of its own) gives the same bytes, naming no such file.
TEST_F(FormatsTest, TwoExportsOfOneSceneAreTheSameBytes) {
    OpenNew();
    RegisterRecorder("obj");
    std::string bytes[2];
    for (int i = 0; i < 2; ++i) {
        const std::string target = dir.file("export" + std::to_string(i) + ".3ds");
        prompts->AnswerSave(target);
        documents::ExportSceneToFormat(W(), "3ds");
        std::ifstream in(target, std::ios::binary);
        bytes[i].assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_FALSE(bytes[0].empty());
    EXPECT_TRUE(bytes[0] == bytes[1]) << "the two exports differ";
    EXPECT_EQ(bytes[0].find("ZTR"), std::string::npos);
    EXPECT_EQ(bytes[0].find(".obj"), std::string::npos);
}

// The OBJ file through the converter as 3D Studio, read back by the library;
// null when either refuses it.
const aiScene* ThroughStudio(documents::ModelConverter& converter, const std::string& obj,
                             const std::string& studio, Assimp::Importer& importer) {
    if (converter.Read(documents::kConverterObj, obj, 1) != 0) return nullptr;
    converter.Write(documents::kConverter3ds, studio, 1);
    converter.Clear();
    return importer.ReadFile(studio, 0);
}

// The point counts of a 3D Studio file's meshes, as its point lists give
// them (the library's reader repeats a point for each face it has).
std::vector<unsigned> StudioPointCounts(const std::string& bytes) {
    std::vector<unsigned> counts;
    const auto u2 = [&](size_t at) {
        return unsigned(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
    };
    const std::function<void(size_t, size_t)> walk = [&](size_t at, size_t end) {
        while (at + 6 <= end && end <= bytes.size()) {
            const unsigned id = u2(at);
            const size_t length = u2(at + 2) | size_t(u2(at + 4)) << 16;
            if (length < 6) return;
            if (id == 0x4110) counts.push_back(u2(at + 6));
            if (id == 0x4D4D || id == 0x3D3D || id == 0x4100) walk(at + 6, at + length);
            if (id == 0x4000) walk(bytes.find('\0', at + 6) + 1, at + length);
            at += length;
        }
    };
    walk(0, bytes.size());
    return counts;
}

// Faces of many corners go out to 3D Studio whole: every triangle of each
// face is in the file, covering the face's own area (a star's notches kept),
// in meshes of at most 65,535 points.
TEST_F(FormatsTest, ThreeDStudioKeepsEveryTriangleOfALargeFace) {
    struct Case {
        const char* name;
        int corners;
        bool star;  // every other corner pulled in to half the radius
    } cases[] = {
        {"star", 24, true}, {"circle", 40000, false}, {"circle past a mesh", 70000, false}};
    const auto converter = documents::MakeModelConverter();
    ASSERT_EQ(converter->Start(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string obj = dir.file("face.obj"), studio = dir.file("face.3ds");
        std::vector<aiVector3D> corners;
        for (int i = 0; i < c.corners; ++i) {
            const double a = 6.283185307179586 * i / c.corners;
            const double r = c.star && i % 2 ? 0.5 : 1.0;
            corners.emplace_back(float(r * std::cos(a)), float(r * std::sin(a)), 0.f);
        }
        double area = 0;  // the shoelace sum over the outline
        {
            std::ofstream out(obj);
            for (const aiVector3D& p : corners) out << "v " << p.x << ' ' << p.y << " 0\n";
            out << 'f';
            for (int i = 1; i <= c.corners; ++i) out << ' ' << i;
            out << '\n';
        }
        for (size_t i = 0; i < corners.size(); ++i) {
            const aiVector3D &p = corners[i], &q = corners[(i + 1) % corners.size()];
            area += (double(p.x) * q.y - double(q.x) * p.y) / 2;
        }
        Assimp::Importer importer;
        const aiScene* scene = ThroughStudio(*converter, obj, studio, importer);
        ASSERT_TRUE(scene) << importer.GetErrorString();
        unsigned triangles = 0;
        double covered = 0;
        for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
            const aiMesh& mesh = *scene->mMeshes[m];
            for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
                const aiFace& face = mesh.mFaces[f];
                ASSERT_EQ(face.mNumIndices, 3u);
                ++triangles;
                // The file stands z-up: the face lies in its x-z plane.
                const aiVector3D a = mesh.mVertices[face.mIndices[0]],
                                 b = mesh.mVertices[face.mIndices[1]],
                                 d = mesh.mVertices[face.mIndices[2]];
                covered += ((b - a) ^ (d - a)).Length() / 2;
            }
        }
        EXPECT_EQ(triangles, unsigned(c.corners - 2));
        EXPECT_NEAR(covered, std::fabs(area), 1e-4 * std::fabs(area));
        const std::vector<unsigned> points = StudioPointCounts(Bytes(studio));
        EXPECT_FALSE(points.empty());
        for (const unsigned n : points) EXPECT_LE(n, 65535u);
    }
    converter->Stop();
}

// A face whose corners repeat goes out to 3D Studio without the triangles
// that have no area, and a face of no area not at all: every triangle read
// back spans some, and together they cover the faces.
TEST_F(FormatsTest, ThreeDStudioLeavesOutTrianglesWithoutArea) {
    // The corners of a circle of n, each `times` over, as a face line.
    const auto circle = [](int n, int times, std::ostream& out) {
        for (int i = 0; i < n; ++i) {
            const double a = 6.283185307179586 * i / n;
            out << "v " << std::cos(a) << ' ' << std::sin(a) << " 0\n";
        }
        out << 'f';
        for (int i = 1; i <= n; ++i)
            for (int k = 0; k < times; ++k) out << ' ' << i;
        out << '\n';
    };
    const struct {
        const char* name;
        int corners, times;
        bool line;  // a face of three corners on one line beside it
    } cases[] = {
        {"a square of each corner thrice", 4, 3, false},
        {"10,000 corners, each point twice", 5000, 2, false},
        {"a line beside a triangle", 3, 1, true},
    };
    const auto converter = documents::MakeModelConverter();
    ASSERT_EQ(converter->Start(), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string obj = dir.file("repeat.obj"), studio = dir.file("repeat.3ds");
        {
            std::ofstream out(obj);
            circle(c.corners, c.times, out);
            if (c.line) out << "v 0 0 1\nv 1 0 1\nv 2 0 1\nf 4 5 6\n";
        }
        // The circle's area: n / 2 sin(2 pi / n).
        const double area = c.corners / 2.0 * std::sin(6.283185307179586 / c.corners);
        Assimp::Importer importer;
        const aiScene* scene = ThroughStudio(*converter, obj, studio, importer);
        ASSERT_TRUE(scene) << importer.GetErrorString();
        unsigned triangles = 0, flat = 0;
        double covered = 0;
        for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
            const aiMesh& mesh = *scene->mMeshes[m];
            for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
                const aiFace& face = mesh.mFaces[f];
                ASSERT_EQ(face.mNumIndices, 3u);
                const aiVector3D a = mesh.mVertices[face.mIndices[0]],
                                 b = mesh.mVertices[face.mIndices[1]],
                                 d = mesh.mVertices[face.mIndices[2]];
                const double spans = ((b - a) ^ (d - a)).Length() / 2;
                ++triangles;
                flat += spans == 0;
                covered += spans;
            }
        }
        EXPECT_EQ(triangles, unsigned(c.corners - 2));
        EXPECT_EQ(flat, 0u);
        EXPECT_NEAR(covered, area, 1e-4 * area);
    }
    converter->Stop();
}

// The box of every point of a scene the library read, each node's transform
// after its parents'.
void AddBox(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent, aiVector3D& lo,
            aiVector3D& hi) {
    const aiMatrix4x4 transform = parent * node.mTransformation;
    for (unsigned m = 0; m < node.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[node.mMeshes[m]];
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const aiVector3D p = transform * mesh.mVertices[v];
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
    }
    for (unsigned c = 0; c < node.mNumChildren; ++c)
        AddBox(scene, *node.mChildren[c], transform, lo, hi);
}

// 3D Studio files stand z-up: a y-up model goes out standing and comes back
// where it was, its objects named after the file's.
TEST_F(FormatsTest, ThreeDStudioRoundTripLeavesTheModelWhereItWas) {
    const std::string obj = dir.file("mast.obj"), studio = dir.file("mast.3ds"),
                      back = dir.file("back.obj");
    std::ofstream(obj) << "g Mast\nv 0 0 0\nv 1 0 0\nv 1 4 0\nv 0 4 2\nf 1 2 3\nf 1 3 4\n"
                          "g Boom\nv 0 3 0\nv 1 3 0\nv 0 3 -3\nf 5 6 7\n";
    const auto converter = documents::MakeModelConverter();
    ASSERT_EQ(converter->Start(), 0);
    // The library, as other programs, reads the file's z-up axes as y-up.
    Assimp::Importer importer;
    const aiScene* scene = ThroughStudio(*converter, obj, studio, importer);
    ASSERT_TRUE(scene) << importer.GetErrorString();
    aiVector3D lo(1e30f), hi(-1e30f);
    AddBox(*scene, *scene->mRootNode, aiMatrix4x4(), lo, hi);
    EXPECT_NEAR(lo.y, 0, 1e-4);
    EXPECT_NEAR(hi.y, 4, 1e-4);
    EXPECT_NEAR(lo.z, -3, 1e-4);
    EXPECT_NEAR(hi.z, 2, 1e-4);

    ASSERT_EQ(converter->Read(documents::kConverterRead3ds, studio, 1), 0);
    converter->Write(documents::kConverterWriteObj, back, 1);
    converter->Stop();
    const std::string text = Bytes(back);
    // (The library's writer names each object after its node and mesh.)
    EXPECT_NE(text.find("\ng Mast"), std::string::npos) << text;
    EXPECT_NE(text.find("\ng Boom"), std::string::npos) << text;
    const aiScene* again = importer.ReadFile(back, 0);
    ASSERT_TRUE(again) << importer.GetErrorString();
    aiVector3D lo2(1e30f), hi2(-1e30f);
    AddBox(*again, *again->mRootNode, aiMatrix4x4(), lo2, hi2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(lo2[i], (std::array{0.f, 0.f, -3.f})[i], 1e-4) << i;
        EXPECT_NEAR(hi2[i], (std::array{1.f, 4.f, 2.f})[i], 1e-4) << i;
    }
}

// The converter's own formats out and back in through the import road: a
// closed, outward tetrahedron comes back where it was and still outward,
// whichever way up the format stands.
TEST_F(FormatsTest, ConverterFormatsRoundTripUprightAndOutward) {
    const std::string obj = dir.file("tetra.obj");
    std::ofstream(obj) << "v 0 0 0\nv 2 0 0\nv 0 3 0\nv 0 0 1\n"
                          "f 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n";
    const struct {
        const char* extension;
        int32_t write, read;
    } formats[] = {{"cob", documents::kConverterCob, 7},
                   {"dxf", documents::kConverterDxf, 0},
                   {"lwo", documents::kConverterLwo, 3}};
    const auto converter = documents::MakeModelConverter();
    ASSERT_EQ(converter->Start(), 0);
    for (const auto& f : formats) {
        SCOPED_TRACE(f.extension);
        const std::string file = dir.file(std::string("tetra.") + f.extension),
                          back = dir.file(std::string("back-") + f.extension + ".obj");
        ASSERT_EQ(converter->Read(documents::kConverterObj, obj, 1), 0);
        converter->Write(f.write, file, 1);
        converter->Clear();
        ASSERT_EQ(converter->Read(f.read, file, 1), 0);
        converter->Write(documents::kConverterWriteObj, back, 1);
        converter->Clear();
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(back, 0);
        ASSERT_TRUE(scene) << importer.GetErrorString();
        aiVector3D lo(1e30f), hi(-1e30f);
        AddBox(*scene, *scene->mRootNode, aiMatrix4x4(), lo, hi);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(lo[i], 0, 1e-4) << i;
            EXPECT_NEAR(hi[i], (std::array{2.f, 3.f, 1.f})[i], 1e-4) << i;
        }
        double volume = 0;
        unsigned faces = 0;
        for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
            faces += scene->mMeshes[m]->mNumFaces;
            const aiMesh& mesh = *scene->mMeshes[m];
            for (unsigned k = 0; k < mesh.mNumFaces; ++k) {
                const aiFace& face = mesh.mFaces[k];
                for (unsigned t = 1; t + 1 < face.mNumIndices; ++t) {
                    const aiVector3D a = mesh.mVertices[face.mIndices[0]],
                                     b = mesh.mVertices[face.mIndices[t]],
                                     c = mesh.mVertices[face.mIndices[t + 1]];
                    volume += a * (b ^ c) / 6;
                }
            }
        }
        EXPECT_NEAR(volume, 1, 1e-4);
        EXPECT_EQ(faces, 4u);
    }
    converter->Stop();
}

// A textured model written as 3D Studio into an empty folder: the library
// reads its faces, box and textured faces, every picture the file names is a
// file of exactly that name beside it, and it reads back textured.
TEST_F(FormatsTest, ThreeDStudioExportLeavesItsPicturesBeside) {
    const std::string source = dir.file("source"), out = dir.file("out");
    win::MakeFolder(source);
    win::MakeFolder(out);
    std::ofstream(source + "/box.mtl") << "newmtl Skin\nKd 1 1 1\nmap_Kd Rift.png\n";
    std::ofstream(source + "/box.obj")
        << "mtllib box.mtl\nv 0 0 0\nv 1 0 0\nv 1 2 0\nv 0 2 3\n"
           "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl Skin\nf 1/1 2/2 3/3\nf 1/1 3/3 4/4\n";
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(source + "/Rift.png")));
    const auto converter = documents::MakeModelConverter();
    ASSERT_EQ(converter->Start(), 0);
    ASSERT_EQ(converter->Read(documents::kConverterObj, source + "/box.obj", 1), 0);
    converter->Write(documents::kConverter3ds, out + "/box.3ds", 1);
    converter->Clear();

    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(out + "/box.3ds", 0);
    ASSERT_TRUE(scene) << importer.GetErrorString();
    unsigned faces = 0, textured = 0;
    std::set<std::string> names;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh& mesh = *scene->mMeshes[m];
        faces += mesh.mNumFaces;
        aiString texture;
        if (scene->mMaterials[mesh.mMaterialIndex]->GetTexture(aiTextureType_DIFFUSE, 0,
                                                               &texture) == AI_SUCCESS) {
            textured += mesh.mNumFaces;
            names.insert(texture.C_Str());
        }
    }
    EXPECT_EQ(faces, 2u);
    EXPECT_EQ(textured, 2u);
    EXPECT_EQ(names.size(), 1u);
    for (const std::string& name : names)
        EXPECT_EQ(win::ListFiles(out, name), std::vector<std::string>{name});
    aiVector3D lo(1e30f), hi(-1e30f);
    AddBox(*scene, *scene->mRootNode, aiMatrix4x4(), lo, hi);
    std::array<float, 3> size{hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
    std::sort(size.begin(), size.end());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(size[size_t(i)], float(i + 1), 1e-4) << i;

    // Read back as File > Import reads a 3D Studio file: a textured OBJ.
    ASSERT_EQ(converter->Read(documents::kConverterRead3ds, out + "/box.3ds", 1), 0);
    converter->Write(documents::kConverterWriteObj, dir.file("back.obj"), 1);
    converter->Stop();
    const std::string back = Bytes(dir.file("back.obj"));
    size_t faceLines = 0;
    for (size_t at = back.find("\nf "); at != std::string::npos; at = back.find("\nf ", at + 1))
        ++faceLines;
    EXPECT_EQ(faceLines, 2u) << back;
    EXPECT_LT(back.find("usemtl"), back.find("\nf ")) << back;
    EXPECT_NE(Bytes(dir.file("back.mtl")).find("map_Kd"), std::string::npos);
}

// Two scenes whose pictures share a name, exported one after the other into
// two folders: each folder gets its own scene's picture, and the temp folder
// is left as it was. The OBJ writer here takes its picture along as the
// program's does, keeping a file of that name already there.
TEST_F(FormatsTest, ConvertedExportsTakeTheirOwnPictureOfAName) {
    OpenNew();
    std::string picture;
    RegisterExporter("obj", [&picture](const ExportCall& call) {
        const std::string folder = win::FolderOf(call.path);
        std::ofstream(win::JoinPath(folder, win::BaseNameOf(call.path) + ".mtl"))
            << "newmtl Skin\r\nKd 1 1 1\r\nmap_Kd tex.png\r\n";
        std::ofstream(call.path) << "mtllib " << win::BaseNameOf(call.path) << ".mtl\r\n"
                                 << "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nvt 0 0\r\nvt 1 0\r\n"
                                    "vt 0 1\r\nusemtl Skin\r\nf 1/1 2/2 3/3\r\n";
        if (!win::FileExists(win::JoinPath(folder, "tex.png")))
            std::ofstream(win::JoinPath(folder, "tex.png")) << picture;
    });
    for (const char* model : {"a", "b"}) {
        SCOPED_TRACE(model);
        picture = std::string("picture of ") + model;
        win::MakeFolder(dir.file(model));
        prompts->AnswerSave(dir.file(std::string(model) + "/m.wrl"));
        documents::ExportSceneToFormat(W(), "wrl");
        ASSERT_TRUE(win::FileExists(dir.file(std::string(model) + "/m.wrl")));
        EXPECT_EQ(Bytes(dir.file(std::string(model) + "/tex.png")), picture);
        EXPECT_TRUE(std::filesystem::is_empty(dir.file("temp")));
    }
}

// A converted export onto a FIFO read whole: the reader gets the model, and
// the pictures the converter takes along stay in the export's own folder,
// none beside the pipe or where its bytes were staged.
TEST_F(FormatsTest, AConvertedExportToAPipePutsNothingBesideIt) {
    OpenNew();
    RegisterExporter("obj", [](const ExportCall& call) {
        const std::string folder = win::FolderOf(call.path);
        std::ofstream(win::JoinPath(folder, win::BaseNameOf(call.path) + ".mtl"))
            << "newmtl Skin\r\nKd 1 1 1\r\nmap_Kd tex.png\r\n";
        std::ofstream(call.path) << "mtllib " << win::BaseNameOf(call.path) << ".mtl\r\n"
                                 << "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nvt 0 0\r\nvt 1 0\r\n"
                                    "vt 0 1\r\nusemtl Skin\r\nf 1/1 2/2 3/3\r\n";
        std::ofstream(win::JoinPath(folder, "tex.png")) << "the picture";
    });
    win::MakeFolder(dir.file("pipes"));
    // Where the routine stages what a pipe gets.
    win::MakeFolder(dir.file("staging"));
    const char* before = std::getenv("TMPDIR");
    const std::string kept = before ? before : "";
    setenv("TMPDIR", dir.file("staging").c_str(), 1);
    const auto run = outfile::testing::WriteToReadFifo(
        dir.file("pipes/m.wrl"), [&](const std::string& name, std::string&) {
            prompts->AnswerSave(name);
            documents::ExportSceneToFormat(W(), "wrl");
            return true;
        });
    EXPECT_EQ(run.bytes.rfind("#VRML", 0), 0u) << run.bytes.substr(0, 40);
    EXPECT_NE(run.bytes.find("tex.png"), std::string::npos);
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("pipes")))
        EXPECT_TRUE(entry.is_fifo()) << entry.path();
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("temp")));
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("staging")));
    if (before)
        setenv("TMPDIR", kept.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

// A converter that leaves the pictures to the export: each picture the OBJ's
// material file names (its lines ending in CR LF, as the program's OBJ
// writer ends them) is copied from where the scene found it.
TEST_F(FormatsTest, ConvertedExportCopiesTheScenesPicturesItself) {
    OpenNew();
    ConverterLog log;
    documents::ModelFormats::SetConverterFactory(
        [&log] { return std::make_unique<StubConverter>(log); });
    RegisterExporter("obj", [](const ExportCall& call) {
        std::ofstream(win::JoinPath(win::FolderOf(call.path), win::BaseNameOf(call.path) + ".mtl"))
            << "newmtl Skin\r\nmap_Kd skin.png\r\n";
        std::ofstream(call.path) << kCubeObj;
    });
    win::MakeFolder(dir.file("pics"));
    std::ofstream(dir.file("pics/skin.png")) << "the scene's skin";
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    auto texture = meshedit::SharedSceneGraph().CreateTextureFromSurface(image);
    W().Scene()->colTextures().Add(texture, dir.file("pics/skin.png"), "", 0, "", "", "1");
    win::MakeFolder(dir.file("out"));
    prompts->AnswerSave(dir.file("out/m.wrl"));
    documents::ExportSceneToFormat(W(), "wrl");
    EXPECT_EQ(Bytes(dir.file("out/m.wrl")), "converted");
    EXPECT_EQ(Bytes(dir.file("out/skin.png")), "the scene's skin");
}

// Every converter item of the Export menu writes its format, named as chosen.
TEST_F(FormatsTest, ConverterItemsWriteTheirFormats) {
    OpenNew();
    RegisterRecorder("obj");
    const std::pair<std::string, std::string> cases[] = {
        {"dxf", "0\nSECTION\n"}, {"lwo", std::string("FORM", 4)},  {"cob", "Caligari V00.01ALH"},
        {"rwx", "ModelBegin\n"}, {"asc", "Ambient light color: "}, {"wrl", "#VRML V2.0 utf8\n"},
    };
    for (const auto& [word, start] : cases) {
        prompts->AnswerSave(dir.file("cube." + word));
        documents::ExportSceneToFormat(W(), word);
        std::string text;
        ASSERT_TRUE(win::ReadFile(dir.file("cube." + word), text)) << word;
        EXPECT_EQ(text.substr(0, start.size()), start) << word;
    }
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(FormatsTest, ImportItems) {
    const std::string file = MakeScene("Holder.ZTR", 1);
    {
        auto db = dao::DBEngine::OpenDatabase(file);
        db->Execute(
            "INSERT INTO Frame (ID, Name, ParentFrameID, PositionX, PositionY, PositionZ, "
            "OrientationDirX, OrientationDirY, OrientationDirZ, OrientationUpX, OrientationUpY, "
            "OrientationUpZ, RotationOrientationX, RotationOrientationY, RotationOrientationZ, "
            "RotationTheta, AnimationStyle) VALUES (20, 'Empty', 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, "
            "0, 1, 0, 0, 1)");
        db->Close();
    }
    OpenFile(file);
    ASSERT_TRUE(W().Scene()->colFrames().Find("2010"));
    std::vector<int32_t> types;
    for (const auto& item : documents::ImportItems())
        RegisterImporter(item.type, [&types](int32_t type) { types.push_back(type); });
    // A cancelled DirectX import (the reader returns) still clears empty groups.
    documents::ImportItem(W(), "mnuFileImportDirectX");
    EXPECT_FALSE(W().Scene()->colFrames().Find("2010"));
    EXPECT_TRUE(W().Scene()->colFrames().Find("710"));
    documents::ImportItem(W(), "mnuFileImportVRML");
    documents::ImportItem(W(), "mnuFileImportAutoCAD");  // tip box: none installed
    EXPECT_EQ(types, (std::vector<int32_t>{1, 5, 4}));
}

TEST_F(FormatsTest, MenusListTheFormats) {
    OpenNew();
    QMenu* menu = W().Action("File.Export")->menu();
    ASSERT_EQ(menu->actions().size(), 14);
    EXPECT_EQ(menu->actions()[0]->text(), "3D Studio (.3ds)");
    EXPECT_FALSE(menu->actions()[1]->isVisible());  // 3D Studio ASCII
    EXPECT_EQ(menu->actions()[13]->text(), "WorldToolKit (.nff)");
    // The item goes through the window's error trap: the message, no dialog.
    menu->actions()[6]->trigger();
    EXPECT_EQ(Messages().back(), "Export to Raw (.raw) is not available.");
}

}  // namespace
}  // namespace documents::testing
