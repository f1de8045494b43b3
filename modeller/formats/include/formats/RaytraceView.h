// The main window's Raytrace button: the active edit view raytraced through
// the configured renderer, the picture growing in the view while it renders.
#pragma once

class frmMain;

namespace formats {

// Gives the window's Raytrace button the raytrace of its active view.
void ConnectRaytrace(frmMain& window);

// Raytraces the active view into itself; a render that fails or is
// stopped leaves the view as it was.
void RaytraceActiveView(frmMain& window);

}  // namespace formats
