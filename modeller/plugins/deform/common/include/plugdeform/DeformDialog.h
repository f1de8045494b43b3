// Where the deform operations ask the user for a layer's orientation and
// control points: the deform dialog, unless a runner was installed in its
// place; without a widget application every request answers "cancelled".
#pragma once

#include <plugmesh/PlugMesh.h>

#include <functional>
#include <string>
#include <vector>

namespace plugdeform {

struct DialogRequest {
    std::string Title;       // "Bend" or "Taper": the settings section of the window
    std::string PluginFile;  // the plug-in's own file, where the dialog finds its files
    com::Ref<meshedit::SceneGraph> SceneGraph;  // the plug-in's, for the copies it makes
    int32_t DeformType = 0;
    int32_t Version = 0;
    // The working mesh (changed by the dialog's own preview deform on OK)
    // and the preview copy of the whole object, both centred like the work.
    com::Ref<meshedit::Mesh> Source, Preview;
    std::vector<int32_t> AffectedVertices, PreviewAffectedVertices;
    // In: the layer's values (empty: start from the reset state). Out on
    // OK: the 21 values the user chose.
    std::vector<float> ControlPoints;
};

// True on OK.
using DialogRunner = std::function<bool(DialogRequest&)>;

// An empty runner restores the dialog.
void SetDialogRunner(DialogRunner runner);
bool RunDialog(DialogRequest& request);

}  // namespace plugdeform
