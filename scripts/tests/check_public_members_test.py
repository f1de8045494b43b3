#!/usr/bin/env python3
"""Runs scripts/check-public-members on throw-away trees, one per case."""
import importlib.machinery
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                       "check-public-members")
HEADER = "modeller/ui/shell/include/shell/frmMain.h"

# Every way the window's header declares a member, public and private; the
# comments and strings hold text that reads like declarations.
WINDOW = """#pragma once
#include <string>
class frmMain final : public Base {  // class frmMain { public: int Fake; };
    Q_OBJECT
public:
    using GroupRef = Ref<Group>;
    explicit frmMain(Splash* splash = nullptr);
    ~frmMain() override;
    void Load();
    int32_t Count() const { return count_; }
    /* bool Commented(); */
    std::map<std::string, std::function<void(int)>> Handlers;
    ZintraSG::ZGXSelection udtActiveSelection;
    QMenu *mnuEdit = nullptr, *mnuView = nullptr;
    std::array<QAction*, 4> mnuFileMRU{};
    struct Settings {
        bool blnRecording = false;
        int32_t Fps() const { return 1; }
    };
    Settings& Record() { return record_; }
    const char* Title() const { return "a; b { public: int Hidden; }"; }
    std::function<bool(const std::string&)> Hook = [](const std::string& s) { return s.empty(); };
    void Push(int a, bool b) override;
    void Push(int a, int b) override;
    modes::Palette* Palette = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Build();
    int32_t count_ = 0;

public:
    void Late();
};
"""

NAMES = ["GroupRef", "frmMain", "~frmMain", "Load", "Count", "Handlers", "udtActiveSelection",
         "mnuEdit", "mnuView", "mnuFileMRU", "Settings", "Record", "Title", "Hook", "Push",
         "Push", "Palette", "Late"]

# An outside file that names every public member but Late.
USES_ALL = """#include "shell/frmMain.h"
void Use(frmMain& w, frmMain* p) {
    frmMain::GroupRef g;
    w.Load(); p->Count(); w.Handlers.clear(); w.udtActiveSelection = {};
    w.mnuEdit->clear(); p -> mnuView; w.mnuFileMRU[0]; frmMain::Settings s;
    w.Record().blnRecording = true; w.Title(); w.Hook(""); w.Push(1, 2); w.Palette = nullptr;
}
"""

# (case, files added to the tree, members reported as shell-only)
CASES = [
    ("an outside file names every public member but one", {"modeller/app/Use.cpp": USES_ALL},
     ["Late"]),
    # Only an outside file counts: the shell's own files and tests do not.
    ("the shell's own uses keep nothing public",
     {"modeller/ui/shell/src/frmMainUse.cpp": USES_ALL,
      "modeller/ui/shell/tests/UseTest.cpp": USES_ALL.replace("Load", "Late")},
     [n for n in NAMES if n not in ("frmMain", "~frmMain")]),
    # A file sees the window through a header of its own that includes it.
    ("through a header that includes the window",
     {"modeller/app/tests/Harness.h": '#include "shell/frmMain.h"\n',
      "modeller/app/tests/UseTest.cpp": '#include "Harness.h"\n' + USES_ALL.split("\n", 1)[1]},
     ["Late"]),
    # Namesakes elsewhere, words in comments and strings, and a file that
    # cannot see the window name no member of it.
    ("namesakes, comments, strings and unseeing files",
     {"modeller/app/Other.cpp": '#include "shell/frmMain.h"\n'
                                "// w.Load(); w.Late();\n"
                                'const char* s = "w.Count()";\n'
                                "void F(Other& o) { Other::Settings x; o.Record(); }\n",
      "modeller/app/Blind.cpp": USES_ALL.split("\n", 1)[1] + "void G(frmMain& w) { w.Late(); }\n"},
     [n for n in NAMES if n not in ("frmMain", "~frmMain", "Record")]),
    # A file's own alias of the class names members as the class's name does.
    ("through an alias of the class",
     {"modeller/app/Alias.cpp": USES_ALL + "void H() { using W = ::frmMain; auto p = &W::Late; }\n"},
     []),
]


def check(files):
    """(exit code, stderr) of the checker on a tree holding the window's
    header and the given files."""
    with tempfile.TemporaryDirectory() as root:
        for rel, text in {HEADER: WINDOW, **files}.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        run = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
        return run.returncode, run.stderr


def load_checker():
    loader = importlib.machinery.SourceFileLoader("check_public_members", CHECKER)
    spec = importlib.util.spec_from_loader(loader.name, loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


class PublicMembersTest(unittest.TestCase):
    def test_reads_every_public_member_and_no_other(self):
        found = load_checker().public_members(WINDOW)
        self.assertEqual([name for name, _ in found], NAMES)
        # Each line number points at its declaration.
        lines = WINDOW.split("\n")
        for name, line in found:
            self.assertIn(name.lstrip("~"), lines[line - 1], name)


# A header that declares members through macros of its own, one of them
# spread over lines, and a signal section.
MACROS = """#pragma once
class Port : public QObject {
    Q_OBJECT
public:
#define PROP(Type, Name) \\
    Type Name() const;   \\
    void Set##Name(Type v) { emit Changed(#Name); }
    PROP(int, Width)
    PROP(bool, Shown)
#undef PROP
    void Render();
signals:
    void Changed(const char* name);
private:
#define HIDDEN(Name) int Name##_ = 0;
    HIDDEN(width)
};
"""


def tree(files):
    """A throw-away tree holding the files."""
    root = tempfile.TemporaryDirectory()
    for rel, text in files.items():
        path = os.path.join(root.name, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    return root


class MacroMembersTest(unittest.TestCase):
    def test_expands_the_headers_own_macros(self):
        found = load_checker().public_members(MACROS, "Port")
        self.assertEqual([name for name, _ in found],
                         ["Width", "SetWidth", "Shown", "SetShown", "Render", "Changed"])
        lines = MACROS.split("\n")
        for name, line in found:
            self.assertIn(name.replace("Set", ""), lines[line - 1], name)


class PublishedInterfaceTest(unittest.TestCase):
    HEADER = "lib/port/include/port/Port.h"
    USE = '#include "port/Port.h"\nvoid Use(Port& p) { p.Render(); }\n'

    def faults(self, members="", properties=""):
        checker = load_checker()
        kept = checker.Kept(self.HEADER, "Port", "lib/port", members, properties)
        with tree({self.HEADER: MACROS, "app/Use.cpp": self.USE}) as root:
            return checker.kept_faults(root, kept)

    def test_only_unlisted_members_nobody_names_are_faults(self):
        # (members, properties, members reported, public, named nowhere outside)
        cases = [
            ("", "", ["Width", "SetWidth", "Shown", "SetShown", "Changed"]),
            # A property stands for its getter and its let.
            ("Changed", "Width", ["Shown", "SetShown"]),
            ("Changed Shown SetShown", "Width", []),
        ]
        for members, properties, reported in cases:
            with self.subTest(members=members, properties=properties):
                faults, public, unnamed = self.faults(members, properties)
                self.assertEqual([f.split("Port::", 1)[1].split(" ", 1)[0] for f in faults],
                                 reported)
                self.assertEqual((public, unnamed), (6, 5))

    def test_a_listed_name_that_is_not_public_is_a_fault(self):
        faults, _, _ = self.faults("Changed Shown SetShown Gone", "Width Height width")
        self.assertEqual([f.split("Port::", 1)[1].split(" ", 1)[0] for f in faults],
                         ["Gone", "Height", "width"])


class CheckWindowMembersTest(unittest.TestCase):
    def test_cases(self):
        for name, files, shell_only in CASES:
            with self.subTest(name):
                code, err = check(files)
                reported = [line.split("frmMain::", 1)[1].split(" ", 1)[0]
                            for line in err.splitlines() if "is public but" in line]
                self.assertEqual(reported, shell_only, err)
                self.assertEqual(code != 0, bool(shell_only), err)


if __name__ == "__main__":
    unittest.main()
