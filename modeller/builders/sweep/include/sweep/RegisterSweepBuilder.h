// Makes the lathe (2) and extrude (3) builders known to the main window.
#pragma once

namespace sweep {

void RegisterSweepBuilder();

}  // namespace sweep
