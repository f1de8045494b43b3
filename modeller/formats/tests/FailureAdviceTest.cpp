// The advice to resave a file in Windows text format, shown only where a
// text file made no sense to its reader: a binary file the converter
// refuses, a file read whole that holds no faces or more than a limit, and
// a disk that fills during the import say only why.
#include "ImportFixture.h"

#include "formats/ImportTokens.h"
#include "formats/modImport.h"

#include <dao/testing/FaultVfs.h>
#include <win/Settings.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace formats::testing {
namespace {

class FailureAdvice : public ImportSettingsTest {
protected:
    // The failure the import of `file` shows, the optimise question answered
    // Yes when `asked`.
    std::string Shown(const std::string& file, bool asked = false) {
        TestImportHost host(scene.Get(), &tree);
        if (asked) prompts->AnswerMsgBox(win::vbYes);
        prompts->AnswerMsgBox(win::vbOK);
        const std::vector<std::string> shown = ImportThrough(host, file);
        EXPECT_FALSE(shown.empty()) << file;
        return shown.empty() ? "" : shown.back();
    }
    static bool Advises(const std::string& message) {
        return message.rfind(modImport::kFailureMessage, 0) == 0;
    }
    // Opened before the scene, so that the scene's document writes through it.
    dao::testing::FaultVfs vfs;
};

// A drawing of a triangle per layer: an object each.
std::string TrianglesOnLayers(size_t count) {
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (size_t i = 0; i < count; ++i)
        text += "0\n3DFACE\n8\nL" + std::to_string(i) +
                "\n10\n0\n20\n0\n11\n1\n21\n0\n12\n0\n22\n1\n";
    return text + "0\nENDSEC\n0\nEOF\n";
}

std::string DeepGroups(size_t depth) {
    std::string text = "#VRML V2.0 utf8\n";
    for (size_t i = 0; i < depth; ++i) text += "Group { children [\n";
    for (size_t i = 0; i < depth; ++i) text += "] }\n";
    return text;
}

std::string ObjGroups(size_t count) {
    std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    for (size_t i = 0; i < count; ++i) text += "g g" + std::to_string(i) + "\nf 1 2 3\n";
    return text;
}

TEST_F(FailureAdvice, OnlyATextFileThatMadeNoSenseIsAdvisedToBeResaved) {
    const struct {
        const char* name;
        std::string bytes;
        bool advised;
        const char* reason;  // in the message
    } cases[] = {
        {"bad.obj", "v 0 0 0\nf 1 2 3\n", true, "Invalid File Format"},
        {"bad.dxf", "0\nSECTION\n2\nENTITIES\nx\n3DFACE\n", true, "is not a group code"},
        {"bad.3ds", std::string("MM\x06\0\0\0", 6) + std::string(8, '\xFF'), false,
         "The converter could not read"},
        {"bad.lwo", std::string("FORM\0\0\0\x04LWO2", 12), false, "The converter could not read"},
        // Text saved as UTF-16, which the reader does not take.
        {"wide.dxf",
         std::string("\xFF\xFE"
                     "0\0\n\0",
                     6),
         true, "is not a group code"},
        {"binary.dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0\0\0SECTION\0\x02\0HEADER\0", 36),
         false, "binary DXF files are not read"},
        {"lines.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n11\n1\n0\nENDSEC\n0\nEOF\n", false,
         "the file holds no faces; left out: 1 LINE entity"},
        {"faceless.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n", false, "the file holds no faces"},
        {"lines.wrl",
         "#VRML V2.0 utf8\nShape { geometry IndexedLineSet { coord Coordinate { point [0 0 0, 1 1 "
         "1] } coordIndex [0 1] } }\n",
         false, "the file holds no faces"},
        {"far.dxf",
         "0\nSECTION\n2\nENTITIES\n0\n3DFACE\n10\n1e308\n11\n1\n12\n0\n22\n1\n0\nENDSEC\n", false,
         "holds the number 1e+308, beyond single precision"},
        {"huge.dxf",
         "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\n3DFACE\n10\n0\n11\n2\n12\n0\n22\n2\n0\nENDBLK\n"
         "0\nENDSEC\n"
         "0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nB\n41\n1e308\n0\nENDSEC\n0\nEOF\n",
         false, "line 28: the insert takes the block past the largest number"},
        // A reader's quote of a byte that is no text.
        {"ctrl.rwx", "modelbegin\nclumpbegin\nvertex 1\x01 0 0\n", false, "is not a number"},
        {"deep.wrl", DeepGroups(70), false, "the nodes nest deeper than 64"},
        {"many.dxf", TrianglesOnLayers(modImport::kMaxObjects + 1), false,
         "more than 100,000 objects"},
        {"many.obj", ObjGroups(modImport::kMaxObjects + 1), false, "more than 100,000 objects"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = Shown(Write(c.name, c.bytes));
        EXPECT_EQ(Advises(message), c.advised) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        // Nothing of a binary file's bytes comes into the message.
        EXPECT_TRUE(std::none_of(message.begin(), message.end(), [](char b) {
            return (b > 0 && b < 0x20 && b != '\n') || b == 0;
        })) << message;
    }
}

TEST_F(FailureAdvice, AFullDiskSaysSoAlone) {
    const std::string file = Write("good.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    vfs.Arm(dao::testing::Fault::Full, 1, true);
    const std::string message = Shown(file, true);
    vfs.Disarm();
    EXPECT_FALSE(Advises(message)) << message;
    EXPECT_NE(message.find("Not enough space on disk."), std::string::npos) << message;
}

}  // namespace
}  // namespace formats::testing
