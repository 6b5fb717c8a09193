#pragma once
#include <filesystem>
#include <span>

#include "bridge/command.hpp"

namespace vorne::bridge {

// True when the metadata of `path` can be read, following links; never fails.
bool path_exists(const std::filesystem::path& path);

std::span<const CommandEntry> host_command_entries();

}  // namespace vorne::bridge
