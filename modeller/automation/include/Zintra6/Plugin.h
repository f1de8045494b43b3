// The interface of an outside plug-in.
//
// A plug-in is a shared library "Plugins/<Name>.so" that defines
// ZINTRA_PLUGIN() once and registers its class under "ZintraPlugin.<Name>"
// from its zintra_register_classes entry point; its name is the file name
// without ".so". The host checks the ABI number before the entry point runs
// and accepts only objects that derive from Plugin.
//
// A member fails by throwing; the host catches around every call. An
// instance is made for one listing or one run and released at once: what a
// plug-in keeps for a scene goes into the three user-data values, which the
// host stores in the scene document.
#pragma once

#include <Zintra6/ZintraApplication.h>
#include <com/Ref.h>

#include <cstdint>
#include <string>
#include <vector>

// Raised whenever the layout of Plugin changes.
#define ZINTRA_PLUGIN_ABI 1
#define ZINTRA_PLUGIN_ABI_SYMBOL "zintra_plugin_abi"

// Put once in every outside plug-in library: the ABI number the host checks.
#define ZINTRA_PLUGIN()                                                                 \
    extern "C" __attribute__((visibility("default"))) const int32_t zintra_plugin_abi = \
        ZINTRA_PLUGIN_ABI

namespace Zintra6 {

// The members do nothing by default: Main returns at once, the names are
// empty.
class Plugin : public com::Object {
public:
    // Runs against the open scene through Zintra; the three values are the
    // plug-in's user data in that scene, empty on its first run there.
    virtual void Main(com::Ref<ZintraApplication>& Zintra, std::string& UserDataString,
                      std::vector<float>& UserDataSingles, std::vector<int32_t>& UserDataLongs) {
        (void)Zintra, (void)UserDataString, (void)UserDataSingles, (void)UserDataLongs;
    }
    // The caption of its Use Plug-in item and its name in the options list.
    virtual std::string GetName() { return {}; }
    virtual std::string GetAuthor() { return {}; }
};

// "ZintraPlugin." followed by the plug-in's name.
inline std::string PluginProgIdOf(const std::string& name) {
    return "ZintraPlugin." + name;
}

}  // namespace Zintra6
