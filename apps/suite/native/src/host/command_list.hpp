#pragma once
// Every command the program answers, gathered from the areas that own them. Needs no window: the
// command tests build their dispatcher from it too.
#include <vector>

#include "bridge/command.hpp"

namespace vorne::host {

std::vector<bridge::CommandEntry> all_commands();

}  // namespace vorne::host
