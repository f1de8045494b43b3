#include "analysis.h"
#include "control.h"
#include "decide.h"
#include "dispatch.h"
#include "rate.h"

namespace vireo {
namespace {

int rcStart(char*) {
    vireo_decision_reset();
    vireo_rc_start();
    vireo_dispatch_reset();
    analysis_reset();
    return 0;
}

}  // namespace

void vireo_control_install(vireo_steps& s) {
    s.intake = vireo_intake;
    s.preanalyse = picture_preanalyse;
    s.rc_start = rcStart;
    s.analyse = vireo_analyse;
    s.job = vireo_refine_job;
    s.decide = vireo_decide_step;
    s.quantiser = vireo_quantiser_step;
    s.dispatch = vireo_dispatch;
    s.commit = vireo_picture_commit;
}

}  // namespace vireo
