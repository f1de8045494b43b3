/*
 * Converts between a NOFFile in memory and its binary layout: a header of counts, then textures,
 * materials, key-frames, normals, texture coordinates and triangles, without gaps or offsets
 * between them. WriteNOF and ReadNOF must therefore handle the same fields in the same order and
 * widths, and a change to one needs the same change in the other. The reader proves the counts
 * against the file's length before it sizes a table, and checks numbers and indices as it goes, so
 * users of its result can index the tables directly.
 */
#include "formats/NOFFile.h"

#include "formats/BinaryFields.h"

#include <cmath>

namespace formats {

namespace {

// Names of textures and key-frames each take up this many bytes in the file, whatever their
// length.
constexpr size_t kNameField = 32;
constexpr size_t kKeyFrameName = 16;

// False as soon as one of the three is infinite or not a number.
bool Finite(const ZintraSG::ZGXVector& v) {
    return std::isfinite(v.x) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

// Three separate statements fix the order of the reads; calls placed as function arguments could
// run in any order.
ZintraSG::ZGXVector Vector(BinaryReader& in) {
    ZintraSG::ZGXVector v;
    v.x = in.Float();
    v.Y = in.Float();
    v.Z = in.Float();
    return v;
}

void Vector(BinaryWriter& out, const ZintraSG::ZGXVector& v) {
    out.Float(v.x);
    out.Float(v.Y);
    out.Float(v.Z);
}

// An index of a triangle or material into a table of `count` entries.
void CheckIndex(const BinaryReader& in, int32_t index, int32_t count, const char* what) {
    if (index < 0 || index >= count)
        in.Fail(std::string("a ") + what + " index (" + std::to_string(index) +
                ") lies outside its table of " + std::to_string(count));
}

}  // namespace

std::string WriteNOF(const NOFFile& file) {
    BinaryWriter out;
    // The file has a single vertex count, taken from the first key-frame. The other key-frames
    // must have as many vertices, or the length no longer agrees with the counts and ReadNOF
    // refuses the result.
    const size_t vertices = file.KeyFrames.empty() ? 0 : file.KeyFrames[0].Vertices.size();
    // Sizes per entry: a material is six 4-byte values (24), a vertex two vectors (24), a triangle
    // nine indices and a material (40). The sum mirrors the expected length in ReadNOF.
    out.Reserve(kNOFHeaderSize + 32 * file.Textures.size() + 24 * file.Materials.size() +
                file.KeyFrames.size() * (32 + 24 * vertices) + 12 * file.Normals.size() +
                8 * file.TextureCoordinates.size() + 40 * file.Triangles.size());
    out.Int32(file.Version);
    out.Int32(file.FramesPerSecond);
    // The counts come from the tables themselves; the count fields of the struct, which ReadNOF
    // fills, are not consulted.
    out.Int32(int32_t(file.Textures.size()));
    out.Int32(int32_t(file.Materials.size()));
    out.Int32(int32_t(file.KeyFrames.size()));
    out.Int32(int32_t(vertices));
    out.Int32(int32_t(file.Normals.size()));
    out.Int32(int32_t(file.TextureCoordinates.size()));
    out.Int32(int32_t(file.Triangles.size()));
    // Nine 4-byte values and 40 zeros make 76 bytes. The first table must start at kNOFHeaderSize,
    // where the reader seeks to.
    out.Zeros(40);
    for (const std::string& name : file.Textures) out.Text(name, kNameField);
    for (const NOFMaterial& m : file.Materials) {
        out.Float(m.Red);
        out.Float(m.Green);
        out.Float(m.Blue);
        out.Float(m.Alpha);
        out.Float(m.Power);
        out.Int32(m.TextureIndex);
    }
    for (const NOFKeyFrame& k : file.KeyFrames) {
        // Sixteen name bytes, then sixteen zeros.
        out.Text(k.Name, kKeyFrameName);
        out.Zeros(kNameField - kKeyFrameName);
        for (const NOFVertex& v : k.Vertices) {
            Vector(out, v.Position);
            Vector(out, v.Normal);
        }
    }
    for (const auto& n : file.Normals) Vector(out, n);
    for (const auto& uv : file.TextureCoordinates) {
        out.Float(uv.U);
        out.Float(uv.V);
    }
    for (const NOFTriangle& t : file.Triangles) {
        for (int c = 0; c < 3; ++c) {
            out.Int32(t.Vertex[c]);
            out.Int32(t.Normal[c]);
            out.Int32(t.TextureCoordinate[c]);
        }
        out.Int32(t.MaterialIndex);
    }
    return std::move(out.Bytes());
}

// Code after a Fail call relies on that call not returning: a negative count, for one, would
// otherwise reach a resize.
NOFFile ReadNOF(std::string_view bytes, const char* source) {
    BinaryReader in(bytes, source);
    NOFFile f;
    if (bytes.size() < kNOFHeaderSize) in.Fail("the file is shorter than its header");
    f.Version = in.Int32();
    f.FramesPerSecond = in.Int32();
    f.TextureCount = in.Int32();
    f.MaterialCount = in.Int32();
    f.KeyFrameCount = in.Int32();
    f.VertexCount = in.Int32();
    f.NormalCount = in.Int32();
    f.TextureCoordinateCount = in.Int32();
    f.TriangleCount = in.Int32();
    // For another version only the header fields are filled and the tables stay empty, so a caller
    // has to look at Version before using them.
    if (f.Version != kNOFVersion) return f;
    in.Seek(kNOFHeaderSize);

    // Textures are the one table that may be empty; a negative count is taken as none, though the
    // field keeps the value read.
    const int32_t textures = f.TextureCount > 0 ? f.TextureCount : 0;
    const struct {
        int32_t count;
        const char* what;
    } tables[] = {{f.MaterialCount, "material"},
                  {f.KeyFrameCount, "key-frame"},
                  {f.VertexCount, "vertex"},
                  {f.NormalCount, "normal"},
                  {f.TextureCoordinateCount, "texture coordinate"},
                  {f.TriangleCount, "triangle"}};
    // The other six tables need at least one entry each.
    for (const auto& t : tables)
        if (t.count < 1)
            in.Fail(std::string("the ") + t.what + " count is " + std::to_string(t.count));
    // modImportNOF reads the coordinate at each vertex's own index, so there must be one for every
    // vertex.
    if (f.TextureCoordinateCount < f.VertexCount)
        in.Fail("the file has fewer texture coordinates than vertices");
    // In 128 bits: the counts' products pass 64 bits before any test.
    using Wide = unsigned __int128;
    // For one texture, one material, one key-frame of 3 vertices, one normal, 3 texture
    // coordinates and one triangle, the tables add 32 + 24 + (32 + 72) + 12 + 24 + 40 = 236 bytes
    // to the header.
    const Wide expected =
        Wide(kNOFHeaderSize) + Wide(32) * Wide(textures) + Wide(24) * Wide(f.MaterialCount) +
        Wide(f.KeyFrameCount) * (Wide(32) + Wide(24) * Wide(f.VertexCount)) +
        Wide(12) * Wide(f.NormalCount) + Wide(8) * Wide(f.TextureCoordinateCount) +
        Wide(40) * Wide(f.TriangleCount);
    // An exact match is asked for, before any table is allocated: from here on the counts cannot
    // demand more entries than the file really has.
    if (expected != Wide(bytes.size()))
        in.Fail("the file is " + std::to_string(bytes.size()) +
                " bytes long, not what its counts make");

    f.Textures.reserve(size_t(textures));
    for (int32_t i = 0; i < textures; ++i) f.Textures.push_back(in.Text(kNameField));
    f.Materials.resize(size_t(f.MaterialCount));
    for (NOFMaterial& m : f.Materials) {
        m.Red = in.Float();
        m.Green = in.Float();
        m.Blue = in.Float();
        m.Alpha = in.Float();
        m.Power = in.Float();
        m.TextureIndex = in.Int32();
        if (!std::isfinite(m.Red) || !std::isfinite(m.Green) || !std::isfinite(m.Blue) ||
            !std::isfinite(m.Alpha) || !std::isfinite(m.Power))
            in.Fail("a material holds a number that is not finite");
        // -1 marks a material without texture. With no textures in the file it is the only value
        // that passes.
        if (m.TextureIndex != -1) CheckIndex(in, m.TextureIndex, textures, "texture");
    }
    f.KeyFrames.resize(size_t(f.KeyFrameCount));
    for (NOFKeyFrame& k : f.KeyFrames) {
        // Takes the full field, while WriteNOF puts at most sixteen bytes of name in it and zeros
        // after them.
        k.Name = in.Text(kNameField);
        k.Vertices.resize(size_t(f.VertexCount));
        for (NOFVertex& v : k.Vertices) {
            v.Position = Vector(in);
            v.Normal = Vector(in);
            if (!Finite(v.Position) || !Finite(v.Normal))
                in.Fail("a key-frame holds a number that is not finite");
        }
    }
    f.Normals.resize(size_t(f.NormalCount));
    for (auto& n : f.Normals) {
        n = Vector(in);
        if (!Finite(n)) in.Fail("a normal is not finite");
    }
    f.TextureCoordinates.resize(size_t(f.TextureCoordinateCount));
    for (auto& uv : f.TextureCoordinates) {
        uv.U = in.Float();
        uv.V = in.Float();
        if (!std::isfinite(uv.U) || !std::isfinite(uv.V))
            in.Fail("a texture coordinate is not finite");
    }
    f.Triangles.resize(size_t(f.TriangleCount));
    for (NOFTriangle& t : f.Triangles) {
        for (int c = 0; c < 3; ++c) {
            t.Vertex[c] = in.Int32();
            t.Normal[c] = in.Int32();
            t.TextureCoordinate[c] = in.Int32();
            // Vertex, normal and texture coordinate are indexed independently per corner, so each
            // is tested against its own table.
            CheckIndex(in, t.Vertex[c], f.VertexCount, "vertex");
            CheckIndex(in, t.Normal[c], f.NormalCount, "normal");
            CheckIndex(in, t.TextureCoordinate[c], f.TextureCoordinateCount, "texture coordinate");
        }
        t.MaterialIndex = in.Int32();
        CheckIndex(in, t.MaterialIndex, f.MaterialCount, "material");
    }
    return f;
}

}  // namespace formats
