// A headless benchmark program's own settings and temporary files, in its
// working folder, beside the program folder the build laid out; no one is
// there to answer a prompt, so each gets its default answer.
#pragma once

#include <com/testing/TempDir.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace benchfolders {

// Before the application object is made: the offscreen platform, private
// data and cache folders.
inline void UsePrivateEnvironment(const com::testing::TempDir& dir) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_CACHE_HOME", dir.file("cache").c_str(), 1);
    setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
}

inline void UsePrivateFolders(const com::testing::TempDir& dir, const std::string& programFolder) {
    win::SetSettingsRoot(dir.file("config"));
    win::SetProgramFolder(programFolder);
    win::SetTempFolder(dir.path().string());
    win::SetPromptService(std::make_shared<win::NonInteractivePromptService>());
}

}  // namespace benchfolders
