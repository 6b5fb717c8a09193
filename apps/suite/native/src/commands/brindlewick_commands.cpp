#include "commands/brindlewick_commands.hpp"

namespace vorne::commands {

std::span<const bridge::CommandSpec> brindlewick_command_specs() { return {}; }

}  // namespace vorne::commands
