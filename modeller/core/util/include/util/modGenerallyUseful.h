// Small services that many windows of the modeller call: number texts for
// export files and for the user, help and the maker's web pages, the texture
// search path, random light colours, the selection reset and path helpers.
#pragma once

#include "util/modFile.h"

#include <cstdint>
#include <functional>
#include <string>

namespace modGenerallyUseful {

// ---- units and number texts ----

// The scene unit of the program options: 0 metres, 1 centimetres, any other
// value feet. The application shell sets it whenever it loads its settings.
void SetUnitSetting(int32_t units);
int32_t UnitSetting();

// Texts for export files: always "." as the decimal separator.
std::string FormatScientific(float value);    // "0.00#######E+00"
std::string FormatExport(float value);        // general form, 7 significant digits
std::string FormatExportFixed(float value);   // "0.0############"
std::string FormatExportMeters(float value);  // length in metres, general form
std::string FormatExportInches(float value);  // length in inches, "0.0############"

// A length in the user's unit for status bars and dialogs, in the user's
// locale: "0.000" for metres and centimetres, feet and inches (3' 3.0") for
// feet. A length whose whole feet do not fit a Long raises Overflow (6) with
// the source "modGenerallyUseful".
std::string FormatLength(float length);

// ---- help and web pages ----

// Opens an address (a file:// or https:// URL) with the desktop's handler;
// false when nothing could open it. The user interface installs the real one;
// without it nothing is opened.
using UrlOpener = std::function<bool(const std::string& url)>;
void SetUrlOpener(UrlOpener opener);
// Tells the user that the page could not be shown, naming where it is (its
// file for a help page), so it can be opened by hand. Opening through the
// opener does this when the opener answers false; an opener that learns of a
// failure later calls it then.
void ReportPageNotShown(const std::string& url);

// The folder of the HTML help: by default the build's help folder below the
// program folder. Pages: index.html (contents), search.html, and
// topics/<context>.html for a context number (the contents when that topic
// page is missing).
void SetHelpFolder(const std::string& folder);
std::string HelpFolder();

void ShowHelpContents();
void ShowHelpContext(int32_t contextId);
// A page of the help folder at an anchor ("" for its top), for a window
// whose topic is a section of a page; the contents when the page is missing.
void ShowHelpPage(const std::string& page, const std::string& anchor = {});
void ShowHelpSearch();
void CloseHelp();  // the desktop's viewer owns its windows: nothing to close

std::string MakerPageUrl(const std::string& page);  // https://<web host>/<page>
// Hands an address to the opener; a page that cannot be opened says nothing.
void OpenWebPage(const std::string& url);
void OpenMakerHomePage();
void OpenMakerTutorialsPage();
void OpenMakerDownloadsPage();

// ---- texture search path ----

// Folders in which textures are looked for, separated by ";". Only grows.
std::string& strTextureSearchPath();

// Adds the folder of filePath (with its trailing separator) to the scene
// graph's search path and to strTextureSearchPath; an empty path does nothing.
template <class SceneGraph>
void AddTextureSearchPath(SceneGraph& sceneGraph, const std::string& filePath) {
    if (filePath.empty()) return;
    std::string folder, name, extension;
    modFile::SplitPath(filePath, folder, name, extension);
    sceneGraph.AddSearchPath(folder);
    auto& list = strTextureSearchPath();
    // Appended in place: the list grows by a folder for every object loaded.
    if (!list.empty()) list += ';';
    list += folder;
}

// ---- random light colours ----

struct RandomColor {
    int32_t red, green, blue;  // 192 to 254 each
};
// Three components drawn in the order red, green, blue from the program's
// random source (win::Rnd), re-seeded from the tick clock first when it has
// moved since the last draw.
RandomColor DrawRandomColor();
// A random light colour packed as alpha, red, green, blue bytes (alpha full).
int32_t GetRandomColor();

// The colours of a new object's random material: the object colour (each
// component / 255), the ambient colour 0.6 times and the emissive colour 0.2
// times that colour.
struct RandomMaterial {
    float color[3];
    float ambient[3];
    float emissive[3];
};
RandomMaterial DrawRandomMaterial();

// The raytrace attribute values the random material is named with, in the
// encoder's parameter order: brilliance 5, reflection 0, iridescence 0, 5, 5,
// roughness 5, normal size and scale 5; the six whole-number choices 0; four
// white pattern colours; the four frequencies and turbulences 0.
inline constexpr float kRandomMaterialRaytraceValues[30] = {
    5, 0, 0, 5, 5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0};

// ---- selection ----

// Empties a selection record; the coordinate mode and data keep their values.
template <class Selection>
void ClearSelection(Selection& s) {
    s.SelectionType = {};
    s.ActiveMeshID = 0;
    s.ActiveEdgesFaces.clear();
    s.ActiveEdgesPoints.clear();
    s.ActiveFaces.clear();
    s.ActivePoints.clear();
    s.AffectedPoints.clear();
    s.ActiveEdgesCount = 0;
    s.ActiveFacesCount = 0;
    s.ActivePointsCount = 0;
    s.AffectedPointsCount = 0;
}

// ---- paths and system ----

// The long form of a path. This platform has no short names: a path without
// "~" comes back unchanged with the result 0; a path with "~" is looked up
// (letter case ignored) and gives the path found and its length, or 0 with
// the path unchanged when nothing is found.
int32_t GetLongPath(const std::string& shortPath, std::string& longPath);

// The system-version code: 0, "any other platform" than the old ones.
int32_t GetWindowsVersion();

// Cuts text at its first NUL character, in place, and returns it.
std::string& TrimNull(std::string& text);

}  // namespace modGenerallyUseful
