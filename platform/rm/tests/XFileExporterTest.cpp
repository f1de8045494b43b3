// .x files as exporters write them: standard template declarations, frame
// scale, shared and padded texture names, where textures are looked for,
// and files that must be refused.
#include "rm/Engine.h"
#include "rm/Errors.h"
#include "rm/XFile.h"

#include <rm/testing/XFileFixtures.h>
#include "Expect.h"
#include "XFileSamples.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <limits>

using namespace rm;
using com::Ref;

namespace {

// Writes models and pictures into a temporary folder, reads them back through xfile::Parse,
// ReadFile and SplitFile, and checks the meshes, frames, textures and errors that come out. Parse
// works on bytes in memory, while texture lookup needs real files, so those tests write the model
// with Write and the pictures with Image before they call SplitFile. WorldBox turns a split back
// into engine frames to check where the meshes end up, and ErrorFrom hands a raised error back as
// a value so that its number and text can both be checked.
class XFileExporterTest : public ::testing::Test {
protected:
    // Each test gets its own fixture object and so its own folder, which is removed with it.
    QTemporaryDir dir;
    std::string Write(const QString& folder, const char* name, const std::string& bytes) {
        QFile f(folder + "/" + name);
        // The function returns a value, so a fatal ASSERT cannot be used here and a failed open is
        // only recorded.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The length is passed because binary samples contain zero bytes. The file is flushed and
        // closed when f goes out of scope, before the caller can use the path; writing the same
        // name again replaces the old contents.
        f.write(bytes.data(), qint64(bytes.size()));
        return f.fileName().toStdString();
    }
    std::string Write(const char* name, const std::string& bytes) {
        return Write(dir.path(), name, bytes);
    }
    // The tests tell pictures apart by their width, so `size` serves as the picture's identity.
    static void Image(const QString& path, int size) {
        QImage img(size, size, QImage::Format_RGB32);
        img.fill(qRgb(180, 120, 60));
        ASSERT_TRUE(img.save(path));
    }
};

// The error a call raised, with its text.
template <class F>
com::Error ErrorFrom(F&& f) {
    try {
        f();
    } catch (const com::Error& e) {
        return e;
    }
    // Number 0 with no text stands for a call that raised nothing, so the caller's checks on
    // number and text fail instead of passing silently.
    return com::Error(0, "", "");
}

// Starts inside out, so the first point sets both corners: adding (1, 2, 3) makes min and max both
// (1, 2, 3). With no points it stays inside out.
struct Box {
    Vector min{1e30f, 1e30f, 1e30f}, max{-1e30f, -1e30f, -1e30f};
    void Add(const Vector& p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
};

// The split rebuilt as frames the way a loader places them: position,
// orientation, then scale; the box of every mesh in the scene's coordinates.
Box WorldBox(const xfile::Split& s, Engine& e) {
    std::vector<Ref<Frame>> frames;
    for (const auto& f : s.frames) {
        // A parent has to come before its children in the split, because it is looked up among the
        // frames already made. A negative index means no parent.
        frames.push_back(e.CreateFrame(f.parent >= 0 ? frames[size_t(f.parent)].Get() : nullptr));
        Frame* parent = f.parent >= 0 ? frames[size_t(f.parent)].Get() : nullptr;
        frames.back()->SetPosition(parent, f.position.x, f.position.y, f.position.z);
        frames.back()->SetOrientation(parent, f.direction, f.up);
        // The scale is combined before the transform already set, so it acts on the mesh's own
        // coordinates and does not scale the frame's position.
        frames.back()->AddScale(CombineType::Before, f.scale.x, f.scale.y, f.scale.z);
    }
    Box b;
    for (const auto& m : s.meshes)
        for (const Vector& v : m.mesh->Vertices()) b.Add(frames[size_t(m.frame)]->Transform(v));
    return b;
}

}  // namespace

TEST_F(XFileExporterTest, StandardTemplatesScaleAndSharedTextures) {
    const std::string text = rmtest::ExporterText();
    xfile::XFileData d = xfile::Parse(text);
    ASSERT_EQ(d.frames.size(), 2u);
    EXPECT_EQ(d.frames[1].name, "Shelf");
    ASSERT_EQ(d.meshes.size(), 2u);
    EXPECT_EQ(d.meshes[0].positions.size(), 6u);
    EXPECT_EQ(d.meshes[0].faces.counts, (std::vector<uint32_t>{6}));
    EXPECT_EQ(d.meshes[1].positions.size(), 12u);
    // One count for each face: the second mesh has a face of 4 corners and one of 8, which
    // together use its 12 positions.
    EXPECT_EQ(d.meshes[1].faces.counts, (std::vector<uint32_t>{4, 8}));
    ASSERT_EQ(d.meshes[0].materials.size(), 1u);
    EXPECT_EQ(d.meshes[0].materials[0].name, "Wood");                 // the template reference
    EXPECT_EQ(d.meshes[1].materials[0].textureFileName, "wood.png");  // the tab trimmed
    // One material index per face, so both faces use material 0.
    EXPECT_EQ(d.meshes[1].faceMaterials, (std::vector<uint32_t>{0, 0}));

    // The picture must be beside the model before SplitFile runs, since that is when textures are
    // looked up. Its width of 4 is what the checks below recognise.
    Image(dir.filePath(rmtest::kTextureName), 4);
    const std::string model = Write("model.x", text);
    xfile::Split s = xfile::SplitFile(model);
    // One frame more than the two that Parse gives, so the indices below differ from those in
    // d.frames.
    ASSERT_EQ(s.frames.size(), 3u);
    EXPECT_VEC_NEAR(s.frames[1].scale, (Vector{0.5f, 0.5f, 0.5f}), 1e-6f);
    EXPECT_VEC_NEAR(s.frames[1].direction, (Vector{0, 0, 1}), 1e-6f);
    EXPECT_VEC_NEAR(s.frames[2].scale, (Vector{1, 1, 1}), 0);
    EXPECT_VEC_NEAR(s.frames[2].position, (Vector{1, 0, 0}), 0);
    ASSERT_EQ(s.meshes.size(), 2u);
    // The first mesh hangs from frame 2, which is moved by 1 along x, and the second from frame 1,
    // which carries the scale of one half.
    EXPECT_EQ(s.meshes[0].frame, 2);
    EXPECT_EQ(s.meshes[1].frame, 1);

    // One texture for the file both meshes name, read once.
    const MeshBuilder& l = *s.meshes[0].mesh;
    const MeshBuilder& u = *s.meshes[1].mesh;
    ASSERT_TRUE(l.GetFace(0)->GetTexture());
    EXPECT_EQ(l.GetFace(0)->GetTexture()->GetWidth(), 4);
    // Compares the objects themselves: two textures loaded separately from the same picture would
    // fail here.
    EXPECT_EQ(u.GetFace(0)->GetTexture().Get(), l.GetFace(0)->GetTexture().Get());
    EXPECT_EQ(u.GetFace(1)->GetTexture().Get(), l.GetFace(0)->GetTexture().Get());

    // Placed with its scale the model is half the size of its meshes' units.
    Engine e;
    Box b = WorldBox(s, e);
    EXPECT_VEC_NEAR(b.min, (Vector{-2.5f, -1, 0}), 1e-5f);
    EXPECT_VEC_NEAR(b.max, (Vector{2.5f, 1.25f, 0}), 1e-5f);

    // Load takes a single mesh from a file that holds two: the 6 vertices are those of the first
    // mesh, and its face keeps its 6 corners instead of being cut into triangles.
    MeshBuilder first;
    first.Load(model);
    EXPECT_EQ(first.GetName(), "LShape");
    EXPECT_EQ(first.GetVertexCount(), 6);
    EXPECT_EQ(first.GetFace(0)->GetVertexCount(), 6);
}

TEST_F(XFileExporterTest, OpenTemplatesInBinaryFiles) {
    xfile::XFileData d = xfile::Parse(MakeBinaryTemplatesSample());
    ASSERT_EQ(d.meshes.size(), 1u);
    EXPECT_EQ(d.meshes[0].positions.size(), 3u);
}

TEST_F(XFileExporterTest, TexturesAreLookedForBesideTheModelThenAlongTheSearchPath) {
    // The same file name gets a different width in each folder: 2 in the current folder, 4 beside
    // the model and 8 on the search path. The width found therefore tells which folder won.
    QTemporaryDir current, elsewhere;
    Image(current.filePath(rmtest::kTextureName), 2);
    Image(dir.filePath(rmtest::kTextureName), 4);
    Image(elsewhere.filePath(rmtest::kTextureName), 8);
    const std::string model = Write("model.x", rmtest::ExporterText());
    const QString was = QDir::currentPath();
    // The current folder belongs to the whole process, so it is put back at the end of the test.
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    auto widthFound = [&](const std::vector<std::string>& searchPaths) {
        xfile::Split s = xfile::SplitFile(model, searchPaths);
        // GetTexture is used without a null check, so a face whose picture is not found must still
        // have a texture object, one of width 0.
        return s.meshes[0].mesh->GetFace(0)->GetTexture()->GetWidth();
    };
    EXPECT_EQ(widthFound({elsewhere.path().toStdString()}), 4);  // the model's own
    // With the model's own picture gone, the lookup has to move on to the search path. Each call
    // splits the file again, so the earlier result must not be reused.
    ASSERT_TRUE(QFile::remove(dir.filePath(rmtest::kTextureName)));
    EXPECT_EQ(widthFound({elsewhere.path().toStdString()}), 8);
    EXPECT_EQ(widthFound({}), 0);     // never the current folder by itself...
    EXPECT_EQ(widthFound({"."}), 2);  // ...only when the search path names it
    QDir::setCurrent(was);
}

// Names written on a system that ignores letter case, or with the folder of
// another disk, find the picture beside the model all the same.
TEST_F(XFileExporterTest, TextureNamesIgnoreLetterCaseAndOtherDisksFolders) {
    Image(dir.filePath(rmtest::kTextureName), 4);
    const std::string text = rmtest::ExporterText();
    // The doubled backslashes leave two in the .x text for each separator, the escaped form inside
    // a quoted string.
    for (const std::string name : {"WOOD.PNG", "C:\\\\Art\\\\Wood.png", "/elsewhere/wood.PNG"}) {
        SCOPED_TRACE(name);
        std::string renamed = text;
        // Replaces each mention in turn. A new name must not contain the old one in the same
        // letter case, or the search would find it again and never end.
        for (size_t at; (at = renamed.find(rmtest::kTextureName)) != std::string::npos;)
            renamed.replace(at, std::strlen(rmtest::kTextureName), name);
        const std::string model = Write("model.x", renamed);
        // The search path is empty, so only the model's own folder can supply the picture.
        const xfile::Split s = xfile::SplitFile(model, {});
        EXPECT_EQ(s.meshes[0].mesh->GetFace(0)->GetTexture()->GetWidth(), 4);
    }
}

TEST_F(XFileExporterTest, HostileFilesAreRefusedWithTheirReason) {
    const std::string head = "xof 0303txt 0032\n";
    // Left without its closing brace; matrix() closes both the mesh and the frame around it.
    const std::string tri = "Mesh {\n 3; 0;0;0;, 0;1;0;, 1;0;0;;\n 1; 3;0,1,2;;\n";
    // Only the first of the 16 matrix elements varies; the others are those of an identity matrix.
    auto matrix = [&](const std::string& first) {
        return head + "Frame F { FrameTransformMatrix { " + first +
               ",0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n" + tri + "} }\n";
    };
    float nan = std::numeric_limits<float>::quiet_NaN();
    BinaryX nanFile;
    // Three vertices as nine floats, with the NaN as the y of the second; then one face of three
    // corners. The rest of the mesh is well formed, so the NaN is the only reason to refuse it.
    nanFile.Name("Mesh").Open().Ints({3}).Floats({0, 0, 0, 0, nan, 0, 1, 0, 0});
    nanFile.Ints({1, 3, 0, 1, 2}).Close();
    struct Case {
        const char* name;
        std::string bytes;
        // A part of the expected error text, so that a file refused for some other reason does not
        // pass.
        const char* says;
    } cases[] = {
        {"end inside the vertices", head + "Mesh {\n 3; 0;0;0;, 0;1;", "unexpected end of data"},
        {"end before the faces", head + "Mesh {\n 3; 0;0;0;, 0;1;0;, 1;0;0;;",
         "unexpected end of data"},
        {"coordinate beyond a float",
         head + "Mesh {\n 3; 0;0;0;, 0;1e39;0;, 1;0;0;;\n 1; 3;0,1,2;; }",
         "not finite or out of range"},
        {"matrix beyond a float", matrix("1e39"), "not finite or out of range"},
        {"binary NaN", nanFile.bytes, "not finite or out of range"},
        {"count as a huge float", head + "Mesh {\n 1e30; }", "expected an integer"},
    };
    for (const auto& c : cases) {
        const std::string path = Write("bad.x", c.bytes);
        com::Error e = ErrorFrom([&] { xfile::SplitFile(path); });
        EXPECT_EQ(e.Number(), err::BadFile) << c.name;
        EXPECT_NE(e.Description().find(c.says), std::string::npos)
            << c.name << ": " << e.Description();
    }
    // The end of the data is reported where it is.
    const std::string cut = head + "Mesh {\n 3; 0;0;0;, 0;1;";
    // The text is 17 bytes of header line and 23 of mesh, so the message must contain "(at byte
    // 40)".
    com::Error e = ErrorFrom([&] { xfile::Parse(cut); });
    EXPECT_NE(e.Description().find("(at byte " + std::to_string(cut.size()) + ")"),
              std::string::npos)
        << e.Description();

    // Only regular files are read: not folders, pipes or devices.
    const std::string fifo = dir.filePath("pipe.x").toStdString();
    // Opening a pipe for reading normally waits for a writer, and /dev/zero never ends, so the
    // kind of file has to be checked before any reading or this test would hang.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {dir.path().toStdString(), fifo, std::string("/dev/zero")}) {
        // Passes over a path the system does not have, such as /dev/zero on some platforms.
        if (!QFile::exists(QString::fromStdString(path))) continue;
        com::Error r = ErrorFrom([&] { xfile::ReadFile(path); });
        EXPECT_EQ(r.Number(), err::BadFile) << path;
        EXPECT_NE(r.Description().find("not a regular file"), std::string::npos) << r.Description();
    }
}
