// What the program options dialog asks of the main window, and the program's
// own answers a host may hand on.
#pragma once

#include <QImage>
#include <QPoint>

#include <string>
#include <vector>

namespace options {

struct Direct3DDevice {
    std::string Guid;
    std::string Name;
};

class OptionsHost {
public:
    virtual ~OptionsHost() = default;

    // The folder holding Operations/, Plugins/ and Scripts/.
    virtual std::string ProgramFolder() = 0;
    // Where the dialog opens when no place is stored (pixels, screen): the
    // main window's left edge and the tabs panel's top edge.
    virtual QPoint DefaultPosition() = 0;
    // The Direct3D devices of the primary display driver, in enumeration
    // order; raises when the platform cannot be set up.
    virtual std::vector<Direct3DDevice> Direct3DDevices() = 0;
    // A picture of the main window's operation image list ("SysCheck",
    // "SysUnCheck", "DefaultOperation").
    virtual QImage Picture(const std::string& key) = 0;

    // What OK refreshes, in this order, after the settings are stored.
    // The object library view and the material editor's two views take the
    // device.
    virtual void SetDirect3DDevice(const std::string& guid) = 0;
    // The edit views read the settings again and render.
    virtual void UpdateScene() = 0;
    // The library and material previews render again; errors are ignored.
    virtual void RenderPreviews() = 0;
    virtual void ReloadOperations() = 0;
    virtual void ReloadAvailablePlugins() = 0;
    virtual void RefreshScriptMenus() = 0;
};

// The devices the device library enumerates; raises when the platform
// cannot be set up.
std::vector<Direct3DDevice> InstalledDirect3DDevices();
// A built-in operation picture by key; a null picture for another key.
QImage BuiltInPicture(const std::string& key);

}  // namespace options
