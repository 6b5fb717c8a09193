/*
 * Hands out a view of the command table without copying it.
 */
#pragma once
#include <span>

#include "bridge/command.hpp"

namespace vorne::commands {

std::span<const bridge::CommandEntry> brindlewick_command_entries();

}  // namespace vorne::commands
