#include "commands/version_control.hpp"

namespace vorne::commands {

std::span<const bridge::CommandSpec> version_control_command_specs() { return {}; }

}  // namespace vorne::commands
