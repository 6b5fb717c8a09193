#pragma once
// The saved geometry of each window, kept in ".window-state.json" in the configuration folder.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "base/result.hpp"

namespace vorne::platform {

struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool maximized = false, visible = true, decorated = true, fullscreen = false;
};

using WindowStates = std::map<std::string, WindowGeometry>;  // by window label

// "$XDG_CONFIG_HOME/<identifier>" (XDG default: ~/.config): the host's own files.
std::filesystem::path config_folder(const std::string& identifier);

// "<config folder>/.window-state.json".
std::filesystem::path window_state_file(const std::string& identifier);

// A missing or unreadable file is no saved state; a damaged entry is skipped.
WindowStates read_window_states(const std::filesystem::path& file);
Result<void> write_window_states(const std::filesystem::path& file, const WindowStates& states);

}  // namespace vorne::platform
