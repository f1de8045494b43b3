// Files named by bytes that are no UTF-8, or that hold control and
// direction characters: read by their own bytes, and shown in messages in
// their display form.
#include "rm/Errors.h"
#include "rm/Texture.h"
#include "rm/XFile.h"

#include "Expect.h"

#include <com/MessageText.h>
#include <com/testing/TempDir.h>
#include <com/testing/Utf8.h>

#include <QBuffer>
#include <QImage>

#include <sys/stat.h>

#include <fstream>
#include <string>

using namespace rm;

namespace {

const std::string kTriangle =
    "xof 0303txt 0032\nMesh m {\n 3; 0;0;0;, 1;0;0;, 0;1;0;;\n 1; 3;0,1,2;;\n"
    " MeshTextureCoords { 3; 0;0;, 1;0;, 0;1;; }\n"
    " MeshMaterialList { 1; 1; 0;;\n"
    "  Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"wood.bmp\"; } }\n"
    " }\n}\n";

// The names: Latin-1, C1 controls, a direction override, C0 controls, DEL.
const struct {
    const char* what;
    std::string name;
} kNames[] = {
    {"Latin-1", "caf\xE9"},
    {"invalid bytes", "bad\xFF\xFE"},
    {"C1 controls",
     "nel\xC2\x85"
     "csi\xC2\x9B"},
    {"direction override", "n_\xE2\x80\xAEgpj.exe"},
    {"direction isolates and marks", "\xE2\x81\xA6x\xE2\x81\xA9\xE2\x80\x8F"},
    {"C0 controls and DEL", "esc\x1B[2J\ttab\r\nline\x7F"},
};

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

std::string BmpBytes() {
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes.toStdString();
}

com::Error ErrorFrom(const std::function<void()>& f) {
    return com::testing::RaisedError(f);
}

// The message names the file in its display form: the bytes shown as they
// would be, no raw control or direction character, well-formed UTF-8.
void ExpectShownName(const com::Error& e, const std::string& path, const char* says) {
    const std::string& text = e.Description();
    EXPECT_NE(text.find(says), std::string::npos) << text;
    EXPECT_NE(text.find(com::DisplayPath(path)), std::string::npos) << text;
    EXPECT_TRUE(com::testing::IsUtf8(text)) << text;
    for (const char* raw :
         {"\x1B", "\t", "\r", "\n", "\x7F", "\xC2\x85", "\xE2\x80\xAE", "\xE2\x81\xA6"})
        EXPECT_EQ(text.find(raw), std::string::npos) << text;
}

}  // namespace

TEST(XFileNames, ReadByTheirBytesAndShownInTheirDisplayForm) {
    // Removed by its bytes: a folder of Qt's own leaves names that are no
    // UTF-8 behind.
    com::testing::TempDir dir("xfile-names");
    const std::string root = dir.path().string() + "/";
    for (const auto& c : kNames) {
        SCOPED_TRACE(c.what);
        // A file of that name, in a folder of that name, with its texture
        // beside it: the mesh and its texture both come in.
        const std::string folder = root + c.name;
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        const std::string file = folder + "/" + c.name + ".x";
        WriteBytes(file, kTriangle);
        WriteBytes(folder + "/wood.bmp", BmpBytes());
        const xfile::XFileData data = xfile::ReadFile(file);
        ASSERT_EQ(data.meshes.size(), 1u);
        const xfile::Split split = xfile::SplitFile(file);
        ASSERT_EQ(split.meshes.size(), 1u);
        ASSERT_EQ(split.meshes[0].mesh->GetFaceCount(), 1);
        const com::Ref<Texture>& texture = split.meshes[0].mesh->GetFace(0)->GetTexture();
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->GetImage().pixel(0, 0), qRgb(10, 200, 30));

        // Its messages show the name in its display form.
        WriteBytes(file, kTriangle.substr(0, 40));
        ExpectShownName(ErrorFrom([&] { xfile::ReadFile(file); }), file, "unexpected end of data");
        const std::string inner = folder + "/" + c.name + "-folder.x";
        ASSERT_EQ(::mkdir(inner.c_str(), 0700), 0);
        ExpectShownName(ErrorFrom([&] { xfile::ReadFile(inner); }), inner, "not a regular file");
        const std::string missing = folder + "/" + c.name + "-missing.x";
        const com::Error gone = ErrorFrom([&] { xfile::ReadFile(missing); });
        EXPECT_EQ(gone.Number(), err::FileNotFound);
        ExpectShownName(gone, missing, "File not found");
        WriteBytes(file, "xof 0303txt 0032\nHeader { 1; 0; 1; }\n");
        MeshBuilder empty;
        ExpectShownName(ErrorFrom([&] { empty.Load(file); }), file, "holds no mesh");

        // A texture named by such bytes loads, and one missing says so.
        const std::string picture = folder + "/" + c.name + ".bmp";
        WriteBytes(picture, BmpBytes());
        EXPECT_EQ(Texture::Load(picture, {})->GetImage().pixel(1, 1), qRgb(10, 200, 30));
        EXPECT_TRUE(Texture::LoadFromFolders(c.name + ".BMP", {folder}));
        ExpectShownName(ErrorFrom([&] { Texture::Load(picture + ".gone", {}); }), picture + ".gone",
                        "Texture file not found");
    }
}
