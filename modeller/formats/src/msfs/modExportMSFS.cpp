/*
 * Exports the scene for Flight Simulator by way of an outside converter. The geometry is written
 * as a DirectX file into a private folder, the converter turns it into scenery or an aircraft
 * model there, and the result is then placed at the target. The target's extension decides between
 * the two. The converter and, for scenery, the location are settled before any geometry is
 * written.
 */
#include "formats/modExportMSFS.h"

#include "formats/ExportMeshes.h"
#include "formats/OutsideConverter.h"
#include "formats/modExportDirectX.h"

#include <documents/ModelFormats.h>
#include <program/SettingValues.h>
#include <util/BuildSettings.h>
#include <util/ErrorTrap.h>
#include <util/modGenerallyUseful.h>
#include <win/Files.h>
#include <win/PrivateFolder.h>
#include <win/Prompt.h>

#include <cctype>

namespace formats::modExportMSFS {

namespace {

std::string SupportAddress() {
    return program::GetAppSetting("SupportAddress", util::build::SupportAddress);
}

// True for a target ending in .bgl in any letter case. A dot before the last slash belongs to a
// folder, so my.bgl/plane is no scenery.
bool IsScenery(const std::string& target) {
    const size_t slash = target.find_last_of('/');
    const size_t dot = target.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string ext = target.substr(dot + 1);
    for (char& c : ext) c = char(std::toupper(static_cast<unsigned char>(c)));
    return ext == "BGL";
}

}  // namespace

std::string MissingConverterMessage() {
    return "The Zintra Microsoft Flight Simulator export requires that Microsoft's \"MakeMDL\" be "
           "installed in the \"Zintra\\System\" folder. \"MakeMDL\" can be downloaded at: " +
           program::GetAppSetting("MakeMDLDownloadAddress",
                                  modGenerallyUseful::MakerPageUrl("makemdl.htm")) +
           ".";
}

std::string SceneryFailedMessage() {
    return "The export of this scenery object failed. The most likely cause is an incorrectly "
           "entered Latitude and Longitude. If entering a correct Latitude and Longitude does not "
           "resolve the issue please contact " +
           SupportAddress() + ".";
}

std::string AircraftFailedMessage() {
    return "The export of this aircraft failed. Please contact " + SupportAddress() + ".";
}

// A converter passed in is used as it is; an empty one means the configured program.
void ExportScene(const std::string& target, scene::clsSceneDataBase& scene,
                 const scene::HierarchyTree* tree, const com::Ref<ZintraSG::ZintraGroup2>& group,
                 const std::string& converter) {
    const std::string program =
        converter.empty() ? OutsideConverter::Configured(kConverterSetting, kConverterFile)
                          : converter;
    if (!OutsideConverter::Usable(program)) {
        win::MsgBox(MissingConverterMessage(), win::vbExclamation);
        return;
    }
    const bool scenery = IsScenery(target);
    std::string location;
    if (scenery) {
        location = win::InputBox(kLocationPrompt, kLocationTitle, kDefaultLocation);
        // An empty answer ends the export without a message.
        if (location.empty()) return;
    }
    // The returns inside leave only this lambda. The folder object is a local of it and has to
    // live until the result has been placed, as the converter's files are in there.
    util::Trapped(kSource, [&] {
        ExportMeshes::RenderGeometry render(&scene);
        win::PrivateFolder folder("~ZTRmsfs");
        if (folder.Path().empty())
            com::Raise(75, kSource, "The export folder could not be made: " + folder.Error());
        modExportDirectX::ExportFrameHierarchy(folder.File("temp.x"), scene, tree, group,
                                               {true, false, false, true});
        // Must match the name after /OUT: in the arguments. The file names there carry no folder,
        // which is why Run is also given the private folder's path.
        const std::string result = scenery ? "temp.bgl" : "temp.mdl";
        // The typed location reaches the converter as one argument, as typed.
        const std::vector<std::string> args =
            scenery ? std::vector<std::string>{"/OUT:temp.bgl", "/BATCH", "/BGL",
                                               "/LATLON:" + location, "temp.x"}
                    : std::vector<std::string>{"/OUT:temp.mdl", "/BATCH", "/MDL", "temp.x"};
        OutsideConverter::Run(program, args, folder.Path());
        // Success is judged by the result file alone; what Run returns is not looked at.
        if (!win::FileExists(folder.File(result))) {
            win::MsgBox(scenery ? SceneryFailedMessage() : AircraftFailedMessage(), win::vbOKOnly);
            return;
        }
        std::string why;
        // The target path is first written to here, so a conversion that fails above leaves an
        // existing file there as it was.
        if (!OutsideConverter::Place(folder.File(result), target, &why))
            win::MsgBox(std::string(documents::kExportFailed) + " " + why, win::vbCritical);
    });
}

}  // namespace formats::modExportMSFS
