// The interface of an outside plug-in: a shared library "Plugins/<name>.so"
// whose zintra_register_classes entry point registers "ZintraPlugin.<name>".
// Only what the program options list asks of it is declared here; the
// plug-in menu's host builds on the same names.
//
// A member fails by throwing; the host catches around every call.
#pragma once

#include <com/Ref.h>

#include <string>

namespace Zintra6 {

class Plugin : public com::Object {
public:
    virtual std::string GetName() = 0;
    virtual std::string GetAuthor() = 0;
};

// "ZintraPlugin." followed by the plug-in's name.
inline std::string PluginProgIdOf(const std::string& name) {
    return "ZintraPlugin." + name;
}

}  // namespace Zintra6
