// SQLite's own integrity check of a database file, as a program outside the
// database layer runs it: "ok" for a sound file, else the first problem.
#pragma once

#include <string>

namespace dao::testing {

std::string IntegrityCheck(const std::string& path);

}  // namespace dao::testing
