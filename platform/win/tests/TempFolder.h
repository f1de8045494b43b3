// A fresh folder for one test, removed afterwards; settings and the temp
// folder point into it while it lives.
#pragma once

#include <filesystem>
#include <string>

#include "com/testing/TempDir.h"
#include "win/Files.h"
#include "win/Settings.h"

class TempFolder {
public:
    // Under `base`, the system's temp folder unless told.
    explicit TempFolder(const std::filesystem::path& base = std::filesystem::temp_directory_path())
        : dir_("win_test", base) {
        win::SetSettingsRoot(path_ + "/config");
        win::SetTempFolder(path_);
    }
    ~TempFolder() {
        win::SetSettingsRoot({});
        win::SetTempFolder({});
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    com::testing::TempDir dir_{"win_test"};
    std::string path_ = dir_.path().string();
};
