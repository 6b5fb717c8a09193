#pragma once

namespace vorne::host {

// Builds the host and runs the event loop until the application quits. `--automation` lets a
// WebDriver session drive the window (tests only).
int run(int argc, char** argv);

}  // namespace vorne::host
