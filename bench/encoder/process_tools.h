// What the whole-process benchmarks of the encoder share: running a program as a child, reading
// a command's output, and the outside tool's PSNR of a stream against its source.
#pragma once

#include <string>
#include <vector>

#include "bench/RunStats.h"

// Runs a program with its arguments (no shell), its output thrown away; wall and CPU time,
// ok when it exits 0.
benchstats::Sample run_program(const std::vector<std::string>& args);

// The standard output of a shell command.
std::string command_output(const std::string& command);

// PSNR-Y of all pictures from the outside tool's psnr filter ("y:" of its summary) against the
// reference read with `reference` (input options and the input); both are paired picture by
// picture (the decoded stream starts late by its reordering delay). 0 when it cannot be read.
double psnr_y(const std::string& stream, const std::string& reference);
