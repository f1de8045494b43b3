// Turning an object's frame into the orientation an operation was recorded
// in, and back. Form A keeps the recorded orientation in six entries of the
// layer's DataSingles (written on Create); form B reads it from entries 0 to
// 5 of the edit coordinate data. The frame's position never changes.
// Errors follow the module convention with the source "modOperationOrient";
// a short Data or EditCoordinateData raises error 9.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <plugmesh/PlugMesh.h>

#include <vector>

namespace modOperationOrient {

using meshedit::ZGXVector;
using ZintraSG::ZintraGroup2;

// Form A: on Create records the frame's orientation (relative to its scene)
// in Data(Index .. Index + 5); otherwise saves it in OldDirection/OldUp and
// turns the frame to the recorded one.
void OrientSelection(ZintraGroup2& ObjectFrame, int32_t Operation, std::vector<float>& Data,
                     ZGXVector& OldDirection, ZGXVector& OldUp, int32_t Index);
// Form A: turns the frame back, except on Create.
void RestoreOrientation(ZintraGroup2& ObjectFrame, int32_t Operation, const ZGXVector& OldDirection,
                        const ZGXVector& OldUp);

// Form B: saves orientation and position, turns the frame to the orientation
// in EditCoordinateData(0 .. 5), on every operation.
void OrientSelection(ZintraGroup2& ObjectFrame, const std::vector<float>& EditCoordinateData,
                     ZGXVector& OldDirection, ZGXVector& OldUp, ZGXVector& OldPosition);
void RestoreOrientation(ZintraGroup2& ObjectFrame, const ZGXVector& OldDirection,
                        const ZGXVector& OldUp);

// The unconditional pair under the names the operation plug-ins call:
// form B, whatever the operation.
inline void OrientSelectionAlways(ZintraGroup2& ObjectFrame, const std::vector<float>& Data,
                                  ZGXVector& OldDirection, ZGXVector& OldUp,
                                  ZGXVector& OldPosition) {
    OrientSelection(ObjectFrame, Data, OldDirection, OldUp, OldPosition);
}
inline void RestoreOrientationAlways(ZintraGroup2& ObjectFrame, const ZGXVector& OldDirection,
                                     const ZGXVector& OldUp) {
    RestoreOrientation(ObjectFrame, OldDirection, OldUp);
}

// Turns Vector from the frame's present orientation into the one recorded
// in Data(0 .. 5). The frame ends exactly where it was, also on an error.
void ApplyOrientation(ZintraGroup2& ObjectFrame, const std::vector<float>& Data, ZGXVector& Vector);

// Orients a frame for the life of the object: the constructor calls
// OrientSelection, Restore (or the destructor, on every other path, errors
// included) gives the frame back the orientation and position it had.
class OrientedFrame {
public:
    // Form A.
    OrientedFrame(ZintraGroup2& ObjectFrame, int32_t Operation, std::vector<float>& Data,
                  int32_t Index);
    // Form B.
    OrientedFrame(ZintraGroup2& ObjectFrame, const std::vector<float>& EditCoordinateData);
    ~OrientedFrame();
    OrientedFrame(const OrientedFrame&) = delete;
    OrientedFrame& operator=(const OrientedFrame&) = delete;

    // The ordinary end of the work: RestoreOrientation, whose errors reach
    // the caller. The frame's position is put back should anything have
    // moved it.
    void Restore();

private:
    void Save();
    void PutBack() noexcept;

    ZintraGroup2& frame_;
    bool turned_ = false;  // the frame holds an orientation not its own
    bool done_ = false;
    ZGXVector direction_, up_, position_;
};

}  // namespace modOperationOrient
