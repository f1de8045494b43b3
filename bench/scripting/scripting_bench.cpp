// The script host offscreen: the three script submenus rebuilt from a folder
// of 500 scripts, and the editor's Validate of a 10,000-line script. Prints
// one line per figure with its limit.
#include <scripting/ScriptEditing.h>
#include <scripting/ScriptMenus.h>

#include <com/testing/TempDir.h>
#include <win/Files.h>
#include <win/Settings.h>
#include "bench/BenchTiming.h"

#include <QApplication>
#include <QMenu>

#include <cstdio>
#include <string>

namespace {

void Line(const char* what, double value, double limit) {
    std::printf("%-64s %9.2f ms (limit < %.0f) %s\n", what, value, limit,
                value < limit ? "ok" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    com::testing::TempDir dir("scripting_bench");
    win::SetSettingsRoot(dir.path().string() + "/config");
    const std::string folder = dir.path().string() + "/Scripts";
    win::MakeFolder(folder);
    for (int i = 0; i < 500; ++i)
        win::WriteFileAtomic(folder + "/script" + std::to_string(i) + ".zs",
                             "Language = VBScript\r\n");

    QMenu run, edit, del;
    scripting::ScriptMenus menus(&run, &edit, &del, [](scripting::ScriptMenus::Kind, int) {});
    menus.RefreshScriptMenus(folder);  // the entries exist from here on
    Line("menu rebuild over 500 scripts",
         benchtiming::Best(5, [&] { menus.RefreshScriptMenus(folder); }), 50);

    std::string text = "Language = VBScript\r\nSub Main(z)\r\n  Dim a\r\n";
    for (int i = 0; i < 9996; ++i) text += "  a = a + " + std::to_string(i) + " * 2\r\n";
    text += "End Sub\r\n";
    bool ok = true;
    Line("Validate of a 10,000-line script",
         benchtiming::Best(3, [&] { ok = scripting::ValidateScript(text).ok && ok; }), 200);
    win::SetSettingsRoot({});
    return ok ? 0 : 1;
}
