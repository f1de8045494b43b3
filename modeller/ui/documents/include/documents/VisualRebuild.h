// The rebuild of every object's display as one job the user can stop: a
// long one shows the progress window, and Cancel or Escape end it. The
// objects built so far keep their new display; the one being built and
// those not reached show their own mesh, not smoothed or mirrored, until
// the next rebuild. Their geometry is never touched.
#pragma once

#include <ZintraSG/ZintraObject2.h>
#include <com/Error.h>
#include <com/Ref.h>
#include <dialogs/ProgressRun.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace documents::modMain {

class VisualRebuild {
public:
    // Faces a rebuild must make before it is watched.
    static constexpr int64_t kWatchedFaces = 200000;

    explicit VisualRebuild(const std::vector<com::Ref<ZintraSG::ZintraObject2>>& objects);

    // Runs build, the rebuild of object's display, under the watch; once
    // the user stopped the job, shows the object's own mesh instead.
    // Errors other than the stop leave as they come.
    void Build(ZintraSG::ZintraObject2& object, const std::function<void()>& build);
    bool Stopped() const { return stopped_; }

    // About the faces the display levels of object take to make.
    static int64_t Work(ZintraSG::ZintraObject2& object);

private:
    // Ends the watched job on the user's stop; rethrows any other error.
    void Stop(const com::Error& e);

    std::optional<dialogs::ProgressRun> run_;
    int64_t done_ = 0;
    bool stopped_ = false;
};

}  // namespace documents::modMain
