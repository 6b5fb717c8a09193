/*
 * Joins the command entries of four areas into one list.
 */
#include "host/command_list.hpp"

#include "bridge/host_commands.hpp"
#include "commands/brindlewick_commands.hpp"
#include "commands/halvenmoor_commands.hpp"
#include "commands/version_control.hpp"

namespace vorne::host {

std::vector<bridge::CommandEntry> all_commands() {
  std::vector<bridge::CommandEntry> commands;
  // Entries keep this order of areas and their order within each; duplicates are not filtered out
  // here.
  for (auto group : {bridge::host_command_entries(), commands::halvenmoor_command_entries(),
                     commands::brindlewick_command_entries(), commands::version_control_command_entries()}) {
    commands.insert(commands.end(), group.begin(), group.end());
  }
  return commands;
}

}  // namespace vorne::host
