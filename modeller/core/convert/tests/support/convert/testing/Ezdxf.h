// What ezdxf, the outside DXF reader, reads of a drawing: each face of
// three distinct corners or more (3DFACE entities, the faces of polyface
// and polygon meshes and of MESH entities, and those of the blocks that
// INSERT places, each copy of its grid), its corners in the drawing's axes
// and its colour index resolved through the layer table. And drawings
// made by ezdxf, for the tests' inputs.
#pragma once

#include <com/testing/RunProgram.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace convert::testing {

// Debian's own interpreter, where the package installs the reader.
inline constexpr const char* kEzdxfPython = "/usr/bin/python3";

inline bool HaveEzdxf() {
    return com::testing::RunProgram({kEzdxfPython, "-c", "import ezdxf"}).ok();
}

struct EzdxfFace {
    std::vector<std::array<double, 3>> corners;
    int colour = 7;               // 1 to 255
    std::array<double, 3> rgb{};  // the index's colour, 0 to 1
};

// The faces, or none with `ok` false when the reader refuses the file.
inline std::vector<EzdxfFace> ReadByEzdxf(const std::string& path, bool* ok = nullptr) {
    static const char* script = R"(
import sys, ezdxf
from ezdxf import colors
doc = ezdxf.readfile(sys.argv[1])
def resolved(e, fallback=256):
    c = e.dxf.color if e.dxf.hasattr('color') else fallback
    if c == 256:
        name = e.dxf.layer
        c = abs(doc.layers.get(name).color) if doc.layers.has_entry(name) else 7
    return 7 if c <= 0 or c > 255 else c
def show(corners, c):
    kept = []
    for p in corners:
        if not kept or p != kept[-1]:
            kept.append(p)
    while len(kept) > 1 and kept[-1] == kept[0]:
        kept.pop()
    corners = kept
    if len(corners) < 3:
        return
    r, g, b = colors.aci2rgb(c)
    print('F', c, r / 255, g / 255, b / 255, len(corners), *[x for p in corners for x in p])
def walk(entities):
    for e in entities:
        t = e.dxftype()
        if t == '3DFACE':
            vs = [tuple(e.dxf.vtx0), tuple(e.dxf.vtx1), tuple(e.dxf.vtx2), tuple(e.dxf.vtx3)]
            show(vs, resolved(e))
        elif t == 'POLYLINE' and e.is_poly_face_mesh:
            own = e.dxf.color if e.dxf.hasattr('color') else 256
            for f in e.faces():
                show([tuple(v.dxf.location) for v in f[:-1]], resolved(f[-1], own))
        elif t == 'POLYLINE' and e.is_polygon_mesh:
            walk(e.virtual_entities())
        elif t == 'MESH':
            vs = [tuple(v) for v in e.vertices]
            for f in e.faces:
                show([vs[i] for i in f], resolved(e))
        elif t == 'INSERT':
            for copy in e.multi_insert():
                walk(copy.virtual_entities())
walk(doc.modelspace())
print('END')
)";
    std::vector<EzdxfFace> faces;
    if (ok) *ok = false;
    std::istringstream in(com::testing::RunProgram({kEzdxfPython, "-c", script, path}).out);
    for (std::string word; in >> word;) {
        if (word == "END") {
            if (ok) *ok = true;
            break;
        }
        EzdxfFace f;
        size_t n = 0;
        in >> f.colour >> f.rgb[0] >> f.rgb[1] >> f.rgb[2] >> n;
        f.corners.resize(n);
        for (auto& p : f.corners) in >> p[0] >> p[1] >> p[2];
        faces.push_back(std::move(f));
    }
    return faces;
}

// Runs `body`, Python statements with `ezdxf`, `doc` (a new R2010 drawing)
// and `msp` (its model space) at hand, and saves the drawing at `path`;
// false when ezdxf fails.
inline bool WriteByEzdxf(const std::string& path, const std::string& body) {
    const std::string script =
        "import sys, ezdxf\ndoc = ezdxf.new('R2010')\nmsp = doc.modelspace()\n" + body +
        "\ndoc.saveas(sys.argv[1])\n";
    return com::testing::RunProgram({kEzdxfPython, "-c", script, path}).ok();
}

}  // namespace convert::testing
