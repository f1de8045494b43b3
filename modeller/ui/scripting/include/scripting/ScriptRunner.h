// Run Script: runs a script of the Scripts folder against the open scene in
// its own engine (Timeout 120000 ms), its Main given a new application
// object, and offers a failing script for correction in the editor at the
// reported line, saving the corrected text and running it again.
#pragma once

#include <com/Ref.h>

#include <cstdint>
#include <optional>
#include <string>

namespace scripting {

inline constexpr int32_t kRunTimeout = 120000;

// What a script's or an outside plug-in's run asks of the main window.
class RunHost {
public:
    virtual ~RunHost() = default;
    // Anything but 0 refuses the run.
    virtual int32_t AlternateSelectionMode() = 0;
    virtual com::Ref<com::Object> NewApplication() = 0;
    virtual void ClearUndoStacks() = 0;
    virtual void SetBusy(bool busy) = 0;
    virtual void RenderViews() = 0;
    // Releases the selection and applies the display mode.
    virtual void CleanUp() = 0;
};

// What the script runner asks besides.
class ScriptHost : public virtual RunHost {
public:
    virtual bool InAnimationMode() = 0;
    // Unchecks Animate and selects the active item again.
    virtual void SwitchToModelling() = 0;
    virtual std::optional<std::string> EditScript(const std::string& title, const std::string& text,
                                                  int32_t line, int32_t column) = 0;
};

// The path of the script is Scripts/<name>.zs. Failures before the attempts
// (the file cannot be read) raise com::Error for the command's handler.
void RunScript(ScriptHost& host, const std::string& name, const std::string& path);

}  // namespace scripting
