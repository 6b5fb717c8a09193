/*
 * Turns an application identifier into the path of a JSON file and moves window geometries between
 * that file and a map keyed by window label. Reading tolerates bad input at each level: a file
 * that won't open or parse gives an empty map, and a bad entry costs only itself. Writing builds
 * the whole document from the map passed in, so a label missing from that map is not carried over.
 */
#include "platform/window_state.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/beneath.hpp"
#include "base/files.hpp"
#include "base/json.hpp"
#include "base/json_values.hpp"

namespace vorne::platform {

std::filesystem::path config_folder(const std::string& identifier) {
  std::filesystem::path base;
  // A relative or empty XDG_CONFIG_HOME is passed over, as the XDG rules ask, and HOME is tried
  // next.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".config";
  } else {
    base = std::filesystem::temp_directory_path();
  }
  return base / identifier;
}

std::filesystem::path window_state_file(const std::string& identifier) {
  return config_folder(identifier) / ".window-state.json";
}

WindowStates read_window_states(const std::filesystem::path& file) {
  WindowStates states;
  std::ifstream in(file);
  if (!in) return states;
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, broken or empty text parses to a discarded value, which fails the object
  // test below.
  Json document = Json::parse(text.str(), nullptr, false);
  if (!document.is_object()) return states;
  for (const auto& [label, entry] : document.items()) {
    if (!entry.is_object()) continue;
    try {
      WindowGeometry g;
      g.x = entry.at("x").get<int>();
      g.y = entry.at("y").get<int>();
      g.width = entry.at("width").get<int>();
      g.height = entry.at("height").get<int>();
      // The default covers a missing key only; a value of the wrong type throws and drops the
      // entry.
      g.maximized = entry.value("maximized", false);
      g.visible = entry.value("visible", true);
      g.decorated = entry.value("decorated", true);
      g.fullscreen = entry.value("fullscreen", false);
      if (g.width > 0 && g.height > 0) states[label] = g;
    } catch (const Json::exception&) {
      // A damaged entry is as good as none: the window opens at its configured size.
    }
  }
  return states;
}

Result<void> write_window_states(const std::filesystem::path& file, const WindowStates& states) {
  Json document = Json::object();
  for (const auto& [label, g] : states) {
    document[label] = {{"x", g.x},
                       {"y", g.y},
                       {"width", g.width},
                       {"height", g.height},
                       {"maximized", g.maximized},
                       {"visible", g.visible},
                       {"decorated", g.decorated},
                       {"fullscreen", g.fullscreen}};
  }
  return base::write_file_atomic(file, base::to_json_text(document));
}

}  // namespace vorne::platform
