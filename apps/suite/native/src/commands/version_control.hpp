/*
 * Hands out the version control commands as a read-only span.
 */
#pragma once
#include <span>

#include "bridge/command.hpp"

namespace vorne::commands {

std::span<const bridge::CommandSpec> version_control_command_specs();

}  // namespace vorne::commands
