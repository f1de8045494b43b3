// A panel benchmark's private world: a temp folder of its own (removed at
// the end), the program folder of the build, settings, temp and application
// folders inside it, and an error handler that prints what the panel reports
// and marks the run failed.
#pragma once

#include <com/Error.h>
#include <util/ErrorTrap.h>
#include <util/modFile.h>
#include <win/Files.h>
#include <win/Settings.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

class PanelBenchFolder {
public:
    PanelBenchFolder(const std::string& name, const std::string& programFolder)
        : path_(std::filesystem::temp_directory_path() /
                ("zintra-" + name + "-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path_ / "temp");
        win::SetProgramFolder(programFolder);
        win::SetSettingsRoot(path_.string());
        win::SetTempFolder((path_ / "temp").string());
        modFile::SetApplicationFolder(path_.string());
        util::SetApplicationErrorHandler(
            [this](const com::Error& e, const std::string& where, bool, bool) {
                std::fprintf(stderr, "%s: %s\n", where.c_str(), e.Description().c_str());
                errors_ = true;
                return int32_t(util::ZGXExitSub);
            });
    }
    ~PanelBenchFolder() {
        util::SetApplicationErrorHandler({});
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    PanelBenchFolder(const PanelBenchFolder&) = delete;
    PanelBenchFolder& operator=(const PanelBenchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // A panel reported an error during the run.
    bool errors() const { return errors_; }

private:
    std::filesystem::path path_;
    bool errors_ = false;
};

}  // namespace bench
