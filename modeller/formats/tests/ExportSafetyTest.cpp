#include "ExportFixture.h"

#include "formats/modExportDirectX.h"
#include "formats/modExportNFF.h"
#include "formats/modExportOBJ.h"
#include "formats/modExportPOV.h"
#include "formats/modExportRaw.h"

#include <com/Error.h>
#include <outfile/testing/NameKinds.h>
#include <outfile/testing/PipeOutputs.h>
#include <outfile/testing/StoppingReader.h>
#include <scene/TextureFiles.h>
#include <scene/clsCamera.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

namespace formats::testing {
namespace {

class ExportSafety : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        folder = dir.file("out");
        win::MakeFolder(folder);
        obj = folder + "/scene.obj";
        mtl = folder + "/scene.mtl";
        Write("out/scene.obj", "old obj\r\n");
        Write("out/scene.mtl", "old mtl\r\n");
        AddTriangle("Box", {1, 2, 3});
    }
    void TearDown() override {
        ::chmod(folder.c_str(), 0755);
        ExportTest::TearDown();
    }
    // The old pair as it was, nothing left beside it, the scene unchanged.
    void ExpectOldPairKept(const std::vector<float>& before) {
        EXPECT_EQ(Read(obj), "old obj\r\n");
        EXPECT_EQ(Read(mtl), "old mtl\r\n");
        size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            files += entry.is_regular_file();
        EXPECT_EQ(files, 2u);
        EXPECT_EQ(Points(), before);
    }
    std::vector<float> Points() {
        std::vector<float> all;
        for (const auto& m : NewMeshes())
            for (int32_t i = 0; i < m->GetPointCount(); ++i) {
                ZGXVector p;
                m->GetPoint(i, p);
                all.insert(all.end(), {p.x, p.Y, p.Z});
            }
        return all;
    }
    int32_t Failure(const std::function<void()>& write) {
        try {
            write();
        } catch (const com::Error& e) {
            return e.Number();
        }
        return 0;
    }
    std::string folder, obj, mtl;
};

TEST_F(ExportSafety, FailedWritesKeepTheOldFiles) {
    const auto before = Points();
    const auto writeObj = [&] { modExportOBJ::ExportScene(obj, *scene, &tree, true, true); };
    // A folder that cannot be written to.
    if (::geteuid() != 0) {
        ::chmod(folder.c_str(), 0555);
        EXPECT_EQ(Failure(writeObj), 75);
        for (const auto& write : std::vector<std::function<void()>>{
                 [&] { modExportNFF::ExportScene(folder + "/s.nff", *scene, &tree, 0, 0, 1); },
                 [&] { modExportRaw::ExportScene(folder + "/s.raw", *scene, &tree, false); }})
            EXPECT_EQ(Failure(write), 75);
        ::chmod(folder.c_str(), 0755);
        ExpectOldPairKept(before);
    }
    // A folder that is not there (what a read-only one is to root).
    EXPECT_EQ(Failure([&] {
                  modExportOBJ::ExportScene(folder + "/none/scene.obj", *scene, &tree, 1, 1);
              }),
              75);
    // The library cannot take the place of what stands under its name after
    // the OBJ file has taken its own.
    std::filesystem::remove(mtl);
    win::MakeFolder(mtl);
    EXPECT_EQ(Failure(writeObj), 75);
    EXPECT_EQ(Read(obj), "old obj\r\n");
    std::filesystem::remove(mtl);
    Write("out/scene.mtl", "old mtl\r\n");
    // An object the scene lost half-way through the walk.
    AddTriangle("Second", {0, 0, 0});
    scene->colMeshBuilders().Remove(scene->colMeshBuilders().Count());
    const auto kept = scene->colMeshBuilders().Count();
    EXPECT_NE(Failure(writeObj), 0);
    ExpectOldPairKept(before);
    EXPECT_EQ(scene->colMeshBuilders().Count(), kept);
}

TEST_F(ExportSafety, ExportsLeaveTheSceneAsItWas) {
    const auto before = Points();
    modExportOBJ::ExportScene(obj, *scene, &tree, true, true);
    modExportNFF::ExportScene(folder + "/s.nff", *scene, &tree, false, false, true);
    modExportRaw::ExportScene(folder + "/s.raw", *scene, &tree, false);
    EXPECT_EQ(Points(), before);
    EXPECT_NE(Read(obj).find("v 1 2 -3\r\n"), std::string::npos);
    EXPECT_EQ(NewMeshes().back()->GetFaceCount(), 1);
}

}  // namespace
}  // namespace formats::testing

namespace formats::testing {
namespace {

// The POV-Ray and DirectX writers over a file they cannot replace: the old
// file stays, and every mesh shows its standard geometry again.
TEST_F(ExportSafety, PovAndDirectXFailuresKeepTheOldFile) {
    Write("out/s.pov", "old pov\r\n");
    Write("out/s.x", "old x\r\n");
    const auto camera = scene->colCameras().Item(1);
    modExportPOV::Camera view;
    view.frame = scene->colFrames()
                     .Item(scene::FrameKey(camera->rmmbMeshBuilder->GetAppData() / 100))
                     ->rmfFrame;
    const std::vector<std::pair<std::string, std::function<void(const std::string&)>>> writers = {
        {"s.pov",
         [&](const std::string& path) {
             int32_t incompatible = 0;
             modExportPOV::ExportScene(path, scene.Get(), &tree, {}, scene->rmfScene(), view,
                                       incompatible);
         }},
        {"s.x", [&](const std::string& path) {
             modExportDirectX::ExportFrameHierarchy(path, *scene, &tree, nullptr,
                                                    {true, false, false, true});
         }}};
    for (const auto& [name, write] : writers) {
        const std::string old = Read(folder + "/" + name);
        if (::geteuid() != 0) {
            ::chmod(folder.c_str(), 0555);
            EXPECT_EQ(Failure([&] { write(folder + "/" + name); }), 75) << name;
            ::chmod(folder.c_str(), 0755);
        }
        // A folder in the file's place cannot be replaced either.
        EXPECT_EQ(Failure([&] { write(folder + "/none/" + name); }), 75) << name;
        EXPECT_EQ(Read(folder + "/" + name), old);
        for (const auto& [key, mesh] : scene->colMeshBuilders())
            EXPECT_EQ(mesh->rmmbMeshBuilder->VisualMode(), ZintraSG::ZGXStandard) << name;
    }
}

}  // namespace
}  // namespace formats::testing

namespace formats::testing {
namespace {

// An export through a link in another folder: the material file goes beside
// the file written, named after it, and the OBJ names that one, so that the
// OBJ opened from its own folder finds its materials; so do the pictures.
// Beside the link nothing is left.
TEST_F(ExportSafety, SideFilesGoBesideTheFileALinkLeadsTo) {
    const std::string elsewhere = dir.file("elsewhere");
    win::MakeFolder(elsewhere);
    const std::string real = elsewhere + "/real.obj", link = folder + "/link.obj";
    Write("elsewhere/real.obj", "old obj\r\n");
    std::filesystem::create_symlink(real, link);
    auto mesh = AddTriangle("Painted", {0, 0, 0});
    FaceOf(*mesh, 0)->SetTexture(Bricks());
    modExportOBJ::ExportScene(link, *scene, &tree, false, false);
    scene::CopyTexturesBeside(*scene, link);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Read(real).rfind("mtllib real.mtl\r\n", 0), 0u) << Read(real).substr(0, 80);
    EXPECT_NE(Read(elsewhere + "/real.mtl").find("newmtl "), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(elsewhere + "/bricks.bmp"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/link.mtl"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/bricks.bmp"));
}

// An OBJ export to a pipe or a device, as the File menu's runs it (the OBJ,
// then the pictures): nothing goes beside it, the OBJ names no material
// file, and the user is told so once. A FIFO read whole and the program's
// own output as /dev/stdout (as "| wc -c" has it) get the OBJ. A material
// file that cannot be made is named itself, and the old OBJ stays.
TEST_F(ExportSafety, APipeOrADeviceGetsNoSideFiles) {
    auto mesh = AddTriangle("Painted", {0, 0, 0});
    FaceOf(*mesh, 0)->SetTexture(Bricks());
    std::map<std::string, std::vector<std::string>> notes;
    const auto write = [&](const std::string& name, std::string& said) {
        // A pipe or a device is told of once.
        if (std::filesystem::exists(name) && !std::filesystem::is_regular_file(name))
            prompts->AnswerMsgBox(win::vbOK);
        const size_t before = prompts->Shown().size();
        struct Notes {
            std::function<void()> take;
            ~Notes() { take(); }
        } taken{[&] {
            for (size_t i = before; i < prompts->Shown().size(); ++i)
                notes[name].push_back(prompts->Shown()[i].text);
        }};
        try {
            modExportOBJ::ExportScene(name, *scene, &tree, true, true);
            scene::CopyTexturesBeside(*scene, name);
            return true;
        } catch (const com::Error& e) {
            said = e.Description();
            return false;
        }
    };
    const std::string fifo = folder + "/pipe.obj";
    const auto outputs = outfile::testing::WriteToEveryOutput(fifo, write);
    outfile::testing::ExpectDeliveredAlike(outputs, "mtllib");
    for (const outfile::testing::PipeOutput& o : outputs) {
        SCOPED_TRACE(o.what);
        if (o.delivers) {
            EXPECT_NE(o.run.bytes.find("\r\nf "), std::string::npos) << o.run.bytes.substr(0, 200);
        }
    }
    ASSERT_FALSE(notes.empty());
    for (const auto& [name, said] : notes)
        EXPECT_EQ(said, std::vector<std::string>{modExportOBJ::PipeNoteText(name)}) << name;
    EXPECT_NE(modExportOBJ::PipeNoteText(fifo).find("mtllib"), std::string::npos);
    // Beside the FIFO the old pair alone; nothing of the export's in /dev.
    EXPECT_EQ(Read(obj), "old obj\r\n");
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files += !entry.is_fifo();
    EXPECT_EQ(files, 2u);
    for (const std::string side : {"/dev/stdout.mtl", "/dev/null.mtl", "/dev/bricks.bmp"}) {
        EXPECT_FALSE(std::filesystem::exists(side)) << side;
        if (std::filesystem::is_regular_file(side)) std::filesystem::remove(side);
    }

    // A material file that cannot be made (a folder of that name): the words name it.
    std::filesystem::remove(mtl);
    std::filesystem::create_directory(mtl);
    std::string said;
    EXPECT_FALSE(write(obj, said));
    EXPECT_EQ(said, "The file " + mtl + " could not be written: " + std::strerror(EISDIR));
    EXPECT_EQ(Read(obj), "old obj\r\n");
    // A file on disk gets its material file and no note.
    std::filesystem::remove(mtl);
    EXPECT_TRUE(write(obj, said)) << said;
    EXPECT_EQ(notes[obj], std::vector<std::string>());
    EXPECT_NE(Read(obj).find("mtllib scene.mtl"), std::string::npos);
}

// Every kind of name each single-file export is given: a pipe gets the file,
// a device stays one, a file keeps its mode and owner and a second link sees
// the new bytes, a link is followed by the kernel's rules, a name the user
// may not open is refused with the system's reason.
TEST_F(ExportSafety, EveryKindOfNameGetsTheExportAsItsKindAllows) {
    const std::pair<const char*, std::function<void(const std::string&)>> writers[] = {
        {"DirectX",
         [&](const std::string& path) {
             modExportDirectX::ExportFrameHierarchy(path, *scene, &tree, nullptr,
                                                    {false, false, false, true});
         }},
        {"NFF",
         [&](const std::string& path) {
             modExportNFF::ExportScene(path, *scene, &tree, false, false, true);
         }},
        {"raw",
         [&](const std::string& path) { modExportRaw::ExportScene(path, *scene, &tree, false); }}};
    for (const auto& [label, write] : writers) {
        SCOPED_TRACE(label);
        outfile::testing::EveryKind([&](const std::string& name, std::string& error) {
            try {
                write(name);
                return true;
            } catch (const com::Error& e) {
                error = e.Description();
                return false;
            }
        });
    }
}

// A pipe whose reader goes after 100 bytes: the OBJ and the DirectX export
// fail with the file named and the reason (75), and the program goes on.
TEST_F(ExportSafety, APipeWhoseReaderGoesFailsTheExport) {
    std::vector<ZGXVector> points;
    std::vector<int32_t> faces;
    for (int32_t i = 0; i < 30000; ++i) {
        points.push_back({float(i), float(i % 7), float(i % 11)});
        if (i % 3 == 2) faces.insert(faces.end(), {3, i - 2, 0, i - 1, 0, i, 0});
    }
    Add("Big", points, {{0, 0, 1}}, faces);  // well past the 64 KiB a pipe holds
    const std::pair<const char*, std::function<void(const std::string&)>> writers[] = {
        {"pipe.obj",
         [&](const std::string& path) {
             modExportOBJ::ExportScene(path, *scene, &tree, false, false);
         }},
        {"pipe.x", [&](const std::string& path) {
             modExportDirectX::ExportFrameHierarchy(path, *scene, &tree, nullptr,
                                                    {false, false, false, true});
         }}};
    for (const auto& [file, write] : writers) {
        SCOPED_TRACE(file);
        const std::string name = folder + "/" + file;
        int32_t number = 0;
        const auto run = outfile::testing::WriteToStoppingReader(name, [&](std::string& error) {
            try {
                write(name);
                return true;
            } catch (const com::Error& e) {
                error = e.Description();
                number = e.Number();
                return false;
            }
        });
        EXPECT_EQ(run.signal, 0);
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(run.said,
                  "The file " + name +
                      " could not be written: the program reading this pipe stopped reading");
        EXPECT_EQ(run.got, 100u);
        EXPECT_TRUE(std::filesystem::is_fifo(name));
    }
    // No material file was put beside the pipe.
    EXPECT_FALSE(std::filesystem::exists(folder + "/pipe.mtl"));
}

}  // namespace
}  // namespace formats::testing
