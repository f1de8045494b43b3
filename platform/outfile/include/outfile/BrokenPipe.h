// A pipe whose reader has gone, as a named output: the write fails with
// EPIPE, which the writer reports as that write's failure with the file's
// name, instead of the signal ending the whole program.
#pragma once

namespace outfile {

// Handles SIGPIPE by a handler that does nothing. Not by ignoring it: an
// ignored signal stays ignored in every program this one starts (the
// raytracer, the image converter), where a handled one takes its default
// again. Called first in main, before anything keeps the process's signal
// handling to compare it later.
void FailWritesToClosedPipes();

}  // namespace outfile
