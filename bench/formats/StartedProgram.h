// The program as the benchmarks start it in a child process: its main
// window offscreen, with fresh settings in a folder of its own, the prompts
// answered by a service, the importers registered.
#pragma once

#include <bench/PrivateFolders.h>
#include <com/testing/TempDir.h>
#include <formats/RegisterImporters.h>
#include <shell/frmMain.h>
#include <shell/modMain.h>
#include <util/AppSettings.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>

#include <QCoreApplication>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace benchprogram {

// The open dialog gives the file; every question takes its default (Yes to
// optimising); nothing is shown.
class AnswerWithFile : public win::NonInteractivePromptService {
public:
    explicit AnswerWithFile(std::string file) : file_(std::move(file)) {}
    std::string OpenFile(const win::FileDialogRequest&) override { return file_; }

private:
    std::string file_;
};

// A field of /proc/self/status in KiB ("VmRSS:", "VmHWM:"); -1 when absent.
inline long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0) return std::strtol(line.c_str() + n + 1, nullptr, 10);
    return -1;
}

// The main window once it has started, with the application settings
// `settings` (name, value) besides those of a user who ran it before; null
// when it did not start.
inline frmMain* Start(const com::testing::TempDir& dir, std::shared_ptr<win::PromptService> prompts,
                      const std::vector<std::pair<std::string, std::string>>& settings = {}) {
    win::SetSettingsRoot(dir.file("config"));
    win::SetProgramFolder(ZINTRA_BIN_DIR);
    win::SetTempFolder(dir.path().string());
    win::SaveSetting(util::kSettingsApp, util::kSectionApplication, "601ValidSystem", "1");
    win::SaveSetting(util::kSettingsApp, util::kSectionApplication, "TipOfTheDay", "0");
    for (const auto& [name, value] : settings)
        win::SaveSetting(util::kSettingsApp, util::kSectionApplication, name, value);
    win::SetPromptService(std::move(prompts));
    modMain::SetStartupHooks({[] { return true; }, [] {}, {}, {}});
    if (!modMain::Main("")) return nullptr;
    frmMain* w = modMain::MainWindow();
    formats::RegisterImporters(w->Context());
    QCoreApplication::processEvents();
    return w;
}

}  // namespace benchprogram
