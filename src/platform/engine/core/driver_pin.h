// Sanitizer builds only: keeps the OpenGL driver's libraries (and D-Bus) loaded until the process
// ends. Mesa and SDL unload them when the last display or window closes; a leak report taken
// after that names no library, and so cannot be told apart from ours (tests/lsan.supp names them
// instead). Whoever makes a GL context current calls this once it is; elsewhere it does nothing.
#pragma once

namespace pitlane {

void pin_driver_libraries();

}  // namespace pitlane
