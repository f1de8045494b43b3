// Whole-process comparison of the core's raw-file host with the outside encoder.
#pragma once

#include <string>

// `self` is the path of the running benchmark (the host program sits beside it). Prints the
// table; 0 when every run succeeded.
int process_bench(const std::string& self, int frames, int runs);

// The encoder program `program` (vireosp -batch, its default template) beside the outside
// encoder on clips of `seconds` seconds: wall time and PSNR-Y of both. 0 when every run succeeded.
int program_bench(const std::string& program, int seconds, int runs);
