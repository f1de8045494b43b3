// What the NOF and MD2 exports share: the program around them (the options
// dialog and the sampler's part), the visual mode for their run and the
// file put in place whole.
#pragma once

#include "formats/SampleAnimatedGeometry.h"
#include "formats/frmGameExportOptions.h"

#include <string>
#include <string_view>

namespace formats {

class GameExportHost : public SampleHost {
public:
    // The kind's options dialog, modal; true when the user confirmed.
    virtual bool ShowOptions(frmGameExportOptions::Kind kind) = 0;
    // The open document's name ("" when it has none).
    virtual std::string SceneName() = 0;
};

inline constexpr const char* kExportComplete = "Export complete.";

// The bytes as the file `path`, replacing what stood there only once
// complete; then "Export complete.", or the failure with the old file kept.
void PutExportFile(const std::string& path, std::string_view bytes);

// Every object in the render mode while it lives, the standard mode after.
class RenderModeScope {
public:
    RenderModeScope();
    ~RenderModeScope();
    RenderModeScope(const RenderModeScope&) = delete;
    RenderModeScope& operator=(const RenderModeScope&) = delete;
};

}  // namespace formats
