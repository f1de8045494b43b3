// A drop looks behind the object it hit first: that object is switched off
// for a second pick and switched on again however the pick ends, so a
// failing pick never leaves it hidden.
#pragma once

#include <ZintraSG/ZintraObject2.h>
#include <com/Error.h>

namespace editviews::internal {

template <class Pick>
void PickBehind(ZintraSG::ZintraObject2& first, Pick&& pick) {
    first.Enable(0);
    struct SwitchOn {
        ZintraSG::ZintraObject2& mesh;
        ~SwitchOn() {
            com::ResumeNext([&] { mesh.Enable(3); });
        }
    } on{first};
    pick();
}

}  // namespace editviews::internal
