// Files of many objects of one triangle each, laid out on a grid of 100 a
// row: Wavefront groups and WorldToolKit NFF objects.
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

}  // namespace benchfiles
