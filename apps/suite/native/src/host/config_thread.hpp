#pragma once
#include "config/app_config.hpp"

namespace vorne::host {

// Builds the configuration on a thread of its own with an 8 MiB stack and joins it. Stops the
// process with the start-up failure texts when the thread cannot be made or the build fails.
config::AppConfig build_config_on_large_stack();

}  // namespace vorne::host
