// A square of each extreme size through the converter into each format it
// writes, read back by the converter's readers and, where installed, by the
// outside model tool and the outside DXF reader: what single precision
// holds keeps its faces and its area.
#include "documents/ModelConverter.h"

#include <com/testing/RunProgram.h>
#include <com/testing/TempDir.h>
#include <convert/Model.h>
#include <convert/ShownFaces.h>
#include <convert/testing/Ezdxf.h>
#include <win/Files.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>

namespace documents::testing {
namespace {

struct Square {
    const char* name;
    double side, x;  // its side and the x of its first corner
};

const Square kSquares[] = {
    {"1 um", 1e-6, 0},
    {"1e-12", 1e-12, 0},
    {"1e-30", 1e-30, 0},
    {"1e30", 1e30, 0},
    {"1 mm at 1,000 km", 1e-3, 1e6},
};

struct Format {
    const char* extension;
    int32_t write;
    int32_t read;  // the converter's input code, -1 for none
    bool tool;     // the outside model tool reads it
};

const Format kFormats[] = {
    {"3ds", kConverter3ds, kConverterRead3ds, true},
    {"dxf", kConverterDxf, kConverterReadDxf, true},
    {"lwo", kConverterLwo, 3, true},
    {"cob", kConverterCob, 7, true},
    {"rwx", kConverterRwx, kConverterReadRwx, false},
    {"wrl", kConverterVrml, kConverterReadVrml, false},
    {"asc", kConverterAsc, -1, false},
    {"obj", kConverterWriteObj, kConverterObj, true},
};

std::string Text(const std::string& path) {
    std::string text;
    win::ReadFile(path, text);
    return text;
}

// The faces the outside model tool reads, -1 when it refuses the file.
int32_t ToolFaces(const std::string& path) {
    std::string out;
    out = com::testing::RunProgram({"assimp", "info", path}, {.errIntoOut = true}).out;
    std::smatch m;
    return std::regex_search(out, m, std::regex("\nFaces: +([0-9]+)")) ? std::stoi(m[1]) : -1;
}

// Faces with area, and the area they cover, of the model read back.
std::pair<int32_t, double> Shown(const convert::Model& model) {
    int32_t faces = 0;
    double area = 0;
    for (const convert::Object& o : model.objects)
        for (const convert::Face& f : o.faces) {
            if (!convert::HasArea(o, f)) continue;
            ++faces;
            for (size_t i = 1; i + 1 < f.points.size(); ++i) {
                const auto &a = o.points[size_t(f.points[0])], &b = o.points[size_t(f.points[i])],
                           &c = o.points[size_t(f.points[i + 1])];
                const convert::Vec3 u{b[0] - a[0], b[1] - a[1], b[2] - a[2]},
                    v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
                area += std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                   u[0] * v[1] - u[1] * v[0]) /
                        2;
            }
        }
    return {faces, area};
}

TEST(ConverterScales, EachFormatKeepsTheFacesSinglePrecisionHolds) {
    const com::testing::TempDir dir("converter-scales");
    const bool ezdxf = convert::testing::HaveEzdxf(), tool = win::FileExists("/usr/bin/assimp");
    const auto converter = MakeModelConverter();
    ASSERT_EQ(converter->Start(), 0);
    for (const Square& s : kSquares) {
        SCOPED_TRACE(s.name);
        const std::string obj = dir.file("given.obj");
        {
            char text[512];
            std::snprintf(text, sizeof text,
                          "v %.17g 0 0\nv %.17g 0 0\nv %.17g %.17g 0\nv %.17g %.17g 0\nf 1 2 3 4\n",
                          s.x, s.x + s.side, s.x + s.side, s.side, s.x, s.side);
            std::ofstream(obj) << text;
        }
        // The library reads the file's numbers in single precision.
        const bool held = float(s.x) != float(s.x + s.side);
        for (const Format& f : kFormats) {
            SCOPED_TRACE(f.extension);
            const std::string file = dir.file(std::string("square.") + f.extension);
            std::remove(file.c_str());
            ASSERT_EQ(converter->Read(kConverterObj, obj, 1), 0) << converter->Error();
            converter->Write(f.write, file, 1);
            converter->Clear();
            ASSERT_TRUE(win::FileExists(file)) << converter->Error();
            if (f.read >= 0) {
                int32_t faces = 0;
                double area = 0;
                if (converter->Read(f.read, file, 1) == 0 && converter->ReadModel())
                    std::tie(faces, area) = Shown(*converter->ReadModel());
                converter->Clear();
                if (held) {
                    EXPECT_GE(faces, 1) << Text(file);
                    EXPECT_NEAR(area / (s.side * s.side), 1, 1e-3);
                } else {
                    EXPECT_EQ(faces, 0);
                }
            } else if (held) {
                EXPECT_NE(Text(file).find("\nFace 0:"), std::string::npos) << Text(file);
            }
            if (held && tool && f.tool) EXPECT_GE(ToolFaces(file), 1);
            if (held && ezdxf && f.write == kConverterDxf) {
                bool read = false;
                EXPECT_GE(convert::testing::ReadByEzdxf(file, &read).size(), 1u);
                EXPECT_TRUE(read);
            }
        }
    }
    converter->Stop();
}

}  // namespace
}  // namespace documents::testing
