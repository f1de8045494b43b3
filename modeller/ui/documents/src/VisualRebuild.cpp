/*
 * Rebuilds the displays of a set of objects, with a progress run when the estimated work is large.
 * The constructor adds up the estimates, and Build advances the run by each object's share. Once
 * the user interrupts, later derived objects show only their base level.
 */
#include "documents/VisualRebuild.h"

#include <com/Error.h>

namespace documents::modMain {

int64_t VisualRebuild::Work(ZintraSG::ZintraObject2& object) {
    if (object.Attributes().ObjectType == ZintraSG::ZGXPatch) return 0;
    // Each division makes about four faces of one.
    int64_t faces = object.GetFaceCount(), made = 0;
    // 100 faces at level 2 count 400 + 1600 = 2000, or 4000 when mirrored.
    for (int32_t i = 0; i < object.SmoothingLevel(); ++i) made += faces *= 4;
    if (object.MirrorAxis() != ZintraSG::ZGXAxisNone) made *= 2;
    return made;
}

VisualRebuild::VisualRebuild(const std::vector<com::Ref<ZintraSG::ZintraObject2>>& objects) {
    int64_t total = 0;
    for (const auto& object : objects) total += Work(*object);
    if (total >= kWatchedFaces) run_.emplace("Rebuilding the display", total);
}

void VisualRebuild::Build(ZintraSG::ZintraObject2& object, const std::function<void()>& build) {
    const bool derived =
        object.SmoothingLevel() > 0 || object.MirrorAxis() != ZintraSG::ZGXAxisNone;
    if (stopped_) {
        // A plain object's display is its mesh: rebuilding it costs nothing.
        if (derived)
            object.ShowBaseLevel();
        else
            build();
        return;
    }
    if (!run_) {
        build();
        return;
    }
    const int64_t work = Work(object);
    // The watch refers to the local work, so it is removed before Stop can rethrow. The cap keeps
    // an object within its share.
    object.SetWorkWatch([&](int64_t made) { run_->Step(done_ + std::min(made, work)); });
    try {
        build();
    } catch (const com::Error& e) {
        object.SetWorkWatch({});
        Stop(e);
        object.ShowBaseLevel();
        return;
    }
    object.SetWorkWatch({});
    done_ += work;
    try {
        run_->Step(done_);
    } catch (const com::Error& e) {
        Stop(e);  // this object's display is whole
    }
}

// Call only from a catch block: the bare throw passes on the error being handled.
void VisualRebuild::Stop(const com::Error& e) {
    if (e.Number() != dialogs::kInterrupted) throw;
    stopped_ = true;
    run_.reset();
}

}  // namespace documents::modMain
