// .x file contents the tests read: a text file with frames, and a binary
// file built token by token.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Supplies .x input as strings in memory: one fixed text sample, and a token writer whose calls
// append to a single byte string, so the order of the calls is the order of the tokens in the
// file. The sample makers chain those calls, and the second puts its templates in front of the
// first one's output. Nothing checks nesting, counts or token values, so a caller can build
// malformed input with the same calls.
inline const char* kFramedText = R"(xof 0303txt 0032
# a comment
template Vector {
 <3D82AB5E-62DA-11cf-AB39-0020AF71E433>
 FLOAT x;
 FLOAT y;
 FLOAT z;
}

Header {
 1;
 0;
 1;
}

Material Red {
 1.0;0.0;0.0;1.0;;
 5.0;
 0.5;0.5;0.5;;
 0.0;0.0;0.0;;
 TextureFilename {
  "red.png";
 }
}

Frame Root {
 FrameTransformMatrix {
  1.0,0.0,0.0,0.0,
  0.0,1.0,0.0,0.0,
  0.0,0.0,1.0,0.0,
  0.0,0.0,5.0,1.0;;
 }
 Frame Arm {
  FrameTransformMatrix {
   0.0,0.0,-1.0,0.0,
   0.0,1.0,0.0,0.0,
   1.0,0.0,0.0,0.0,
   2.0,0.0,0.0,1.0;;
  }
  Mesh ArmMesh {
   4;
   0.0;0.0;0.0;,
   0.0;1.0;0.0;,
   1.0;1.0;0.0;,
   1.0;0.0;0.0;;
   2;
   3;0,1,2;,
   3;0,2,3;;
   MeshMaterialList {
    2;
    2;
    1,
    0;;
    { Red }
    Material Blue {
     0.0;0.0;1.0;0.5;;
     0.0;
     0.0;0.0;0.0;;
     0.0;0.0;0.0;;
    }
   }
   SomethingElse { 1; 2; { Red } }
  }
 }
 Mesh Hand {
  3;
  0.0;0.0;0.0;,
  0.0;1.0;0.0;,
  1.0;0.0;0.0;;
  1;
  3;0,1,2;;
 }
}
)";

// Little-endian binary tokens.
struct BinaryX {
    // The last four digits give the float size in bits. A caller that writes doubles must replace
    // this header with one ending in 0064 before it adds tokens.
    std::string bytes = "xof 0303bin 0032";
    BinaryX& Word(uint16_t w) {
        // The bytes are copied in the host's order, so the output is little-endian on a
        // little-endian host.
        bytes.append(reinterpret_cast<const char*>(&w), 2);
        return *this;
    }
    BinaryX& Dword(uint32_t d) {
        bytes.append(reinterpret_cast<const char*>(&d), 4);
        return *this;
    }
    BinaryX& Name(const std::string& s) {
        Word(1).Dword(uint32_t(s.size()));
        bytes += s;
        return *this;
    }
    BinaryX& String(const std::string& s) {
        Word(2).Dword(uint32_t(s.size()));
        bytes += s;
        // Token 20 is the semicolon that ends a string; a name has none.
        return Dword(20);
    }
    BinaryX& Ints(std::vector<uint32_t> v) {
        // One list may span several fields: {1, 3, 0, 1, 2} is a face count, a corner count and
        // three vertex indexes.
        Word(6).Dword(uint32_t(v.size()));
        for (uint32_t x : v) Dword(x);
        return *this;
    }
    BinaryX& Floats(std::vector<float> v) {
        Word(7).Dword(uint32_t(v.size()));
        for (float f : v) {
            uint32_t b;
            std::memcpy(&b, &f, 4);
            Dword(b);
        }
        return *this;
    }
    BinaryX& Doubles(std::vector<double> v) {
        // The token is the same as for floats, so only the header tells the reader that each value
        // takes 8 bytes.
        Word(7).Dword(uint32_t(v.size()));
        for (double d : v) bytes.append(reinterpret_cast<const char*>(&d), 8);
        return *this;
    }
    BinaryX& Open() { return Word(10); }
    BinaryX& Close() { return Word(11); }
};

// A binary file with one frame holding a textured, normalled triangle.
inline std::string MakeBinarySample() {
    BinaryX b;
    b.Name("Frame").Name("Top").Open();
    b.Name("FrameTransformMatrix")
        .Open()
        .Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1})
        .Close();
    b.Name("Mesh").Name("Tri").Open();
    b.Ints({3}).Floats({0, 0, 0, 0, 1, 0, 1, 0, 0}).Ints({1, 3, 0, 1, 2});
    // One normal serves the whole face: its three corners all name normal 0.
    b.Name("MeshNormals").Open().Ints({1}).Floats({0, 0, -1}).Ints({1, 3, 0, 0, 0}).Close();
    b.Name("MeshTextureCoords").Open().Ints({3}).Floats({0, 0, 0, 1, 1, 0}).Close();
    b.Name("MeshMaterialList").Open().Ints({1, 1, 0});
    b.Name("Material").Name("Green").Open().Floats({0, 1, 0, 1, 2, 0, 0, 0, 0, 0, 0});
    b.Name("TextureFilename").Open().String("grass.png").Close();
    // Ends Green and then the material list; the next line ends the mesh and then the frame.
    b.Close().Close();
    b.Close().Close();
    return b.bytes;
}

// The binary sample after an open template (template Frame { <guid> [...] })
// and a restricted one ([Material, TextureFilename]), as tokens.
inline std::string MakeBinaryTemplatesSample() {
    BinaryX b;
    b.Word(31).Name("Frame").Open().Word(5);
    b.bytes.append(16, '\x11');
    b.Word(14).Word(18).Word(18).Word(18).Word(15).Close();
    b.Word(31).Name("MeshMaterialList").Open().Word(5);
    b.bytes.append(16, '\x22');
    b.Word(41).Name("nMaterials").Word(20);
    b.Word(14).Name("Material").Word(19).Name("TextureFilename").Word(15).Close();
    // The first 16 bytes are dropped because b already begins with a header.
    return b.bytes + MakeBinarySample().substr(16);
}
