// The raytraced picture of the first enabled perspective edit view, shown
// in that view, and the check that the chosen raytracer can be used.
#pragma once

#include <functional>

class frmViewMulti;
namespace animation {
class Clock;
}
namespace documents {
class DocumentWindow;
}

namespace shell {

class ViewRaytrace {
public:
    // hook: what tests put in place of the whole raytrace, read at each
    // call (empty: the raytrace itself).
    ViewRaytrace(documents::DocumentWindow& window, animation::Clock& clock,
                 std::function<frmViewMulti*()> views,
                 std::function<const std::function<void()>&()> hook);

    // Whether the chosen raytracer can be used; helps the user get one.
    bool CheckRaytracerAvailable();
    // Marks the clock recording for the raytrace's length.
    void RaytraceView();

private:
    documents::DocumentWindow& window_;
    animation::Clock& clock_;
    std::function<frmViewMulti*()> views_;
    std::function<const std::function<void()>&()> hook_;
};

}  // namespace shell
