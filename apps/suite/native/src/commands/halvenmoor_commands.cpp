#include "commands/halvenmoor_commands.hpp"

namespace vorne::commands {

std::span<const bridge::CommandSpec> halvenmoor_command_specs() { return {}; }

}  // namespace vorne::commands
