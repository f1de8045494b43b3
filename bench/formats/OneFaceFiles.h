// Files of many objects of one triangle each, laid out on a grid of 100 a
// row: Wavefront groups, WorldToolKit NFF objects and DirectX frames.
#pragma once

#include <fstream>
#include <string>

namespace benchfiles {

inline void WriteOneFaceGroups(const std::string& path, int groups) {
    std::ofstream out(path, std::ios::binary);
    for (int g = 0; g < groups; ++g) {
        const int x = g % 100, z = g / 100, v = 3 * g + 1;
        out << "g part" << g << "\nv " << x << " 0 " << z << "\nv " << x + 0.5 << " 0 " << z
            << "\nv " << x << " 0.5 " << z << "\nf " << v << ' ' << v + 1 << ' ' << v + 2 << '\n';
    }
}

// The same as NFF objects of one polygon each.
inline void WriteOneFaceObjects(const std::string& path, int objects) {
    std::ofstream out(path, std::ios::binary);
    out << "nff\nversion 2.0\n";
    for (int g = 0; g < objects; ++g) {
        const int x = g % 100, z = g / 100;
        out << "part" << g << " 3\n"
            << x << " 0 " << z << '\n'
            << x + 0.5 << " 0 " << z << '\n'
            << x << " 0.5 " << z << "\n1\n3 0 1 2 0xff0000\n";
    }
}

// The same as DirectX frames of one mesh each, placed by their matrices.
inline void WriteOneFaceFrames(const std::string& path, int frames) {
    std::ofstream out(path, std::ios::binary);
    out << "xof 0303txt 0032\n";
    for (int g = 0; g < frames; ++g) {
        const int x = g % 100, z = g / 100;
        out << "Frame part" << g << " {\n FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, " << x
            << ",0," << z << ",1;; }\n Mesh mesh" << g
            << " {\n  3;\n  0;0;0;,\n  0.5;0;0;,\n  0;0.5;0;;\n  1;\n  3;0,1,2;;\n }\n}\n";
    }
}

}  // namespace benchfiles
