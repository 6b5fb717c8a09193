#pragma once
// The shell's own services the page calls as `plugin:<service>|<command>`, behind the grant.
#include <optional>
#include <string>

#include "bridge/command.hpp"
#include "config/app_config.hpp"
#include "platform/dialogs.hpp"
#include "platform/opener.hpp"
#include "host/updater_service.hpp"

namespace vorne::host {

class MainWindow;

class ShellServices {
 public:
  ShellServices(const config::AppConfig& config, platform::Dialogs& dialogs, platform::Opener& opener,
                UpdaterService& updater)
      : config_(config), dialogs_(dialogs), opener_(opener), updater_(updater) {}

  // Ends the event loop; the host then saves the geometry and starts the program again.
  void request_restart();

  void set_main_window(MainWindow* window) { window_ = window; }

  // nullopt when `name` is not a service call (then it is one of the program's own commands).
  std::optional<bridge::Reply> handle(const std::string& name, const Json& args);

  int exit_code() const { return exit_code_; }
  bool restart_requested() const { return restart_; }

 private:
  bridge::Reply call(const std::string& service, const std::string& command, const Json& args);

  const config::AppConfig& config_;
  platform::Dialogs& dialogs_;
  platform::Opener& opener_;
  UpdaterService& updater_;
  MainWindow* window_ = nullptr;
  int exit_code_ = 0;
  bool restart_ = false;
};

}  // namespace vorne::host
