// The system validation as the first start of a version runs it: the
// renderer probe, eight test views rendered one after the other and then
// together, offscreen, with the messages answered. Fresh settings per run.
//
//   shell_validation_bench [RUNS] [--screenshots FOLDER]
//     prints each run in ms and the median; with FOLDER, saves the
//     validation window and the last test view of the first run as PNG
#include <com/testing/TempDir.h>
#include <shell/frmValidate.h>
#include <shell/modValidateSystem.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>
#include <win/testing/ScriptedPrompt.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Answers every message with its default button and counts them.
class Answers : public win::testing::ScriptedPromptService {
public:
    int32_t MsgBox(const std::string& prompt, int32_t style, const std::string&) override {
        shown.push_back(prompt);
        return win::MsgBoxDefaultAnswer(style);
    }
    std::vector<std::string> shown;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int runs = 5;
    QString shots;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshots") == 0 && i + 1 < argc)
            shots = argv[++i];
        else
            runs = std::max(1, std::atoi(argv[i]));
    }
    win::SetProgramFolder(ZINTRA_BIN_DIR);
    std::vector<double> ms;
    for (int run = 0; run < runs; ++run) {
        com::testing::TempDir dir("zintra-validation");
        win::SetSettingsRoot(dir.file("config"));
        auto answers = std::make_shared<Answers>();
        win::ScopedPromptService scoped(answers);
        modValidateSystem::Hooks hooks;
        bool passed = false;
        hooks.windowClosing = [&](frmValidate& w) {
            passed = w.lblRenderStatus->text() == "Passed";
            if (run == 0 && !shots.isEmpty()) w.grab().save(QDir(shots).filePath("validation.png"));
        };
        hooks.viewTest = [&](frmValidate& w, int32_t view) {
            // The last continuous render of the last view: every form is up.
            static int calls = 0;
            if (view == 7 && ++calls == 51 && run == 0 && !shots.isEmpty()) {
                int n = 0;
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->isVisible() && top->objectName() == "frmValidateEditport")
                        top->grab().save(
                            QDir(shots).filePath(QString("validation-view%1.png").arg(n++)));
                w.grab().save(QDir(shots).filePath("validation-running.png"));
            }
        };
        modValidateSystem::SetHooks(hooks);
        auto start = std::chrono::steady_clock::now();
        bool ok = modValidateSystem::RunCompatibilityTests();
        double t =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        modValidateSystem::SetHooks({});
        win::SetSettingsRoot({});
        if (!ok || !passed) {
            std::fprintf(stderr, "run %d failed: %s\n", run + 1,
                         answers->shown.empty() ? "" : answers->shown.back().c_str());
            return 1;
        }
        ms.push_back(t);
        std::printf("run %d: %.1f ms\n", run + 1, t);
    }
    std::sort(ms.begin(), ms.end());
    std::printf(
        "validation run (probe, 8 views, continuous render): median %.1f ms over %d runs "
        "(min %.1f, max %.1f)\n",
        ms[ms.size() / 2], runs, ms.front(), ms.back());
    return 0;
}
