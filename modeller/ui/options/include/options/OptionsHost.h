// What the program options dialog asks of the main window. Every member has
// a plain default, so a test host overrides only what it watches.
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
    virtual std::string ProgramFolder();
    // Where the dialog opens when no place is stored (pixels, screen): the
    // main window's left edge and the tabs panel's top edge.
    virtual QPoint DefaultPosition() { return {}; }
    // The Direct3D devices of the primary display driver, in enumeration
    // order; raises when the platform cannot be set up.
    virtual std::vector<Direct3DDevice> Direct3DDevices();
    // A picture of the main window's operation image list ("SysCheck",
    // "SysUnCheck", "DefaultOperation").
    virtual QImage Picture(const std::string& key);

    // What OK refreshes, in this order, after the settings are stored.
    // The object library view and the material editor's two views take the
    // device.
    virtual void SetDirect3DDevice(const std::string& guid) { (void)guid; }
    // The edit views read the settings again and render.
    virtual void UpdateScene() {}
    // The library and material previews render again; errors are ignored.
    virtual void RenderPreviews() {}
    virtual void ReloadOperations() {}
    virtual void ReloadAvailablePlugins() {}
    virtual void RefreshScriptMenus() {}
};

}  // namespace options
