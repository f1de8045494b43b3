// Flight-simulator scenery (.bgl, placed at a typed latitude and longitude)
// and aircraft (any other extension) through the simulator's converter: the
// group is written as a DirectX .x file in a private folder, the configured
// converter run there, and its result put in place of the user's file.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <com/Ref.h>

#include <string>

namespace scene {
class clsSceneDataBase;
class HierarchyTree;
}  // namespace scene

namespace formats::modExportMSFS {

inline constexpr const char* kSource = "modExportMSFS";

inline constexpr const char* kConverterSetting = "MakeMDLLocation";
inline constexpr const char* kConverterFile = "makemdl.exe";

inline constexpr const char* kLocationTitle = "Latitude/Longitude";
inline constexpr const char* kLocationPrompt =
    "Enter the latitude and longitude for the object in the format: N40* 32.42 E45* 32.32";
inline constexpr const char* kDefaultLocation = "N40* 32.42 E45* 32.32";

// The messages with the addresses the settings give ("MakeMDLDownloadAddress",
// "SupportAddress").
std::string MissingConverterMessage();
std::string SceneryFailedMessage();
std::string AircraftFailedMessage();

// converter: the program to run; "" : the one the settings name.
void ExportScene(const std::string& target, scene::clsSceneDataBase& scene,
                 const scene::HierarchyTree* tree, const com::Ref<ZintraSG::ZintraGroup2>& group,
                 const std::string& converter = {});

}  // namespace formats::modExportMSFS
