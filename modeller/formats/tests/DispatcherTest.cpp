#include "ImportFixture.h"

#include "formats/ImportTokens.h"
#include "formats/modImport.h"
#include "formats/modImportNFF.h"
#include "formats/modImportOBJ.h"

#include <ZintraSG/ZintraGroup2.h>
#include <com/Error.h>
#include <com/MessageText.h>
#include <com/testing/Utf8.h>
#include <convert/testing/LwoFiles.h>
#include <dao/Dao.h>
#include <program/SettingValues.h>
#include <win/Settings.h>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <win/testing/ScriptedPrompt.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <random>

namespace formats::testing {
namespace {

constexpr const char* kFirstLines = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";

class Dispatcher : public ImportSettingsTest {
protected:
    std::vector<std::string> Import(const std::string& file) { return ImportThrough(host, file); }
    int Questions() const {
        int n = 0;
        for (const auto& p : prompts->Shown()) n += p.text == modImport::kOptimizeQuestion;
        return n;
    }
    std::string Failure(const std::vector<std::string>& shown) {
        return shown.size() == 1 ? shown[0].substr(0, shown[0].find("\n\n")) : "";
    }

    // The import of the bytes as the file `name`, its messages answered OK:
    // what it showed, and the boxes of the meshes it made.
    std::pair<std::vector<std::string>, std::vector<ZintraSG::ZGXBox>> ImportBytes(
        const char* name, const std::string& bytes) {
        const size_t meshes = NewMeshes().size();
        prompts->AnswerMsgBox(win::vbOK);
        std::vector<std::string> shown = Import(Write(name, bytes));
        std::vector<ZintraSG::ZGXBox> boxes(NewMeshes().size() - meshes);
        for (size_t i = 0; i < boxes.size(); ++i) NewMeshes()[meshes + i]->GetBox(boxes[i]);
        return {std::move(shown), boxes};
    }

    TestImportHost host{nullptr, nullptr};
    void Bind() { host = TestImportHost(scene.Get(), &tree); }
};

// A file that is not there is named with its reason alone, and nothing is
// asked about an object that was never read.
TEST_F(Dispatcher, AMissingFileGivesItsReasonOnly) {
    Bind();
    const auto before = Counts();
    prompts->AnswerMsgBox(win::vbOK);
    const std::string gone = dir.file("gone.obj");
    const std::vector<std::string> shown = Import(gone);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].find("Windows text"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find(gone), std::string::npos) << shown[0];
    EXPECT_EQ(Questions(), 0);
    EXPECT_EQ(Counts(), before);
}

// A damaged file changes nothing: no group, no rows, no temporary files,
// and the reader's reason in the message.
TEST_F(Dispatcher, DamagedFilesChangeNothing) {
    Bind();
    ASSERT_EQ(::mkfifo(dir.file("pipe.obj").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.file("zero.obj"));
    const std::string files[] = {
        Write("short.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 7\n"),
        Write("nan.obj", "v 0 0 nan\n"),
        Write("big.obj", std::string(kFirstLines) + "f 1 2 2147483648\n"),
        Write("cut.obj", std::string(kFirstLines) + "f 1 2 3\nv 0 0"),
        dir.file("pipe.obj"),
        dir.file("zero.obj"),
    };
    for (const std::string& file : files) {
        const auto before = Counts();
        prompts->AnswerMsgBox(win::vbOK);  // the failure; no question before it
        // The advice to resave is for text that made no sense, not for a
        // pipe or a device.
        const std::vector<std::string> shown = Import(file);
        if (std::filesystem::is_regular_file(file))
            EXPECT_EQ(Failure(shown), modImport::kFailureMessage) << file;
        else
            EXPECT_EQ(shown.at(0).find("Windows text"), std::string::npos) << shown[0];
        EXPECT_EQ(Questions(), 0) << file;
        EXPECT_EQ(Counts(), before) << file;
        EXPECT_TRUE(TempFolderEmpty());
        EXPECT_EQ(host.changed, 0);
    }
}

// What is not a file to read, by every road that reads a file whole or
// looks into it before the model library does: refused at once with what it
// is, without waiting on a FIFO or reading a device or a sparse file's
// zeros; an ordinary file of each road still imports.
TEST_F(Dispatcher, WhatIsNoFileToReadIsRefusedAtOnceByEveryRoad) {
    Bind();
    const struct {
        const char* extension;
        const char* packaged;  // a file of the test models, "" for one written here
        bool asked;            // the optimise question
    } roads[] = {
        {"obj", "", true},
        {"3ds", "3DS/fels.3ds", true},
        {"cob", "COB/molecule.cob", true},
        {"lwo", "LWO/LWO2/hierarchy.lwo", false},
        {"dxf", "DXF/wuson.dxf", false},
        {"wrl", "WRL/Wuson.wrl", true},
        {"rwx", "", true},
    };
    const struct {
        const char* kind;
        const char* reason;  // "" for an ordinary file, which imports
    } kinds[] = {
        {"fifo", "is not a regular file"},
        {"zero", "is not a regular file"},
        {"folder", "is not a regular file"},
        {"dangling", "No such file or directory"},
        {"sparse", "is too large to read: more than"},
        {"ordinary", ""},
    };
    for (const auto& road : roads) {
        for (const auto& kind : kinds) {
            const std::string file =
                dir.file(std::string(kind.kind) + "-" + road.extension + "." + road.extension);
            SCOPED_TRACE(file);
            const std::string k = kind.kind;
            if (k == "fifo") {
                ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
            } else if (k == "zero") {
                std::filesystem::create_symlink("/dev/zero", file);
            } else if (k == "folder") {
                std::filesystem::create_directory(file);
            } else if (k == "dangling") {
                std::filesystem::create_symlink(dir.file("gone"), file);
            } else if (k == "sparse") {
                // Past every road's bound, and nothing of it on disk.
                std::ofstream{file};
                std::filesystem::resize_file(file, uint64_t(4) << 30);
            } else if (*road.packaged) {
                if (!win::FileExists(Model(road.packaged))) continue;
                std::filesystem::copy_file(Model(road.packaged), file);
            } else {
                std::ofstream(file) << (road.extension == std::string("obj")
                                            ? std::string(kFirstLines) + "f 1 2 3\n"
                                            : "ModelBegin\nClumpBegin\nVertex 0 0 0\nVertex 1 0 "
                                              "0\nVertex 0 1 0\nTriangle 1 2 3\nClumpEnd\n"
                                              "ModelEnd\n");
            }
            const auto before = Counts();
            const size_t meshes = NewMeshes().size();
            const int questions = Questions();
            rusage usage{};
            ::getrusage(RUSAGE_SELF, &usage);
            const long peak = usage.ru_maxrss;
            // A trueSpace file is the library's to read whatever its size:
            // it finds a sparse one's head missing at once.
            const std::string reason = road.extension == std::string("cob") && k == "sparse"
                                           ? "COB: Could not found magic id"
                                           : kind.reason;
            if (!reason.empty()) {
                prompts->AnswerMsgBox(win::vbOK);
                const std::vector<std::string> shown = Import(file);
                ASSERT_EQ(shown.size(), 1u);
                EXPECT_NE(shown[0].find(com::DisplayPath(file)), std::string::npos) << shown[0];
                EXPECT_NE(shown[0].find(reason), std::string::npos) << shown[0];
                EXPECT_EQ(shown[0].find("Windows text"), std::string::npos) << shown[0];
                EXPECT_EQ(Counts(), before);
                EXPECT_EQ(Questions(), questions);
            } else {
                if (road.asked) prompts->AnswerMsgBox(win::vbYes);
                EXPECT_TRUE(Import(file).empty());
                EXPECT_GT(NewMeshes().size(), meshes);
            }
            // Nothing was read whole: a sparse file's 4 GiB of zeros, or a
            // device's, would show in the process's peak.
            ::getrusage(RUSAGE_SELF, &usage);
            EXPECT_LT(usage.ru_maxrss - peak, 256L << 10) << "KiB";
            EXPECT_TRUE(TempFolderEmpty());
        }
    }
}

// A cut or damaged file of every reader on the road is refused with the
// reader's reason, and nothing reaches the command's handler: the scene,
// its tree and document, the changed flag and the undo stacks stay as they
// were.
TEST_F(Dispatcher, EveryReadersDamagedFileIsRefusedWithItsReason) {
    Bind();
    const struct {
        int32_t type;
        const char* name;
        std::string bytes;
        const char* reason;
        // The advice to resave the file as text: the OBJ, motion and
        // converted imports' alone, for a text file that made no sense.
        bool advised;
    } cases[] = {
        {8, "cut.nff", "nff\nA 3\n0 0 0\n1 0 0\n0 1 0\n1\n4 0 1 2\n",
         "the file ends before a vertex index", false},
        {8, "word.nff", "nff\nA 3\n0 0 0\n1 0 0\n0 one 0\n1\n3 0 1 2 0xf00\n", "is no number",
         false},
        {8, "colour.nff", "nff\nA 3\n0 0 0\n1 0 0\n0 1 0\n1\n3 0 1 2 red\n", "is no colour", false},
        {9, "cut.raw", "0 0 0 1 0 0 0 1", "not a multiple of nine", false},
        {6, "faceless.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n", "the file holds no faces", false},
        {6, "cut.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 7\nv 1 1 0\n",
         "a face names vertex 7 of 4 (line 4)", true},
        {10, "cut.bvh", "HIERARCHY\nROOT Hips\n{\nOFFSET 0 0 0\n", "Invalid File Format", true},
        {13, "cut.nof", std::string("NOF\0", 4), "shorter than its header", false},
        {14, "cut.md2", "IDP2", "shorter than its header", false},
        {4, "bad.dxf", "0\nSECTION\n2\nENTITIES\nx\n3DFACE\n", "is not a group code", true},
        {5, "cut.wrl", "#VRML V2.0 utf8\nShape { geometry IndexedFaceSet { coordIndex [ 0 1 2",
         "the file ends inside a list", true},
        {11, "bad.rwx", "ModelBegin\nClumpBegin\nTriangle 1 2 3\n", "a face names vertex 1", true},
        {12, "cut.lwo", std::string("FORM\0\0\0\x04LWO2", 12), "The converter could not read",
         false},
        {2, "bad.3ds", std::string("MM\x06\0\0\0", 6) + std::string(8, '\xFF'),
         "The converter could not read", false},
        {1, "cut.x", "xof 0303txt 0032\nFrame A {\n", "unexpected end of data", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = Counts();
        const int32_t nodes = tree.Count();
        const std::string file = Write(c.name, c.bytes);
        host.calls.clear();
        prompts->AnswerOpen(file).AnswerMsgBox(win::vbOK);
        const size_t shown = prompts->Shown().size();
        EXPECT_NO_THROW(modImport::ShowImportDialog(c.type, host));
        ASSERT_EQ(prompts->Shown().size(), shown + 2);  // the open dialog, the refusal
        const std::string message = prompts->Shown().back().text;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_EQ(message.rfind(modImport::kFailureMessage, 0) == 0, c.advised) << message;
        EXPECT_EQ(Counts(), before);
        EXPECT_EQ(tree.Count(), nodes);
        EXPECT_EQ(host.changed, 0);
        // Undo and the slider's time stay as they were.
        EXPECT_EQ(host.calls.find("undo"), std::string::npos) << host.calls;
        EXPECT_NE(host.calls.find("finish-unchanged"), std::string::npos) << host.calls;
        EXPECT_TRUE(TempFolderEmpty());
    }
}

// A file whose name is no UTF-8 is named by its display form, each byte
// that is no UTF-8 shown as U+FFFD, in the message of a refusal and of what
// an import left out; the file itself is read by its own name.
TEST_F(Dispatcher, MessagesNameFilesByTheirDisplayForm) {
    Bind();
    const std::string r = "\xEF\xBF\xBD";
    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred += r;
    const struct {
        std::string name;
        std::string bytes;
        std::string shown;  // the name as the message gives it
    } cases[] = {
        {"name_\xFF\xFE.3ds", std::string("MM\x06\0\0\0", 6) + std::string(8, '\xFF'),
         "name_" + r + r + ".3ds"},
        {"name_" + std::string(100, '\xFF') + ".3ds", std::string("MM\x06\0\0\0", 6),
         "name_" + hundred + ".3ds"},
        // What was left out: layer B's face lies on a line.
        {"flat_\xC3.dxf",
         "0\nSECTION\n2\nENTITIES\n0\n3DFACE\n8\nA\n10\n0\n20\n0\n11\n1\n21\n0\n12\n0\n22\n1\n"
         "0\n3DFACE\n8\nB\n10\n0\n20\n0\n11\n1\n21\n0\n12\n2\n22\n0\n0\nENDSEC\n0\nEOF\n",
         "flat_" + r + ".dxf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const std::string file = Write(c.name, c.bytes);
        prompts->AnswerMsgBox(win::vbYes).AnswerMsgBox(win::vbOK);
        const std::vector<std::string> shown = Import(file);
        ASSERT_FALSE(shown.empty());
        EXPECT_TRUE(com::testing::IsUtf8(shown.back())) << shown.back();
        EXPECT_NE(shown.back().find(com::DisplayPath(dir.file("")) + c.shown), std::string::npos)
            << shown.back();
    }
}

// An NFF file of the ray-tracing dialect is refused with a message that
// names it, and the scene keeps no empty group.
TEST_F(Dispatcher, NffFilesOfAnotherDialectAreRefused) {
    Bind();
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"v\nfrom 0 0 5\nat 0 0 0\nup 0 1 0\nangle 40\nhither 1\nresolution 8 8\n"
         "f 1 0 0 0.5 0.5 10 0 1\np 3\n0 0 0\n1 0 0\n0 1 0\n",
         modImportNFF::kHainesMessage},
        {"nothing of the kind\n", modImportNFF::kNotNffMessage},
    };
    for (const auto& c : cases) {
        const auto before = Counts();
        prompts->AnswerMsgBox(win::vbOK);
        EXPECT_EQ(Import(Write("scene.nff", c.text)), (std::vector<std::string>{c.message}));
        EXPECT_EQ(Counts(), before);
        EXPECT_EQ(host.changed, 0);
    }
}

// A file of more objects than one import makes is refused, naming the
// limit, before the scene is touched; one of as many reads whole.
TEST_F(Dispatcher, FilesOfTooManyObjectsAreRefused) {
    Bind();
    const auto objFile = [](size_t objects) {
        std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
        for (size_t i = 0; i < objects; ++i) text += "g g" + std::to_string(i) + "\nf 1 2 3\n";
        return text;
    };
    const auto nffFile = [](size_t objects) {
        std::string text = "nff\nversion 2.0\n";
        for (size_t i = 0; i < objects; ++i)
            text += "o" + std::to_string(i) + " 3 0 0 0 1 0 0 0 1 0 1 3 0 1 2 0xf00\n";
        return text;
    };
    const size_t most = modImport::kMaxObjects;
    EXPECT_EQ(modImportOBJ::ReadFile(Write("most.obj", objFile(most)), true).objects.size(), most);
    EXPECT_EQ(modImportNFF::ReadFile(Write("most.nff", nffFile(most)), false, false).objects.size(),
              most);
    const auto before = Counts();
    for (const std::string& file :
         {Write("many.obj", objFile(most + 1)), Write("many.nff", nffFile(most + 1))}) {
        prompts->AnswerMsgBox(win::vbOK);
        const std::vector<std::string> shown = Import(file);
        ASSERT_EQ(shown.size(), 1u) << file;
        EXPECT_NE(shown[0].find("more than 100,000 objects"), std::string::npos) << shown[0];
    }
    EXPECT_EQ(Questions(), 0);
    EXPECT_EQ(Counts(), before);
}

TEST_F(Dispatcher, EmptyValidFileKeepsItsGroupAtTheGridCentre) {
    Bind();
    const auto before = Counts();
    EXPECT_TRUE(Import(Write("empty.raw", "// nothing\n")).empty());
    EXPECT_EQ(Rows("Frame"), before[0] + 1);
    EXPECT_EQ(Rows("Mesh"), before[1]);
    ExpectNear(LastGroupPosition(), {5.0f, 0.0f, 5.0f});
    EXPECT_EQ(host.calls, "modelling modelling finish ");
}

// The rows of all objects reach the document in one commit: another
// connection sees them as soon as the import returns.
TEST_F(Dispatcher, ImportedRowsAreCommitted) {
    Bind();
    const int32_t meshes = Rows("Mesh");
    prompts->AnswerMsgBox(win::vbYes);
    EXPECT_TRUE(Import(Write("two.obj", std::string(kFirstLines) + "g a\nf 1 2 3\ng b\nf 3 2 1\n"))
                    .empty());
    auto other = dao::DBEngine::OpenDatabase(path);
    auto rs = other->OpenRecordset("SELECT COUNT(*) AS N FROM Mesh");
    EXPECT_EQ(rs->Collect("N").AsLong(), meshes + 2);
    rs->Close();
    other->Close();
}

// The files of the Import menu's roads, as the model library counts them.
TEST_F(Dispatcher, PackagedModelsByEveryRoad) {
    Bind();
    const struct {
        const char* file;
        bool asked;  // the optimise question
        size_t objects;
        int32_t faces;
    } cases[] = {
        {"RAW/Wuson.raw", false, 1, 3732},  {"OBJ/WusonOBJ.obj", true, 1, 3732},
        {"OBJ/spider.obj", true, 19, 1368}, {"DXF/wuson.dxf", false, 1, 3732},
        {"3DS/fels.3ds", true, 0, 768},     {"LWO/LWO2/hierarchy.lwo", false, 4, 306},
        {"X/Testwuson.X", false, 0, 3732},  {"WRL/Wuson.wrl", true, 0, 3732},
    };
    for (const auto& c : cases) {
        const std::string file = Model(c.file);
        if (!win::FileExists(file)) continue;
        const size_t meshes = NewMeshes().size();
        const int32_t faces = NewFaces();
        if (c.asked) prompts->AnswerMsgBox(win::vbYes);
        EXPECT_TRUE(Import(file).empty()) << c.file;
        if (c.objects) {
            EXPECT_EQ(NewMeshes().size() - meshes, c.objects) << c.file;
        }
        EXPECT_EQ(NewFaces() - faces, c.faces) << c.file;
        EXPECT_TRUE(TempFolderEmpty()) << c.file;
    }
    EXPECT_GT(host.changed, 0);
}

// A RenderWare script of two clumps, the inner one moved: two objects; a
// damaged script or VRML file: the import's failure message and no objects.
TEST_F(Dispatcher, RenderWareAndDamagedConverterFiles) {
    Bind();
    const size_t meshes = NewMeshes().size();
    prompts->AnswerMsgBox(win::vbYes);
    EXPECT_TRUE(Import(Write("two.rwx",
                             "ModelBegin\nClumpBegin\nColor 1 0 0\n"
                             "Vertex 0 0 0\nVertex 1 0 0\nVertex 0 1 0\nTriangle 1 2 3\n"
                             "ClumpBegin\nTranslate 0 0 5\nVertex 0 0 0\nVertex 1 0 0\n"
                             "Vertex 1 1 0\nVertex 0 1 0\nQuad 1 2 3 4\nClumpEnd\n"
                             "ClumpEnd\nModelEnd\n"))
                    .empty());
    EXPECT_EQ(NewMeshes().size() - meshes, 2u);
    // The message names the reader's own reason.
    const struct {
        std::string name, text, reason;
    } damaged[] = {
        {"bad.rwx", "ModelBegin\nClumpBegin\nTriangle 1 2 3\n",
         "line 3: a face names vertex 1, which the clump does not have"},
        {"bad.wrl", "#VRML V2.0 utf8\nShape { geometry IndexedFaceSet { coordIndex [ 0 1 2",
         "line 2: the file ends inside a list"},
    };
    for (const auto& [name, text, reason] : damaged) {
        const size_t before = NewMeshes().size();
        // A file the converter cannot read is refused before the optimise question.
        prompts->AnswerMsgBox(win::vbOK);
        const auto shown = Import(Write(name, text));
        ASSERT_FALSE(shown.empty()) << name;
        EXPECT_EQ(shown.back().substr(0, std::string(modImport::kFailureMessage).size()),
                  modImport::kFailureMessage)
            << name;
        EXPECT_NE(shown.back().find(reason), std::string::npos) << shown.back();
        EXPECT_EQ(NewMeshes().size(), before) << name;
        EXPECT_TRUE(TempFolderEmpty()) << name;
    }
}

// A LightWave model whose planar map is next to no size cannot be given
// its coordinates: its faces come in all the same.
TEST_F(Dispatcher, ALightWaveMapTooSmallToProjectKeepsTheFaces) {
    Bind();
    convert::LwoProjection map;
    const double tiny = std::numeric_limits<float>::denorm_min();  // 1.4e-45
    map.size = {tiny, tiny, tiny};
    const std::string file = Write(
        "tiny.lwo", convert::testing::Lwo2({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, -1, 1}}, map));
    const int32_t faces = NewFaces();
    EXPECT_TRUE(Import(file).empty());
    EXPECT_EQ(NewMeshes().size(), 1u);
    EXPECT_EQ(NewFaces() - faces, 2);
    EXPECT_EQ(host.changed, 1);
}

// A LightWave file comes in as the library reads it, to the end of the
// file: a polygon past its points is refused whatever the FORM's length
// says, and layers that share a number, or a layer of two points chunks,
// come in whole.
TEST_F(Dispatcher, LightWaveFilesComeInAsTheLibraryReadsThem) {
    using namespace convert::testing;
    const auto layer = [](uint32_t number) {
        return Chunk("LAYR", U2(number) + U2(0) + Vec({0, 0, 0}) + S0(""));
    };
    const auto triangle = [](uint32_t a, uint32_t b, uint32_t c) {
        return Chunk("POLS", "FACE" + U2(3) + U2(a) + U2(b) + U2(c));
    };
    const std::string square = PointsChunk({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    const std::string body = "LWO2" + layer(0) + square + triangle(0, 1, 9);
    const auto form = [](const std::string& body, size_t length) {
        return "FORM" + U4(uint32_t(length)) + body;
    };
    std::string layers = "LWO2";
    for (int i = 0; i < 300; ++i)
        layers += layer(0) + PointsChunk({{2.0 * i, 0, 0}, {2.0 * i + 1, 0, 0}, {2.0 * i, 1, 0}}) +
                  triangle(0, 1, 2);
    const std::string twoPoints = "LWO2" + layer(0) + square +
                                  PointsChunk({{5, 0, 0}, {6, 0, 0}, {6, 1, 0}}) +
                                  triangle(0, 1, 2);
    const char* kNine = "polygon 1 of layer 1 names point 9 of 4, numbered from 0";
    const struct {
        const char* name;
        std::string bytes;
        size_t objects;       // 0: refused
        const char* message;  // of the refusal; none when it comes in
    } cases[] = {
        {"right.lwo", form(body, body.size()), 0, kNine},
        {"four.lwo", form(body, 4), 0, kNine},
        {"short.lwo", form(body, body.size() - 3), 0, kNine},
        {"past.lwo", form(body, body.size() + 100), 0, kNine},
        {"layers.lwo", form(layers, layers.size()), 300, nullptr},
        {"points.lwo", form(twoPoints, twoPoints.size()), 1, nullptr},
    };
    Bind();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = Counts();
        const auto [shown, boxes] = ImportBytes(c.name, c.bytes);
        EXPECT_EQ(boxes.size(), c.objects);
        if (c.objects == 0) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_NE(shown[0].find(c.message), std::string::npos) << shown[0];
            EXPECT_EQ(Counts(), before);
        } else {
            EXPECT_TRUE(shown.empty()) << shown[0];
        }
        // Each a triangle one wide and high (the meshes stand centred on
        // their groups).
        for (const ZintraSG::ZGXBox& box : boxes) {
            EXPECT_NEAR(box.Max.x - box.Min.x, 1, 1e-5);
            EXPECT_NEAR(box.Max.Y - box.Min.Y, 1, 1e-5);
        }
    }
    EXPECT_TRUE(TempFolderEmpty());
}

// A packaged LightWave model damaged in several ways: a file the converter
// cannot read is refused with its reason; one whose layers lost the spread
// of their points comes in with what no view would show left out and
// named, or, when that is everything, is refused with it.
TEST_F(Dispatcher, DamagedLightWaveFilesSayWhatTheyLeftOut) {
    const std::string kLayers = "/usr/share/assimp/models/LWO/LWO2/hierarchy.lwo";
    REQUIRE_OUTSIDE(win::FileExists(kLayers), "assimp-testmodels");
    std::ifstream in(kLayers, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), {});
    // The offset of the n-th chunk `id` (from 0) after the form's header.
    const auto chunk = [&](const std::string& id, int n) {
        for (size_t at = 12; at + 8 <= whole.size();) {
            const uint32_t size = uint32_t(uint8_t(whole[at + 4])) << 24 |
                                  uint32_t(uint8_t(whole[at + 5])) << 16 |
                                  uint32_t(uint8_t(whole[at + 6])) << 8 | uint8_t(whole[at + 7]);
            if (whole.compare(at, 4, id) == 0 && n-- == 0) return std::make_pair(at, size);
            at += 8 + size + (size & 1);
        }
        ADD_FAILURE() << "no chunk " << id;
        return std::make_pair(size_t(0), uint32_t(0));
    };
    const size_t at30 = whole.size() * 3 / 10;
    std::string seeded = whole;
    std::mt19937 random(157);
    for (size_t i = at30; i < seeded.size(); ++i) seeded[i] = char(random() & 0xFF);
    // Every point of the layers given one value: their faces have no area.
    const auto samePoints = [&](std::initializer_list<int> layers) {
        std::string bytes = whole;
        for (const int layer : layers) {
            const auto [at, size] = chunk("PNTS", layer);
            std::fill_n(bytes.begin() + long(at + 8), size, '\xA5');
        }
        return bytes;
    };
    const struct {
        const char* name;
        std::string bytes;
        size_t objects;       // 0: refused
        const char* message;  // of the refusal, or of what was left out
    } cases[] = {
        {"cut.lwo", whole.substr(0, at30), 0, "The converter could not read"},
        {"seeded.lwo", seeded, 0, "The converter could not read"},
        {"flat.lwo", samePoints({0, 1, 2, 3}), 0,
         "the file holds no faces; left out: 4 objects: their faces have no area"},
        {"oneflat.lwo", samePoints({1}), 3, "1 object: its faces have no area"},
    };
    Bind();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = Counts();
        const auto [shown, boxes] = ImportBytes(c.name, c.bytes);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find(c.message), std::string::npos) << shown[0];
        EXPECT_EQ(boxes.size(), c.objects);
        if (c.objects == 0) {
            EXPECT_EQ(Counts(), before);
            continue;
        }
        EXPECT_EQ(shown[0].rfind("The import of ", 0), 0u) << shown[0];
        for (const ZintraSG::ZGXBox& box : boxes) EXPECT_GT(box.Max.x - box.Min.x, 0.1f);
    }
    EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(Dispatcher, UnreadableDirectXFile) {
    Bind();
    const auto before = Counts();
    prompts->AnswerMsgBox(win::vbOK);
    const auto shown = Import(Write("empty.x", ""));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].substr(0, shown[0].find("\n\n")), modImport::kFileFormatInvalid);
    EXPECT_EQ(Counts(), before);
    EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(Dispatcher, DialogChecksTheExtensionAndPausesRecovery) {
    Bind();
    program::SaveAppSetting("RecoveryFile", "/work/copy.ztr");
    // Cancel: nothing.
    prompts->AnswerOpen("");
    modImport::ShowImportDialog(6, host);
    EXPECT_EQ(host.calls, "");

    const std::string nff = Write("a.nff", "");
    const std::string obj = Write("A.OBJ", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    prompts->AnswerOpen(nff).AnswerMsgBox(win::vbOK).AnswerOpen(obj).AnswerMsgBox(win::vbNo);
    modImport::ShowImportDialog(6, host);
    const auto shown = prompts->Shown();
    ASSERT_EQ(shown.size(), 5u);  // the cancelled dialog first
    EXPECT_EQ(shown[1].file.filter, "Wavefront (*.obj)|*.obj");
    EXPECT_EQ(shown[2].text, modImport::kFileTypeNotCorrect);
    EXPECT_EQ(shown[3].kind, win::testing::PromptKind::OpenFile);
    EXPECT_EQ(shown.back().text, modImport::kOptimizeQuestion);
    EXPECT_EQ(NewMeshes().size(), 1u);
    // No: every corner its own point.
    EXPECT_EQ(NewMeshes()[0]->GetPointCount(), 3);
    EXPECT_EQ(host.calls, "select modelling modelling finish undo ");
    EXPECT_EQ(program::GetAppSetting("RecoveryFile"), "/work/copy.ztr");
}

}  // namespace
}  // namespace formats::testing
