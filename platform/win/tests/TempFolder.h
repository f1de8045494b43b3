// A fresh folder for one test, removed afterwards; settings and the temp
// folder point into it while it lives.
#pragma once

#include <filesystem>
#include <string>

#include "win/Files.h"
#include "win/Settings.h"

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/win_test_XXXXXX";
        path_ = ::mkdtemp(pattern);
        win::SetSettingsRoot(path_ + "/config");
        win::SetTempFolder(path_);
    }
    ~TempFolder() {
        win::SetSettingsRoot({});
        win::SetTempFolder({});
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
