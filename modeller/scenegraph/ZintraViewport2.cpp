/*
 * Draws, picks and converts points through the wrapped viewport, and sets its projection values.
 * Every call reaches viewport_ through Deref inside Trap, and points are converted between
 * ZGXVector and the rm vector on the way.
 */
#include "ZintraSG/ZintraViewport2.h"

#include "ZintraSG/ResultArrays.h"
#include "ZintraSG/SGConvert.h"
#include "ZintraSG/SGTrap.h"
#include "ZintraSG/ZintraGroup2.h"

namespace ZintraSG {

void ZintraViewport2::Clear(int32_t Flags) {
    Trap([&] { Deref(viewport_).Clear(Flags); });
}

void ZintraViewport2::Render(const com::Ref<ZintraGroup2>& Group) {
    Trap([&] {
        // Tested first because the next line dereferences the group to get at its frame.
        Require(Group);
        Deref(viewport_).Render(*Group->RMFrame());
    });
}

void ZintraViewport2::Transform(RMVector4D& d, const ZGXVector& s) {
    Trap([&] { Deref(viewport_).Transform(d, ToRM(s)); });
}

void ZintraViewport2::InverseTransform(ZGXVector& d, const RMVector4D& s) {
    Trap([&] {
        // The point goes into a local first, so d is written only once the transformation has
        // succeeded.
        rm::Vector result;
        Deref(viewport_).InverseTransform(result, s);
        d = FromRM(result);
    });
}

com::Ref<ZintraPickArray> ZintraViewport2::Pick(const com::Ref<ZintraGroup2>& Scene, int32_t x,
                                                int32_t Y) {
    // Scene does not narrow the pick itself; it is handed to the result array along with the hits.
    return Trap([&] { return com::New<ZintraPickArray>(Deref(viewport_).Pick(x, Y), Scene); });
}

void ZintraViewport2::SetProjection(int32_t Projection) {
    Trap([&] { Deref(viewport_).SetProjection(Projection); });
}

void ZintraViewport2::SetBack(float Back) {
    Trap([&] { Deref(viewport_).SetBack(Back); });
}

void ZintraViewport2::SetFront(float Front) {
    Trap([&] { Deref(viewport_).SetFront(Front); });
}

void ZintraViewport2::SetField(float Field) {
    Trap([&] { Deref(viewport_).SetField(Field); });
}

}  // namespace ZintraSG
