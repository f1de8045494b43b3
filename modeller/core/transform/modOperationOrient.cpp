#include "transform/modOperationOrient.h"

#include "transform/XformCommon.h"

namespace modOperationOrient {

namespace {

const std::string kSource = "modOperationOrient";

bool Same(const ZGXVector& a, const ZGXVector& b) {
    return a.x == b.x && a.Y == b.Y && a.Z == b.Z;
}

}  // namespace

void OrientSelection(ZintraGroup2& ObjectFrame, int32_t Operation, std::vector<float>& Data,
                     ZGXVector& OldDirection, ZGXVector& OldUp, int32_t Index) {
    meshedit::Step(kSource, [&] {
        transform::NeedEntries(Data, int64_t(Index) + 6);
        const auto scene = ObjectFrame.GetScene();
        ZGXVector dir, up;
        if (Operation == ZintraSG::ZGXModifyCreate) {
            ObjectFrame.GetOrientation(scene, dir, up);
            const float values[6] = {dir.x, dir.Y, dir.Z, up.x, up.Y, up.Z};
            for (int k = 0; k < 6; ++k) Data[size_t(Index + k)] = values[k];
            return;
        }
        ObjectFrame.GetOrientation(scene, OldDirection, OldUp);
        const float* d = &Data[size_t(Index)];
        ObjectFrame.SetOrientation(scene, d[0], d[1], d[2], d[3], d[4], d[5]);
    });
}

void RestoreOrientation(ZintraGroup2& ObjectFrame, int32_t Operation, const ZGXVector& OldDirection,
                        const ZGXVector& OldUp) {
    if (Operation == ZintraSG::ZGXModifyCreate) return;
    RestoreOrientation(ObjectFrame, OldDirection, OldUp);
}

void OrientSelection(ZintraGroup2& ObjectFrame, const std::vector<float>& EditCoordinateData,
                     ZGXVector& OldDirection, ZGXVector& OldUp, ZGXVector& OldPosition) {
    meshedit::Step(kSource, [&] {
        transform::NeedEntries(EditCoordinateData, 6);
        const auto scene = ObjectFrame.GetScene();
        ObjectFrame.GetOrientation(scene, OldDirection, OldUp);
        ObjectFrame.GetPosition(scene, OldPosition);
        const float* d = EditCoordinateData.data();
        ObjectFrame.SetOrientation(scene, d[0], d[1], d[2], d[3], d[4], d[5]);
    });
}

void RestoreOrientation(ZintraGroup2& ObjectFrame, const ZGXVector& OldDirection,
                        const ZGXVector& OldUp) {
    meshedit::Step(kSource, [&] {
        ObjectFrame.SetOrientation(ObjectFrame.GetScene(), OldDirection.x, OldDirection.Y,
                                   OldDirection.Z, OldUp.x, OldUp.Y, OldUp.Z);
    });
}

void ApplyOrientation(ZintraGroup2& ObjectFrame, const std::vector<float>& Data,
                      ZGXVector& Vector) {
    meshedit::Step(kSource, [&] { transform::NeedEntries(Data, 6); });
    ZGXVector position;
    meshedit::Step(kSource, [&] { ObjectFrame.GetPosition(com::Nothing, position); });
    // Whatever fails below, the frame ends where it stood.
    struct PutBack {
        ZintraGroup2& frame;
        ZGXVector at;
        ~PutBack() {
            com::ResumeNext([&] { frame.SetPosition(com::Nothing, at.x, at.Y, at.Z); });
        }
    } putBack{ObjectFrame, position};
    meshedit::Step(kSource, [&] {
        ObjectFrame.SetPosition(com::Nothing, 0, 0, 0);
        ObjectFrame.InverseTransform(Vector, Vector);
    });
    std::vector<float> recorded(Data.begin(), Data.begin() + 6);
    OrientedFrame oriented(ObjectFrame, ZintraSG::ZGXModifyMove, recorded, 0);
    meshedit::Step(kSource, [&] { ObjectFrame.Transform(Vector, Vector); });
    oriented.Restore();
}

OrientedFrame::OrientedFrame(ZintraGroup2& ObjectFrame, int32_t Operation, std::vector<float>& Data,
                             int32_t Index)
    : frame_(ObjectFrame) {
    Save();
    turned_ = Operation != ZintraSG::ZGXModifyCreate;
    try {
        ZGXVector dir, up;
        OrientSelection(frame_, Operation, Data, dir, up, Index);
    } catch (...) {
        PutBack();
        throw;
    }
}

OrientedFrame::OrientedFrame(ZintraGroup2& ObjectFrame,
                             const std::vector<float>& EditCoordinateData)
    : frame_(ObjectFrame) {
    Save();
    turned_ = true;
    try {
        ZGXVector dir, up, position;
        OrientSelection(frame_, EditCoordinateData, dir, up, position);
    } catch (...) {
        PutBack();
        throw;
    }
}

OrientedFrame::~OrientedFrame() {
    if (!done_) PutBack();
}

void OrientedFrame::Save() {
    meshedit::Step(kSource, [&] {
        const auto scene = frame_.GetScene();
        frame_.GetOrientation(scene, direction_, up_);
        frame_.GetPosition(scene, position_);
    });
}

void OrientedFrame::Restore() {
    if (done_) return;
    done_ = true;
    try {
        if (turned_) RestoreOrientation(frame_, direction_, up_);
        meshedit::Step(kSource, [&] {
            const auto scene = frame_.GetScene();
            ZGXVector now;
            frame_.GetPosition(scene, now);
            if (!Same(now, position_))
                frame_.SetPosition(scene, position_.x, position_.Y, position_.Z);
        });
    } catch (...) {
        PutBack();
        throw;
    }
}

void OrientedFrame::PutBack() noexcept {
    done_ = true;
    com::ResumeNext([&] {
        const auto scene = frame_.GetScene();
        if (turned_)
            frame_.SetOrientation(scene, direction_.x, direction_.Y, direction_.Z, up_.x, up_.Y,
                                  up_.Z);
        ZGXVector now;
        frame_.GetPosition(scene, now);
        if (!Same(now, position_)) frame_.SetPosition(scene, position_.x, position_.Y, position_.Z);
    });
}

}  // namespace modOperationOrient
