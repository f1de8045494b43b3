#include "ShellFixture.h"

#include <QAction>
#include <QMenu>

#include <string>
#include <vector>

using shelltest::ShellTest;

namespace {

// One line per item: object name, caption, shortcut, enabled and shown;
// a sub-menu's items follow it, indented.
void Describe(const QMenu& menu, const std::string& indent, std::vector<std::string>& lines) {
    for (const QAction* a : menu.actions()) {
        if (a->isSeparator()) {
            lines.push_back(indent + "---" + (a->isVisible() ? "" : " hidden"));
            continue;
        }
        lines.push_back(indent + a->objectName().toStdString() + " | " + a->text().toStdString() +
                        " | " + a->shortcut().toString().toStdString() +
                        (a->isEnabled() ? "" : " | disabled") +
                        (a->isVisible() ? "" : " | hidden"));
        if (a->menu()) Describe(*a->menu(), indent + "  ", lines);
    }
}

std::vector<std::string> Describe(const QMenu& menu) {
    std::vector<std::string> lines;
    Describe(menu, "", lines);
    return lines;
}

}  // namespace

// The File and Edit menus as a fresh window shows them.
TEST_F(ShellTest, FileAndEditMenusHoldTheirItemsInOrder) {
    ASSERT_TRUE(Start());
    frmMain* w = modMain::MainWindow();
    const std::vector<std::string> file = {
        " | &New | Ctrl+N",
        " | &Open | Ctrl+O",
        "---",
        " | &Save | Ctrl+S | disabled",
        " | Save &As... | ",
        "---",
        " | &Export | ",
        "  mnuFileExport3DStudio | 3D Studio (.3ds) | ",
        "  mnuFileExportASC | 3D Studio ASCII (.asc) |  | disabled | hidden",
        "  mnuFileExportAutoCAD | AutoCAD (.dxf) | ",
        "  mnuFileExportDirectXFrameHierarchy | DirectX (.x) | ",
        "  mnuFileExportLightWave | LightWave (.lwo) | ",
        "  mnuFileExportPOVRay | POVRay (.pov) | ",
        "  mnuFileExportRAW | Raw (.raw) | ",
        "  mnuFileExportRenderMan | RenderMan (.rib) | ",
        "  mnuFileExportRenderWare | RenderWare (.rwx) | ",
        "  mnuFileExportW3D | Shockwave 3D (.w3d) | ",
        "  mnuFileExportTruespace | TrueSpace Object (.cob) | ",
        "  mnuFileExportVRML | VRML (.wrl) | ",
        "  mnuFileExportWavefront | Wavefront (.obj) | ",
        "  mnuFileExportWorldToolKit | WorldToolKit (.nff) | ",
        "mnuToolsImport | &Import | ",
        "  mnuFileImport3DStudio | 3D Studio (.3ds) | ",
        "  mnuFileImportAutoCAD | AutoCAD (.dxf) | ",
        "  mnuFileImportBioVision | BioVision Motion Capture (.bvh) | ",
        "  mnuFileImportDirectX | DirectX (.x) | ",
        "  mnuFileImportLightWave | LightWave (.lwo) | ",
        "  mnuFileImportMD2 | MD2 (.md2) | ",
        "  mnuFileImportNOF | Neutral Object Format (.nof) | ",
        "  mnuFileImportRaw | Raw (.raw) | ",
        "  mnuFileImportRenderWare | RenderWare (.rwx) | ",
        "  mnuFileImportTruespace | TrueSpace Object (.cob) | ",
        "  mnuFileImportVRML | VRML  (.wrl) | ",
        "  mnuFileImportWavefront | Wavefront (.obj) | ",
        "  mnuFileImportWorldToolKit | WorldToolKit (.nff) | ",
        "---",
        " | Optimi&ze | ",
        " | &Compact All | ",
        " | Co&mpress | ",
        "---",
        " | &Properties | ",
        "--- hidden",
        " |  |  | disabled | hidden",
        " |  |  | disabled | hidden",
        " |  |  | disabled | hidden",
        " |  |  | disabled | hidden",
        "---",
        " | E&xit | ",
    };
    EXPECT_EQ(Describe(*w->Menu("File")), file);
    const std::vector<std::string> edit = {
        " | &Undo | Ctrl+Z | disabled",
        " | &Redo | Ctrl+Y | disabled",
        "---",
        " | Cu&t | Ctrl+X | disabled",
        " | &Copy | Ctrl+C | disabled",
        " | &Paste | Ctrl+V | disabled",
        " | &Delete | Del | disabled",
    };
    EXPECT_EQ(Describe(*w->Menu("Edit")), edit);
}

// Each File and Edit command's id names its own menu item.
TEST_F(ShellTest, FileAndEditCommandsNameTheirMenuItems) {
    ASSERT_TRUE(Start());
    frmMain* w = modMain::MainWindow();
    const std::pair<const char*, const char*> items[] = {{"File.New", "&New"},
                                                         {"File.Open", "&Open"},
                                                         {"File.Save", "&Save"},
                                                         {"File.SaveAs", "Save &As..."},
                                                         {"File.Properties", "&Properties"},
                                                         {"Edit.Undo", "&Undo"},
                                                         {"Edit.Redo", "&Redo"},
                                                         {"Edit.Cut", "Cu&t"},
                                                         {"Edit.Copy", "&Copy"},
                                                         {"Edit.Paste", "&Paste"},
                                                         {"Edit.Delete", "&Delete"},
                                                         {"Tools.Options", "&Options"}};
    for (const auto& [id, caption] : items) {
        SCOPED_TRACE(id);
        ASSERT_NE(w->Action(id), nullptr);
        EXPECT_EQ(w->Action(id)->text().toStdString(), caption);
    }
}
