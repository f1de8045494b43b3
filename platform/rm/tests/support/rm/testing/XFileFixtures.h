// A .x text file as exporters write them, for the engine's and the scene
// graph's tests: the standard template declarations (open, restricted), a
// material named at the top level and referenced, unknown data objects, a
// frame scaled by 0.5 with a translated child frame, faces that are not
// convex (an L and a U), and two meshes naming one texture file, once with a
// trailing tab.
//
// In the file's own units the L spans x 1..5, y -2..2 (in the child frame,
// moved by 1 along x), the U x -5..-1, y -2..2 with its notch x -4..-2,
// y -1..2 open upwards, and a small square above the U's left arm reaches
// y 2.5. All lie in the plane z = 0 facing -z. The outer frame halves it
// all: the model spans x -2.5..2.5, y -1..1.25.
#pragma once

#include <string>

namespace rmtest {

inline const char* kTextureName = "wood.png";

inline std::string ExporterText() {
    return std::string(R"(xof 0303txt 0032
template Header {
 <3D82AB43-62DA-11cf-AB39-0020AF71E433>
 WORD major;
 WORD minor;
 DWORD flags;
}

template Vector {
 <3D82AB5E-62DA-11cf-AB39-0020AF71E433>
 FLOAT x;
 FLOAT y;
 FLOAT z;
}

template Coords2d {
 <F6F23F44-7686-11cf-8F52-0040333594A3>
 FLOAT u;
 FLOAT v;
}

template Matrix4x4 {
 <F6F23F45-7686-11cf-8F52-0040333594A3>
 array FLOAT matrix[16];
}

template ColorRGBA {
 <35FF44E0-6C7C-11cf-8F52-0040333594A3>
 FLOAT red;
 FLOAT green;
 FLOAT blue;
 FLOAT alpha;
}

template ColorRGB {
 <D3E16E81-7835-11cf-8F52-0040333594A3>
 FLOAT red;
 FLOAT green;
 FLOAT blue;
}

template TextureFilename {
 <A42790E1-7810-11cf-8F52-0040333594A3>
 STRING filename;
}

template Material {
 <3D82AB4D-62DA-11cf-AB39-0020AF71E433>
 ColorRGBA faceColor;
 FLOAT power;
 ColorRGB specularColor;
 ColorRGB emissiveColor;
 [...]
}

template MeshFace {
 <3D82AB5F-62DA-11cf-AB39-0020AF71E433>
 DWORD nFaceVertexIndices;
 array DWORD faceVertexIndices[nFaceVertexIndices];
}

template MeshTextureCoords {
 <F6F23F40-7686-11cf-8F52-0040333594A3>
 DWORD nTextureCoords;
 array Coords2d textureCoords[nTextureCoords];
}

template MeshMaterialList {
 <F6F23F42-7686-11cf-8F52-0040333594A3>
 DWORD nMaterials;
 DWORD nFaceIndexes;
 array DWORD faceIndexes[nFaceIndexes];
 [Material <3D82AB4D-62DA-11cf-AB39-0020AF71E433>]
}

template Mesh {
 <3D82AB44-62DA-11cf-AB39-0020AF71E433>
 DWORD nVertices;
 array Vector vertices[nVertices];
 DWORD nFaces;
 array MeshFace faces[nFaces];
 [...]
}

template FrameTransformMatrix {
 <F6F23F41-7686-11cf-8F52-0040333594A3>
 Matrix4x4 frameMatrix;
}

template Frame {
 <3D82AB46-62DA-11cf-AB39-0020AF71E433>
 [...]
}

Header {
 1;
 0;
 1;
}

Material Wood {
 1.000000;1.000000;1.000000;1.000000;;
 8.000000;
 0.000000;0.000000;0.000000;;
 0.000000;0.000000;0.000000;;
 TextureFilename {
  "wood.png";
 }
}

Frame Model {
 FrameTransformMatrix {
  0.500000,0.000000,0.000000,0.000000,
  0.000000,0.500000,0.000000,0.000000,
  0.000000,0.000000,0.500000,0.000000,
  0.000000,0.000000,0.000000,1.000000;;
 }

 Frame Shelf {
  FrameTransformMatrix {
   1.000000,0.000000,0.000000,0.000000,
   0.000000,1.000000,0.000000,0.000000,
   0.000000,0.000000,1.000000,0.000000,
   1.000000,0.000000,0.000000,1.000000;;
  }

  Mesh LShape {
   6;
   0.000000;-2.000000;0.000000;,
   0.000000;2.000000;0.000000;,
   1.000000;2.000000;0.000000;,
   1.000000;-1.000000;0.000000;,
   4.000000;-1.000000;0.000000;,
   4.000000;-2.000000;0.000000;;
   1;
   6;0,1,2,3,4,5;;

   MeshTextureCoords {
    6;
    0.000000;1.000000;,
    0.000000;0.000000;,
    0.250000;0.000000;,
    0.250000;0.750000;,
    1.000000;0.750000;,
    1.000000;1.000000;;
   }

   MeshMaterialList {
    1;
    1;
    0;;
    { Wood }
   }
  }
 }

 Mesh UShape {
  12;
  -5.000000;2.000000;0.000000;,
  -5.000000;2.500000;0.000000;,
  -4.000000;2.500000;0.000000;,
  -4.000000;2.000000;0.000000;,
  -5.000000;-2.000000;0.000000;,
  -5.000000;2.000000;0.000000;,
  -4.000000;2.000000;0.000000;,
  -4.000000;-1.000000;0.000000;,
  -2.000000;-1.000000;0.000000;,
  -2.000000;2.000000;0.000000;,
  -1.000000;2.000000;0.000000;,
  -1.000000;-2.000000;0.000000;;
  2;
  4;0,1,2,3;,
  8;4,5,6,7,8,9,10,11;;

  MeshTextureCoords {
   12;
   0.000000;0.000000;,
   0.000000;0.125000;,
   0.250000;0.125000;,
   0.250000;0.000000;,
   0.000000;1.000000;,
   0.000000;0.000000;,
   0.250000;0.000000;,
   0.250000;0.750000;,
   0.750000;0.750000;,
   0.750000;0.000000;,
   1.000000;0.000000;,
   1.000000;1.000000;;
  }

  MeshMaterialList {
   1;
   2;
   0,
   0;;
   Material {
    1.000000;1.000000;1.000000;1.000000;;
    0.000000;
    0.000000;0.000000;0.000000;;
    0.000000;0.000000;0.000000;;
    TextureFilename {
     "wood.png)") +
           "\t" + R"(";
    }
   }
  }

  ExporterNotes {
   1;
   Page {
    "two deep";
    { Wood }
   }
  }
 }
}
)";
}

}  // namespace rmtest
