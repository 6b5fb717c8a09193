#pragma once
#include <span>

#include "bridge/command.hpp"

namespace vorne::commands {

std::span<const bridge::CommandSpec> halvenmoor_command_specs();

}  // namespace vorne::commands
