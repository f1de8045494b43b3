/*
 * Checks the .x reader and writer from both sides. Meshes built in memory are saved, loaded back
 * and compared exactly, and hand-made text and binary samples are parsed and checked field by
 * field. Parsing works on bytes in memory, reading and splitting on a path, and a mesh loads
 * either from a path or from data already read. Refusals are checked by error number and, where
 * the wording matters, by their text; a failed save must also leave the previous file as it was.
 * Two tests hand written files to the assimp tool as a second, independent reader.
 */
#include "rm/Engine.h"
#include "rm/Errors.h"
#include "rm/XFile.h"

#include "Expect.h"
#include "MeshFixtures.h"
#include "XFileSamples.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <com/testing/RequireTool.h>
#include <outfile/testing/NameKinds.h>
#include <outfile/testing/StoppingReader.h>
#include <csignal>
#include <cstring>

using namespace rm;
using com::Ref;

namespace {

class XFileTest : public ::testing::Test {
protected:
    // The test framework makes a new fixture for each test, so each starts with an empty folder,
    // and the folder is removed when the fixture goes.
    QTemporaryDir dir;
    std::string Path(const char* name) { return dir.filePath(name).toStdString(); }
    // Replaces the file's contents, so a loop may reuse one name. The size is passed on explicitly
    // because binary samples contain zero bytes. A failed open ends this helper only: the failure
    // is recorded and the test goes on.
    void Write(const char* name, const std::string& bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), qint64(bytes.size()));
    }
    std::string Read(const std::string& path) {
        QFile f(QString::fromStdString(path));
        // ASSERT needs a function that returns void, so a failed open is recorded here and the
        // result is an empty string.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll().toStdString();
    }
};

// A mesh that uses everything the writer writes.
Ref<MeshBuilder> MakeRichMesh() {
    auto m = MakeCube();
    m->SetName("Box-1");
    m->GenerateNormals(0.5f, kGenerateNormalsUseCreaseAngle);
    // One extra pentagon sharing cube vertices.
    m->AddVertex(0, 2, 0);
    Ref<Face> f = m->CreateFace();
    // Five different vertices share normal 0, so the file must keep the normal indexes apart from
    // the vertex indexes.
    for (int v : {2, 3, 8, 7, 6}) f->AddVertexAndNormalIndexed(v, 0);
    // Eighths and sixteenths are exact in binary and short in decimal, which suits a comparison
    // without tolerance: vertex 3 gets 0.375 and 0.8125.
    for (int32_t i = 0; i < m->GetVertexCount(); ++i)
        m->SetTextureCoordinates(i, 0.125f * i, 1 - 0.0625f * i);
    m->SetVertexColor(3, CreateColorRGBA(0.2f, 0.4f, 0.6f, 0.8f));
    auto gold = com::New<Material>(20.0f);
    gold->SetName("gold");
    gold->SetSpecular(1, 0.9f, 0.5f);
    gold->SetEmissive(0.1f, 0.1f, 0);
    auto plain = com::New<Material>(0.0f);
    plain->SetName("plain");
    auto tex = com::New<Texture>();
    // The texture has a name and no picture; the name is what the file has to carry.
    tex->SetName("maps/gold.png");
    // Odd faces get gold and the texture, even faces get plain and none. Face 4 is plain like face
    // 2 but has its own colour, half-transparent orange, so the writer can't tell the faces'
    // materials apart by the material object alone.
    for (int i = 0; i < m->GetFaceCount(); ++i) {
        m->GetFace(i)->SetMaterial(i % 2 ? gold.Get() : plain.Get());
        if (i % 2) m->GetFace(i)->SetTexture(tex.Get());
        if (i == 4) m->GetFace(i)->SetColor(0x80FF8000);
    }
    return m;
}

// Compares with a tolerance of 0, since the text form must bring back each float exactly. The
// vertex and normal counts are asserted first so that the loops over them stay inside both lists.
// Materials are compared by value; whether faces share one object is for the caller to check.
void ExpectSameMesh(const MeshBuilder& a, const MeshBuilder& b) {
    std::vector<Vector> va, na, vb, nb;
    std::vector<int32_t> da, db;
    a.GetGeometry(va, na, da);
    b.GetGeometry(vb, nb, db);
    ASSERT_EQ(va.size(), vb.size());
    for (size_t i = 0; i < va.size(); ++i) EXPECT_VEC_NEAR(va[i], vb[i], 0) << "vertex " << i;
    ASSERT_EQ(na.size(), nb.size());
    for (size_t i = 0; i < na.size(); ++i) EXPECT_VEC_NEAR(na[i], nb[i], 0) << "normal " << i;
    EXPECT_EQ(da, db);
    for (int32_t i = 0; i < a.GetVertexCount(); ++i) {
        float ua, wa, ub, wb;
        a.GetTextureCoordinates(i, ua, wa);
        b.GetTextureCoordinates(i, ub, wb);
        EXPECT_EQ(ua, ub);
        EXPECT_EQ(wa, wb);
        EXPECT_EQ(a.GetVertexColor(i), b.GetVertexColor(i)) << "vertex colour " << i;
    }
    for (int32_t i = 0; i < a.GetFaceCount(); ++i) {
        const Face& fa = *a.GetFace(i);
        const Face& fb = *b.GetFace(i);
        EXPECT_EQ(fa.GetColor(), fb.GetColor()) << "face " << i;
        // Both are set or both are empty after this, so the test of one side below is enough to
        // use either.
        ASSERT_EQ(bool(fa.GetMaterial()), bool(fb.GetMaterial()));
        if (fa.GetMaterial()) {
            EXPECT_EQ(fa.GetMaterial()->GetName(), fb.GetMaterial()->GetName());
            EXPECT_EQ(fa.GetMaterial()->GetPower(), fb.GetMaterial()->GetPower());
            EXPECT_EQ(fa.GetMaterial()->GetSpecular().g, fb.GetMaterial()->GetSpecular().g);
            EXPECT_EQ(fa.GetMaterial()->GetEmissive().r, fb.GetMaterial()->GetEmissive().r);
        }
        ASSERT_EQ(bool(fa.GetTexture()), bool(fb.GetTexture()));
        if (fa.GetTexture()) {
            EXPECT_EQ(fa.GetTexture()->GetName(), fb.GetTexture()->GetName());
        }
    }
}

}  // namespace

// Goes through the file twice: once to compare values, and once more to compare bytes.
TEST_F(XFileTest, SavedMeshLoadsBackTheSame) {
    auto m = MakeRichMesh();
    m->Save(Path("rich.x"));
    MeshBuilder back;
    back.Load(Path("rich.x"));
    EXPECT_EQ(back.GetName(), "Box-1");
    ExpectSameMesh(*m, back);
    // Materials shared by faces in the mesh stay shared after loading.
    EXPECT_TRUE(back.GetFace(1)->GetMaterial().Is(back.GetFace(3)->GetMaterial().Get()));

    // Saving what was loaded gives the same file.
    back.Save(Path("again.x"));
    // The byte comparison also catches what the comparison of values can't see, such as materials
    // written in another order or numbers spelled differently.
    EXPECT_EQ(Read(Path("rich.x")), Read(Path("again.x")));
}

TEST_F(XFileTest, EmptyMeshesAndLongTextureNamesRoundTrip) {
    MeshBuilder empty;
    // A mesh without vertices or faces is still written as a mesh. The load must accept it, unlike
    // a file that has no mesh object, which is refused as a bad file.
    empty.Save(Path("empty.x"));
    MeshBuilder back;
    back.Load(Path("empty.x"));
    EXPECT_EQ(back.GetVertexCount() + back.GetFaceCount(), 0);

    auto m = MakeCube();
    auto tex = com::New<Texture>();
    // The name has 306 characters, and its folder part alone is longer than the 255 bytes that
    // common file systems allow. No such picture can be there, yet the name must come back whole.
    const std::string longName = std::string(300, 'd') + "/t.png";
    tex->SetName(longName);
    m->SetTexture(tex.Get());
    m->Save(Path("long.x"));
    back.Load(Path("long.x"));
    EXPECT_EQ(back.GetFace(0)->GetTexture()->GetFullName(), longName);
}

TEST_F(XFileTest, SaveFlagsLeaveOutWhatIsNotAsked) {
    auto m = MakeRichMesh();
    // With no flags set, the geometry alone is written.
    m->Save(Path("bare.x"), XFileFormat::Text, 0);
    std::string text = Read(Path("bare.x"));
    EXPECT_EQ(text.find("MeshNormals"), std::string::npos);
    EXPECT_EQ(text.find("MeshTextureCoords"), std::string::npos);
    EXPECT_EQ(text.find("MeshMaterialList"), std::string::npos);
    // Materials without textures: the material list is there, but no texture name stands inside
    // it.
    m->Save(Path("notex.x"), XFileFormat::Text, save::Normals | save::Materials);
    text = Read(Path("notex.x"));
    EXPECT_NE(text.find("MeshMaterialList"), std::string::npos);
    EXPECT_EQ(text.find("TextureFilename"), std::string::npos);
    // Binary files can be read but not written, and the refusal has its own error number.
    EXPECT_EQ(ErrorOf([&] { m->Save(Path("b.x"), XFileFormat::Binary); }), err::NotSupported);
}

// Every name the system allows, and a link that stays a link.
TEST_F(XFileTest, LongNamesAndLinksAreWritten) {
    auto m = MakeCube();
    // 253 characters and the ending make 255, the longest file name common file systems take. A
    // writer that named its temporary file by adding to this name would fail here.
    const std::string longest = Path((std::string(253, 'x') + ".x").c_str());
    m->Save(longest);
    MeshBuilder back;
    back.Load(longest);
    EXPECT_EQ(back.GetFaceCount(), m->GetFaceCount());

    m->Save(Path("real.x"));
    ASSERT_TRUE(QFile::link(QString::fromStdString(Path("real.x")), dir.filePath("link.x")));
    // The moved vertex makes the new text differ from the old, so the search at the end can tell a
    // rewritten target from one left alone.
    m->SetVertex(0, 5, 5, 5);
    m->Save(Path("link.x"));
    EXPECT_TRUE(QFileInfo(dir.filePath("link.x")).isSymLink());
    back.Load(Path("real.x"));
    EXPECT_EQ(back.GetVertexCount(), m->GetVertexCount());
    // Reading link.x follows the link, so this holds as long as the link still leads to real.x;
    // the next check shows that the target itself has the new text.
    EXPECT_EQ(Read(Path("real.x")), Read(Path("link.x")));
    EXPECT_NE(Read(Path("real.x")).find("5.0;5.0;5.0;"), std::string::npos)
        << Read(Path("real.x")).substr(0, 400);
}

TEST_F(XFileTest, AFailedSaveKeepsTheOldFile) {
    auto m = MakeCube();
    m->Save(Path("keep.x"));
    std::string before = Read(Path("keep.x"));
    EXPECT_EQ(ErrorOf([&] { m->Save(Path("no/such/folder/x.x")); }), err::BadFile);
    // Infinity can't be written as a number in the file, so the save is refused for its value and
    // not for its path.
    m->SetVertex(0, std::numeric_limits<float>::infinity(), 0, 0);
    EXPECT_EQ(ErrorOf([&] { m->Save(Path("keep.x")); }), err::BadValue);
    EXPECT_EQ(Read(Path("keep.x")), before);

    // The disk fills up halfway through the new file: a file size limit stops
    // the write (as root, a read-only folder would not).
    auto big = MakeCube();
    // 4000 vertices of at least ten characters each make over 40,000 bytes, well past the limit of
    // 16,384 set below.
    for (int i = 0; i < 4000; ++i) big->AddVertex(float(i), 0.5f, 0.25f);
    rlimit was{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    rlimit small = was;
    // Only the soft limit is lowered. The hard limit stays, since a process without privileges
    // could not raise that one again.
    small.rlim_cur = 16 * 1024;
    // By default this signal ends the process when a write passes the limit. While it is ignored,
    // the write fails with an error that the save can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int32_t failed = ErrorOf([&] { big->Save(Path("keep.x")); });
    // The limit and the handler are put back before anything is checked, because the limit holds
    // for the whole process, including test output that goes to a file.
    setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(failed, err::BadFile);
    EXPECT_EQ(Read(Path("keep.x")), before);
    // The unfinished new file must not stay in the folder beside the old one; the listing shows
    // files whose names are not hidden.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.x"});
}

// Every kind of name a mesh is saved under (a script's object Save): a
// 0600 file stays 0600, a second link and a link's target get the new text,
// a pipe's reader gets it, a device stays one, a name the user may not open
// is refused with its reason.
TEST(XFileSave, EveryKindOfNameGetsTheMeshAsItsKindAllows) {
    auto m = MakeCube();
    // The helper expects a writer that answers true, or false with a reason, so the exception is
    // turned into that form. Anything other than a com::Error would pass through.
    outfile::testing::EveryKind([&](const std::string& name, std::string& error) {
        try {
            m->Save(name);
            return true;
        } catch (const com::Error& e) {
            error = e.Description();
            return false;
        }
    });
}

// A pipe whose reader goes after 100 bytes: the save fails with the file
// named and the reason, and the program goes on.
TEST(XFileSave, APipeWhoseReaderGoesFailsTheSave) {
    auto big = MakeCube();
    // A Linux pipe holds 64 KiB by default. A smaller mesh could fit in it whole, and the save
    // could succeed before the reader's end was noticed; 8000 vertices take at least 80,000 bytes.
    for (int i = 0; i < 8000; ++i) big->AddVertex(float(i), 0.5f, 0.25f);  // past 64 KiB
    QTemporaryDir dir;
    const std::string name = dir.filePath("pipe.x").toStdString();
    const auto run = outfile::testing::WriteToStoppingReader(name, [&](std::string& error) {
        try {
            big->Save(name);
            return true;
        } catch (const com::Error& e) {
            error = e.Description();
            return false;
        }
    });
    // Writing to a pipe that nobody reads raises SIGPIPE, which by default ends the process, so
    // the save has to come back with an error instead.
    EXPECT_EQ(run.signal, 0);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.said, "Cannot write " + name + ": the program reading this pipe stopped reading");
    EXPECT_EQ(run.got, 100u);
}

TEST_F(XFileTest, TheModelToolAcceptsWrittenFiles) {
    QString tool = QStandardPaths::findExecutable("assimp");
    REQUIRE_OUTSIDE(!tool.isEmpty(), "assimp is not installed");
    auto noNormals = com::New<MeshBuilder>();
    std::vector<Vector> v = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    // Three corners, their vertex indexes 0, 1 and 2, and a 0 that ends the list. No normals are
    // passed, so no normal indexes stand among them.
    std::vector<int32_t> d = {3, 0, 1, 2, 0};
    noNormals->AddFaces(v, {}, d);
    struct Case {
        const char* file;
        Ref<MeshBuilder> mesh;
        int32_t flags;
    } cases[] = {
        {"rich.x", MakeRichMesh(), save::All},
        {"cube.x", MakeCube(), save::All},
        {"plain.x", MakeRichMesh(), 0},
        {"tri.x", noNormals, save::All},
    };
    // The cases run from everything the writer can write down to bare geometry, and include a mesh
    // that was given no normals although all parts are asked for.
    for (const auto& c : cases) {
        c.mesh->Save(Path(c.file), XFileFormat::Text, c.flags);
        QProcess p;
        p.start(tool, {"info", QString::fromStdString(Path(c.file))});
        // This also fails when the tool can't be started, and the time limit keeps a hanging tool
        // from blocking the run.
        ASSERT_TRUE(p.waitForFinished(30000)) << c.file;
        std::string out = p.readAllStandardOutput().toStdString();
        EXPECT_EQ(p.exitCode(), 0) << c.file << "\n"
                                   << out << p.readAllStandardError().toStdString();
        // A good exit code is not enough: the tool must also have printed its summary of the
        // scene.
        EXPECT_NE(out.find("Meshes:"), std::string::npos) << out;
    }
}

TEST_F(XFileTest, TextFileWithFramesTemplatesAndReferences) {
    // The sample also holds a comment, a template and an object of an unknown kind with a
    // reference inside it. The parser must step over all three, and the counts below show that
    // they added nothing.
    xfile::XFileData data = xfile::Parse(kFramedText);
    ASSERT_EQ(data.frames.size(), 2u);
    EXPECT_EQ(data.frames[0].name, "Root");
    // A parent is an index into the same list, and -1 marks a frame at the top of the file.
    EXPECT_EQ(data.frames[0].parent, -1);
    EXPECT_EQ(data.frames[1].name, "Arm");
    EXPECT_EQ(data.frames[1].parent, 0);
    // The translation is in the fourth row: the matrix of Arm ends in 2, 0, 0, 1.
    EXPECT_EQ(data.frames[1].transform.m[3][0], 2);
    ASSERT_EQ(data.meshes.size(), 2u);
    // Meshes are listed in the order of the text. ArmMesh comes before Hand although its frame
    // lies deeper.
    const auto& arm = data.meshes[0];
    EXPECT_EQ(arm.name, "ArmMesh");
    EXPECT_EQ(arm.frame, 1);
    EXPECT_EQ(data.meshes[1].frame, 0);
    ASSERT_EQ(arm.materials.size(), 2u);
    EXPECT_EQ(arm.materials[0].name, "Red");  // by reference to the top-level material
    EXPECT_EQ(arm.materials[0].textureFileName, "red.png");
    EXPECT_EQ(arm.materials[1].name, "Blue");
    // The file gives 1, 0, so face 0 uses Blue and face 1 uses Red.
    EXPECT_EQ(arm.faceMaterials, (std::vector<uint32_t>{1, 0}));

    Write("framed.x", kFramedText);
    MeshBuilder first;
    first.Load(Path("framed.x"));  // the first mesh of the file
    EXPECT_EQ(first.GetName(), "ArmMesh");
    EXPECT_EQ(first.GetFaceCount(), 2);
    EXPECT_EQ(first.GetNormalCount(), 2);  // face normals: the file has none
    // Face 0 has Blue with an alpha of 0.5: 0.5 times 255 is 127.5, rounded up to 0x80, in front
    // of red 00, green 00 and blue FF.
    EXPECT_EQ(first.GetFace(0)->GetColor(), 0x800000FFu);
    EXPECT_EQ(first.GetFace(1)->GetMaterial()->GetPower(), 5);
    // The texture file is missing: the face still names it.
    EXPECT_EQ(first.GetFace(1)->GetTexture()->GetName(), "red.png");
    EXPECT_EQ(first.GetFace(1)->GetTexture()->GetWidth(), 0);
}

// A caller that has read the file already gets the mesh a load of the file
// gives, its textures looked for beside the file named.
TEST_F(XFileTest, AFileReadOnceLoadsAsTheFileDoes) {
    Write("framed.x", kFramedText);
    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    // With the picture in place, the texture that the framed sample names can be found.
    ASSERT_TRUE(red.save(dir.filePath("red.png"), "PNG"));
    MeshBuilder fromFile, fromRead;
    fromFile.Load(Path("framed.x"));
    // The path is passed beside the data because the data alone doesn't say which folder to search
    // for textures.
    fromRead.Load(xfile::ReadFile(Path("framed.x")), Path("framed.x"), {});
    EXPECT_EQ(fromRead.GetName(), fromFile.GetName());
    ExpectSameMesh(fromFile, fromRead);
    // The comparison above looks at texture names only. A width of 2 shows that the picture was
    // really read; a texture whose file is missing has a width of 0.
    EXPECT_EQ(fromRead.GetFace(1)->GetTexture()->GetWidth(), 2);

    MeshBuilder none;
    // Data without a mesh is refused just as a file without one is.
    EXPECT_EQ(ErrorOf([&] { none.Load(xfile::XFileData{}, Path("framed.x"), {}); }), err::BadFile);
}

TEST_F(XFileTest, SplitGivesFramesParentsFirstAndMeshesPerFrame) {
    Write("framed.x", kFramedText);
    xfile::Split s = xfile::SplitFile(Path("framed.x"));
    // Splitting puts a frame for the file in front of Root and Arm, so each index is one higher
    // than in the parsed data: Arm is 1 there and 2 here.
    ASSERT_EQ(s.frames.size(), 3u);
    EXPECT_EQ(s.frames[0].parent, -1);  // the file itself
    EXPECT_EQ(s.frames[1].parent, 0);
    EXPECT_EQ(s.frames[2].parent, 1);
    EXPECT_VEC_NEAR(s.frames[1].position, (Vector{0, 0, 5}), 0);
    EXPECT_VEC_NEAR(s.frames[2].position, (Vector{2, 0, 0}), 0);
    // The direction is the third row of Arm's matrix, 1, 0, 0, and the up vector is its second
    // row, 0, 1, 0.
    EXPECT_VEC_NEAR(s.frames[2].direction, (Vector{1, 0, 0}), 0);
    EXPECT_VEC_NEAR(s.frames[2].up, (Vector{0, 1, 0}), 0);
    ASSERT_EQ(s.meshes.size(), 2u);
    EXPECT_EQ(s.meshes[0].frame, 2);
    EXPECT_EQ(s.meshes[0].mesh->GetFaceCount(), 2);
    EXPECT_EQ(s.meshes[1].frame, 1);
    EXPECT_EQ(s.meshes[1].mesh->GetName(), "Hand");

    // Rebuilt as frames, the arm's mesh lands where the file puts it.
    Engine e;
    std::vector<Ref<Frame>> frames;
    for (const auto& f : s.frames) {
        // This lookup relies on parents coming before their children: the parent's frame must
        // already be in the list.
        frames.push_back(e.CreateFrame(f.parent >= 0 ? frames[f.parent].Get() : nullptr));
        frames.back()->SetLocalTransform(f.transform);
    }
    // Arm turns (0, 0, 1) into (1, 0, 0) and moves it by 2 along x to (3, 0, 0); Root then adds 5
    // along z.
    EXPECT_VEC_NEAR(frames[2]->Transform({0, 0, 1}), (Vector{3, 0, 5}), 1e-6f);
}

TEST_F(XFileTest, BinaryFilesReadAsText) {
    Write("tri.x", MakeBinarySample());
    xfile::Split s = xfile::SplitFile(Path("tri.x"));
    // The frame for the file and Top, whose matrix has 7, 8, 9 in its last row.
    ASSERT_EQ(s.frames.size(), 2u);
    EXPECT_VEC_NEAR(s.frames[1].position, (Vector{7, 8, 9}), 0);
    ASSERT_EQ(s.meshes.size(), 1u);
    const MeshBuilder& m = *s.meshes[0].mesh;
    EXPECT_EQ(m.GetName(), "Tri");
    EXPECT_EQ(m.GetVertexCount(), 3);
    EXPECT_VEC_NEAR(m.GetVertex(1), (Vector{0, 1, 0}), 0);
    EXPECT_VEC_NEAR(m.GetNormal(0), (Vector{0, 0, -1}), 0);
    float u, v;
    // The list 0, 0, 0, 1, 1, 0 is read in pairs, so vertex 2 has the third pair, 1 and 0.
    m.GetTextureCoordinates(2, u, v);
    EXPECT_EQ(u, 1);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(m.GetFace(0)->GetColor(), 0xFF00FF00u);
    EXPECT_EQ(m.GetFace(0)->GetMaterial()->GetName(), "Green");
    // The power is the fifth number of the material, right after the four of its colour.
    EXPECT_EQ(m.GetFace(0)->GetMaterial()->GetPower(), 2);
    EXPECT_EQ(m.GetFace(0)->GetTexture()->GetName(), "grass.png");
}

TEST_F(XFileTest, BinaryFilesWithDoublesAndSingleIntegers) {
    BinaryX b;
    // The whole header is replaced so that the values after token 7 are read as 8 bytes each.
    b.bytes = "xof 0303bin 0064";
    b.Name("Mesh").Open();
    b.Word(3).Dword(3);  // a single integer token
    b.Doubles({0, 0, 0, 0, 1.5, 0, 1, 0, 0}).Ints({1, 3, 0, 1, 2}).Close();
    xfile::XFileData d = xfile::Parse(b.bytes);
    ASSERT_EQ(d.meshes.size(), 1u);
    // 1.5 is exact both as a double and as a float, so narrowing it loses nothing and the
    // tolerance can be 0.
    EXPECT_VEC_NEAR(d.meshes[0].positions[1], (Vector{0, 1.5f, 0}), 0);

    BinaryX huge;
    // The list claims 0x40000000 integers, and four bytes follow. Four times that count is 2 to
    // the power of 32, which wraps to 0 in 32 bits, so a size check has to be made without that
    // overflow.
    huge.Name("Mesh").Open().Word(6).Dword(0x40000000).Dword(3);
    EXPECT_EQ(ErrorOf([&] { xfile::Parse(huge.bytes); }), err::BadFile);
    BinaryX unknown;
    unknown.Word(99);
    EXPECT_EQ(ErrorOf([&] { xfile::Parse(unknown.bytes); }), err::BadFile);
}

TEST_F(XFileTest, BadFilesGiveClearErrors) {
    // Supplies the header and three vertices, so a body starts at the face count and its valid
    // vertex indexes are 0 to 2.
    auto mesh = [](const std::string& body) {
        return "xof 0303txt 0032\nMesh {\n 3; 0;0;0;, 0;1;0;, 1;0;0;;\n" + body + "}\n";
    };
    // Several cases go just one past the end: vertex index 3 of three vertices, normal index 1 of
    // one normal, material index 1 of one material. The count of 99999999 has to be refused
    // because the data runs out.
    struct Case {
        const char* name;
        std::string text;
        int32_t error;
    } cases[] = {
        {"no header", "Mesh { }", err::BadFile},
        {"compressed and cut", "xof 0303tzip0032xxxxxxxx", err::BadFile},
        {"odd float size", "xof 0303txt 0016\n", err::BadFile},
        {"vertex index past the vertices", mesh(" 1; 3;0,1,3;;\n"), err::BadFile},
        {"face count past the data", mesh(" 99999999; 3;0,1,2;;\n"), err::BadFile},
        {"negative count", "xof 0303txt 0032\nMesh { -3; }", err::BadFile},
        {"normals for other faces",
         mesh(" 1; 3;0,1,2;;\n MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; }\n"), err::BadFile},
        {"normal index past the normals",
         mesh(" 1; 3;0,1,2;;\n MeshNormals { 1; 0;0;1;; 1; 3;0,0,1;; }\n"), err::BadFile},
        {"texture coordinates for too few vertices",
         mesh(" 1; 3;0,1,2;;\n MeshTextureCoords { 2; 0;0;, 1;1;; }\n"), err::BadFile},
        {"material index past the materials",
         mesh(" 1; 3;0,1,2;;\n MeshMaterialList { 1; 1; 1;; Material { 1;1;1;1;; 0; 0;0;0;; "
              "0;0;0;; } }\n"),
         err::BadFile},
        {"missing material",
         mesh(" 1; 3;0,1,2;;\n MeshMaterialList { 2; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; "
              "0;0;0;; } }\n"),
         err::BadFile},
        {"unknown material reference",
         mesh(" 1; 3;0,1,2;;\n MeshMaterialList { 1; 1; 0;; { Nope } }\n"), err::BadFile},
        {"vertex colour for a missing vertex",
         mesh(" 1; 3;0,1,2;;\n MeshVertexColors { 1; 5;1;1;1;1;;; }\n"), err::BadFile},
        {"unclosed object", mesh(" 1; 3;0,1,2;;\n Frame { "), err::BadFile},
        {"bad number", mesh(" 1; 3;0,1,2e;;\n"), err::BadFile},
        {"unterminated string",
         "xof 0303txt 0032\nMaterial { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"x",
         err::BadFile},
        {"no mesh at all", "xof 0303txt 0032\nHeader { 1; 0; 1; }\n", err::BadFile},
    };
    for (const auto& c : cases) {
        Write("bad.x", c.text);
        MeshBuilder m;
        // The cases go through a load and not the parser alone, because a load also refuses
        // well-formed data that holds no mesh, as in the last case.
        EXPECT_EQ(ErrorOf([&] { m.Load(Path("bad.x")); }), c.error) << c.name;
    }
    MeshBuilder m;
    // A missing file has its own error number, so a caller can tell it from a file with bad
    // contents.
    EXPECT_EQ(ErrorOf([&] { m.Load(Path("missing.x")); }), err::FileNotFound);
    EXPECT_EQ(ErrorOf([&] { xfile::SplitFile(Path("missing.x")); }), err::FileNotFound);
}

TEST_F(XFileTest, FewerMaterialIndexesThanFacesRepeatTheLast) {
    // Two faces but a single material index, 1. Its value is not 0, so the result shows that the
    // last index was repeated and not that a default was filled in.
    std::string text =
        "xof 0303txt 0032\nMesh { 4; 0;0;0;, 0;1;0;, 1;0;0;, 1;1;0;; 2; 3;0,1,2;, 3;1,3,2;;\n"
        " MeshMaterialList { 2; 1; 1;; Material A { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; }\n"
        " Material B { 0;1;0;1;; 0; 0;0;0;; 0;0;0;; } } }\n";
    xfile::XFileData d = xfile::Parse(text);
    EXPECT_EQ(d.meshes[0].faceMaterials, (std::vector<uint32_t>{1, 1}));
}

// Frame, mesh and material names that begin with a digit, as several
// writers make them (3DSMesh_0, 0_mShape, 12), read as names; the numbers
// around them stay numbers.
constexpr const char* kDigitNames = R"(xof 0303txt 0032
Material 0_Red {
 1.0;0.0;0.0;1.0;;
 5.0;
 0.0;0.0;0.0;;
 0.0;0.0;0.0;;
}
Material 7 {
 0.0;1.0;0.0;1.0;;
 5.0;
 0.0;0.0;0.0;;
 0.0;0.0;0.0;;
}
Frame 3DSMesh_0 {
 FrameTransformMatrix {
  1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,-1.5e1,2,+3.0,1.0;;
 }
 Mesh 0_mShape {
  3;
  -1.5e-1;0;0;,
  0;1.5E1;0;,
  1;0;0;;
  1;
  3;0,1,2;;
  MeshMaterialList {
   1;1;0;;
   { 0_Red }
  }
 }
 Frame 1e5 {
  Mesh 2x4 { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; }
 }
 Frame 12 {
  Mesh 34 { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; MeshMaterialList { 1;1;0;; { 7 } } }
 }
}
)";

TEST_F(XFileTest, NamesThatBeginWithADigit) {
    const xfile::XFileData d = xfile::Parse(kDigitNames);
    ASSERT_EQ(d.frames.size(), 3u);
    EXPECT_EQ(d.frames[0].name, "3DSMesh_0");
    EXPECT_EQ(d.frames[1].name, "1e5");  // a number's spelling where a name stands
    EXPECT_EQ(d.frames[2].name, "12");
    // -1.5e1 is -15. The same characters that may begin a name must still be read as a sign, a
    // fraction and an exponent here, and +3.0 below as 3.
    EXPECT_EQ(d.frames[0].transform.m[3][0], -15);
    EXPECT_EQ(d.frames[0].transform.m[3][2], 3);
    ASSERT_EQ(d.meshes.size(), 3u);
    EXPECT_EQ(d.meshes[0].name, "0_mShape");
    EXPECT_EQ(d.meshes[0].frame, 0);
    EXPECT_VEC_NEAR(d.meshes[0].positions[0], (Vector{-0.15f, 0, 0}), 0);
    EXPECT_VEC_NEAR(d.meshes[0].positions[1], (Vector{0, 15, 0}), 0);
    ASSERT_EQ(d.meshes[0].materials.size(), 1u);
    EXPECT_EQ(d.meshes[0].materials[0].name, "0_Red");
    EXPECT_EQ(d.meshes[1].name, "2x4");
    EXPECT_EQ(d.meshes[1].frame, 1);
    EXPECT_EQ(d.meshes[2].name, "34");
    EXPECT_EQ(d.meshes[2].frame, 2);
    ASSERT_EQ(d.meshes[2].materials.size(), 1u);
    // In braces the 7 is the name of a material, while the digits just before it in the same list
    // are counts and an index.
    EXPECT_EQ(d.meshes[2].materials[0].name, "7");  // by reference

    // Binary files hold names as names: the same names read there too.
    BinaryX b;
    // A name token carries its own length, so nothing has to be guessed from the first character.
    b.Name("Frame").Name("3DSMesh_0").Open();
    b.Name("Mesh").Name("0_mShape").Open();
    b.Ints({3}).Floats({0, 0, 0, 0, 1, 0, 1, 0, 0}).Ints({1, 3, 0, 1, 2});
    b.Close().Close();
    const xfile::XFileData bin = xfile::Parse(b.bytes);
    ASSERT_EQ(bin.frames.size(), 1u);
    EXPECT_EQ(bin.frames[0].name, "3DSMesh_0");
    ASSERT_EQ(bin.meshes.size(), 1u);
    EXPECT_EQ(bin.meshes[0].name, "0_mShape");

    // Where a number belongs, a digit followed by letters is still refused.
    for (const char* body : {" 1; 3;0,1,2x;;\n", " 1x; 3;0,1,2;;\n"}) {
        const std::string text =
            std::string("xof 0303txt 0032\nMesh {\n 3; 0;0;0;, 0;1;0;, 1;0;0;;\n") + body + "}\n";
        EXPECT_EQ(ErrorOf([&] { xfile::Parse(text); }), err::BadFile) << body;
    }

    // The whole file, split into frames as the import takes it.
    Write("digits.x", kDigitNames);
    const xfile::Split s = xfile::SplitFile(Path("digits.x"));
    ASSERT_EQ(s.meshes.size(), 3u);
    EXPECT_EQ(s.meshes[0].mesh->GetName(), "0_mShape");

    // The model tool reads the same file with the same names.
    const QString tool = QStandardPaths::findExecutable("assimp");
    // The tool is looked for last, so the reader's own checks have run before its presence
    // matters.
    REQUIRE_OUTSIDE(!tool.isEmpty(), "assimp is not installed");
    QProcess p;
    p.start(tool, {"info", QString::fromStdString(Path("digits.x")), "-v"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const std::string out = p.readAllStandardOutput().toStdString();
    EXPECT_EQ(p.exitCode(), 0) << out << p.readAllStandardError().toStdString();
    EXPECT_NE(out.find("3DSMesh_0"), std::string::npos) << out;
}

// Digits alone are a name at any length: a frame, a mesh and a material
// named by 300 digits read as `Frame 12` does, the material found again
// by its reference.
TEST_F(XFileTest, DigitNamesOfAnyLength) {
    // As a number this is about 1e300, far beyond a float or any built-in integer, so the name
    // survives only if its characters are kept.
    const std::string digits(300, '9');
    for (const std::string& name : {digits, std::string("12"), std::string("Body_2")}) {
        // The trace is cut to 12 characters to keep the message of a failure short.
        SCOPED_TRACE(name.substr(0, 12));
        // The material, the frame and the mesh all have the same name, so the reference in braces
        // must find the material and not one of the other two.
        const std::string text = "xof 0303txt 0032\nMaterial " + name +
                                 " { 1;0;0;1;; 5; 0;0;0;; 0;0;0;; }\nFrame " + name + " {\n Mesh " +
                                 name +
                                 " { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;;\n"
                                 "  MeshMaterialList { 1; 1; 0;; { " +
                                 name + " } } }\n}\n";
        const xfile::XFileData d = xfile::Parse(text);
        ASSERT_EQ(d.frames.size(), 1u);
        EXPECT_EQ(d.frames[0].name, name);
        ASSERT_EQ(d.meshes.size(), 1u);
        EXPECT_EQ(d.meshes[0].name, name);
        ASSERT_EQ(d.meshes[0].materials.size(), 1u);
        EXPECT_EQ(d.meshes[0].materials[0].name, name);
    }
}

// What the reader's refusal quotes of the file stays a few dozen characters
// long, however long the name or token is; where a number belongs, a long
// run of digits is out of range, not a bad number.
TEST_F(XFileTest, RefusalsQuoteAShortPartOfLongTokens) {
    const std::string digits(300, '9');
    const auto mesh = [](const std::string& body) {
        return "xof 0303txt 0032\nMesh {\n 3; 0;0;0;, 0;1;0;, 1;0;0;;\n" + body + "}\n";
    };
    // The long runs stand in different places: a count, a coordinate, a number that begins well
    // and turns bad, and a reference. The reason expected differs with the place.
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"a face count of 300 digits", mesh(" " + digits + "; 3;0,1,2;;\n"), "is out of range"},
        {"a coordinate of 300 digits",
         "xof 0303txt 0032\nMesh {\n 3; " + digits + ";0;0;, 0;1;0;, 1;0;0;;\n 1; 3;0,1,2;;\n}\n",
         "is not finite or out of range"},
        {"a long bad number", mesh(" 1; 3;0,1,2" + std::string(300, '.') + ";;\n"), "bad number"},
        {"a long unknown material",
         mesh(" 1; 3;0,1,2;;\n MeshMaterialList { 1; 1; 0;; { " + std::string(300, 'M') + " } }\n"),
         "unknown material"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The error itself is needed here, not just its number, because the length of its text is
        // what is tested.
        const com::Error e = com::testing::RaisedError([&] { xfile::Parse(c.text); });
        EXPECT_EQ(e.Number(), err::BadFile);
        const std::string& why = e.Description();
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        // The ellipsis shows that the quoted token was cut.
        EXPECT_NE(why.find("…"), std::string::npos) << why;
        // The size is in bytes, and the ellipsis takes three of them in UTF-8. A token quoted
        // whole would need 300 or more, so it can't pass under 120.
        EXPECT_LT(why.size(), 120u) << why;
    }
}
