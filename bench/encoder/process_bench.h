// Whole-process comparison of the core's raw-file host with the outside encoder.
#pragma once

#include <string>
#include <vector>

// `self` is the path of the running benchmark (the host program sits beside it); `others` are
// other builds of that host, run beside it in the same turns with its own settings. Prints the
// table; 0 when every run succeeded.
int process_bench(const std::string& self, int frames, int runs,
                  const std::vector<std::string>& others = {});

// The encoder programs `programs` (vireosp -batch, its default template; another build of it
// beside this one, for a comparison in one run) beside the outside encoder on clips of `seconds`
// seconds: wall time and PSNR-Y of each. 0 when every run succeeded.
int program_bench(const std::vector<std::string>& programs, int seconds, int runs);
