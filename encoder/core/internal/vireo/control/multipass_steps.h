// The video information file's part in an encoding: the steps that the initialisation and the
// encoding loop call (their seams in vireo_steps).
#pragma once

namespace vireo {

// vireo_encoding_init in a later multipass pass: opens and checks ve_vinfo_path, plans the
// pass's mode, commits and flushes the plan. Closes the file on any failure.
int vinfo_step_multipass_plan(char* error_text);
// Start of a pass with ve_vinfo_enable: a later multipass pass records its source name on the
// open file; any other pass creates the file.
int vinfo_step_pass_start(char* error_text);
// End of a pass with ve_vinfo_enable.
int vinfo_step_pass_end(char* error_text);
// The parameter block changed: back to closed.
void vinfo_step_reset();
// Pictures recorded by the analysis pass: a later pass ends after as many.
int vinfo_step_frames();

}  // namespace vireo
