// Whole-process comparison of the core's raw-file host with the outside encoder.
#pragma once

#include <string>
#include <vector>

// `self` is the path of the running benchmark (the host program sits beside it). Prints the
// table; 0 when every run succeeded.
int process_bench(const std::string& self, int frames, int runs);

// The encoder programs `programs` (vireosp -batch, its default template; another build of it
// beside this one, for a comparison in one run) beside the outside encoder on clips of `seconds`
// seconds: wall time and PSNR-Y of each. 0 when every run succeeded.
int program_bench(const std::vector<std::string>& programs, int seconds, int runs);
