#include "vireo/control/analysis.h"
#include "vireo/control/control.h"
#include "vireo/control/decide.h"
#include "vireo/control/dispatch.h"
#include "vireo/control/rate.h"

namespace vireo {
namespace {

int rcStart(char*) {
    vireo_decision_reset();
    vireo_rc_start();
    vireo_dispatch_reset();
    analysis_reset();
    return 0;
}

// The quantiser, then the picture-wide part of the coding, both on the thread that schedules
// while the other worker waits: the two workers dispatching afterwards only read it.
double quantiserThenPrepare(int worker, char* error_text) {
    const double q = vireo_quantiser_step(worker, error_text);
    if (q >= 0.0) vireo_dispatch_prepare();
    return q;
}

}  // namespace

void vireo_control_install(vireo_steps& s) {
    s.intake = vireo_intake;
    s.preanalyse = picture_preanalyse;
    s.rc_start = rcStart;
    s.analyse = vireo_analyse;
    s.job = vireo_refine_job;
    s.decide = vireo_decide_step;
    s.quantiser = quantiserThenPrepare;
    s.dispatch = vireo_dispatch;
    s.commit = vireo_picture_commit;
}

}  // namespace vireo
