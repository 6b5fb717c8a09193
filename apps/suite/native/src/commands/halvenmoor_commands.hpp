/*
 * Offers the vault command table as a read-only span.
 */
#pragma once
#include <span>

#include "bridge/command.hpp"

namespace vorne::commands {

std::span<const bridge::CommandEntry> halvenmoor_command_entries();

}  // namespace vorne::commands
