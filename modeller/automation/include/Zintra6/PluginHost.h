// Finds the outside plug-ins of one Plugins folder, makes their instances
// and runs one against the open scene's document.
//
// Only the folder's regular, not hidden "<Name>.so" files count, in name
// order without regard to case; a name never comes from anywhere but that
// listing. A library is passed over, with the reason in the load report,
// when it does not load (a damaged library is first tried in a child
// process, so that it cannot end the program), carries another ABI number,
// has no entry point,
// does not register "ZintraPlugin.<Name>", makes no Plugin, or its GetName
// fails; stderr says so once per file. Every discovery tries the libraries
// passed over before again; loaded libraries stay loaded.
//
// Every call into a plug-in is guarded: nothing it throws leaves here.
#pragma once

#include <Zintra6/Plugin.h>

#include <com/Ref.h>

#include <optional>
#include <string>
#include <vector>

namespace dao {
class Database;
}

namespace Zintra6 {

inline constexpr const char* kPluginSetting = "PlugIn";

struct PluginListing {
    std::string Name;     // the file name without ".so": the settings section
    std::string File;     // the file name
    std::string Caption;  // GetName
    std::string Author;   // GetAuthor ("" when it fails)
    bool Enabled = true;  // the "PlugIn" setting is exactly "Enabled" (or missing)
};

struct PluginSkipped {
    std::string File;
    std::string Reason;
};

struct PluginDiscovery {
    std::vector<PluginListing> Plugins;  // every plug-in made, enabled or not
    std::vector<PluginSkipped> LoadReport;
    // The enabled ones, in listing order.
    std::vector<PluginListing> Enabled() const;
};

// "<program folder>/Plugins".
std::string PluginsFolder();

PluginDiscovery DiscoverPlugins(const std::string& folder);

// A new instance of the plug-in that registered "ZintraPlugin.<name>", or
// Nothing when there is none, its factory fails or its object is no Plugin.
// Loads nothing: only discovery loads libraries.
com::Ref<Plugin> CreatePlugin(const std::string& name);

// Runs Main with the user data stored under `key` in the scene document
// (empty without a row); only when Main returns are the three values written
// back, an empty one as Null. The error's text when Main failed, else nothing.
std::optional<std::string> RunPlugin(Plugin& plugin, com::Ref<ZintraApplication>& application,
                                     dao::Database* scene, const std::string& key);

}  // namespace Zintra6
