// Reference-image comparison for the renderer's tests.
#pragma once

#include <QImage>

#include <string>

namespace rmtest {

// Compares picture with data/<name>.png (relative to the test's working
// folder) within a per-channel tolerance. On a mismatch the actual picture
// is written to <build>/test-output/<outputFolder>/<name>.png, never into the
// sources; when the environment variable updateVariable is set it replaces
// the reference instead (look at it before keeping it). Empty on success,
// else what differed.
std::string CompareWithReference(const QImage& picture, const std::string& name,
                                 const std::string& outputFolder, const char* updateVariable,
                                 int tolerance);

}  // namespace rmtest
