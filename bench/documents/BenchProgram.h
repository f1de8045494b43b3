// What the documents benchmarks share: a headless program with private
// settings and folders, and a document's scene loaded without a window.
#pragma once

#include <bench/PrivateFolders.h>
#include <com/testing/TempDir.h>
#include <dao/Dao.h>
#include <scene/clsSceneDataBase.h>
#include <util/AppSettings.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>
#include "bench/BenchScenes.h"

#include <cstdlib>
#include <memory>

namespace benchdocs {

// After the application object is made: private settings with the system validated and no tips,
// every prompt answered with its default.
inline void PrepareSettings(const com::testing::TempDir& dir) {
    win::SetSettingsRoot(dir.file("config"));
    win::SetProgramFolder(ZINTRA_BIN_DIR);
    win::SaveSetting(util::kSettingsApp, util::kSectionApplication, "601ValidSystem", "1");
    win::SaveSetting(util::kSettingsApp, util::kSectionApplication, "TipOfTheDay", "0");
    win::SetPromptService(std::make_shared<win::NonInteractivePromptService>());
}

using benchscenes::LoadScene;

}  // namespace benchdocs
