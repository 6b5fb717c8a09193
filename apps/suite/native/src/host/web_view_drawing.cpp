/*
 * Looks once per process for a `renderD` entry under /dev/dri and turns hardware acceleration off
 * in the given WebKit settings when there is none.
 */
#include "host/web_view_drawing.hpp"

#include <filesystem>
#include <system_error>

namespace vorne::host {

namespace {

bool has_render_node() {
  std::error_code error;
  // A missing or unreadable directory sets the error and yields no entries, so it counts as no
  // GPU.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().native().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace

void choose_drawing(WebKitSettings* settings) {
  static const bool gpu = has_render_node();
  if (!gpu) webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

}  // namespace vorne::host
