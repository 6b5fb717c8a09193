#include "host/updater_service.hpp"

namespace vorne::host {

bridge::Reply UpdaterService::call(const std::string& command, const Json&) {
  if (command == "check" && !config_.updater.enabled()) return Json(nullptr);
  return fail("plugin:updater|" + command + " is not available on this system.");
}

}  // namespace vorne::host
