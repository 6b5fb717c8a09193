#include "host/command_list.hpp"

#include "bridge/host_commands.hpp"
#include "commands/brindlewick_commands.hpp"
#include "commands/halvenmoor_commands.hpp"
#include "commands/version_control.hpp"

namespace vorne::host {

std::vector<bridge::CommandSpec> all_commands() {
  std::vector<bridge::CommandSpec> commands;
  for (auto group : {bridge::host_command_specs(), commands::halvenmoor_command_specs(),
                     commands::brindlewick_command_specs(), commands::version_control_command_specs()}) {
    commands.insert(commands.end(), group.begin(), group.end());
  }
  return commands;
}

}  // namespace vorne::host
