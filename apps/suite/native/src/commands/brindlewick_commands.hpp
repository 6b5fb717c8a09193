#pragma once
#include <span>

#include "bridge/command.hpp"

namespace vorne::commands {

std::span<const bridge::CommandSpec> brindlewick_command_specs();

}  // namespace vorne::commands
