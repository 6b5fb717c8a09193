#pragma once
// The shell's own services the page calls as `plugin:<service>|<command>`, behind the grant. Their
// arguments are read by the typed extraction; dialogs run on a worker and answer later, so no
// handler waits for the user.
#include <functional>
#include <string>

#include "bridge/dispatcher.hpp"
#include "config/app_config.hpp"
#include "platform/dialogs.hpp"
#include "platform/opener.hpp"
#include "host/updater_service.hpp"

namespace vorne::host {

class MainWindow;
class AdvisorViews;

class ShellServices {
 public:
  // `quit` ends the event loop.
  ShellServices(const config::AppConfig& config, platform::Dialogs& dialogs, platform::Opener& opener,
                UpdaterService& updater, bridge::Executor& executor, std::function<void()> quit)
      : config_(config), dialogs_(dialogs), opener_(opener), updater_(updater), executor_(executor),
        quit_(std::move(quit)) {}

  // Ends the event loop; the host then saves the geometry and starts the program again.
  void request_restart();

  void set_main_window(MainWindow* window) { window_ = window; }
  void set_advisor_views(AdvisorViews* advisor) { advisor_ = advisor; }

  // False when `name` is not a service call (then it is one of the program's own commands);
  // otherwise the reply goes to `deliver`, at once or later on the main loop.
  bool handle(const std::string& name, const Json& args, bridge::Deliver& deliver);

  int exit_code() const { return exit_code_; }
  bool restart_requested() const { return restart_; }

 private:
  bridge::Reply call(const std::string& service, const std::string& command, const bridge::Args& args);
  // A dialog command: arguments read now, the dialog asked on a worker.
  std::optional<bridge::Reply> start_dialog(const std::string& command, const bridge::Args& args,
                                            bridge::Deliver& deliver);

  const config::AppConfig& config_;
  platform::Dialogs& dialogs_;
  platform::Opener& opener_;
  UpdaterService& updater_;
  bridge::Executor& executor_;
  std::function<void()> quit_;
  MainWindow* window_ = nullptr;
  AdvisorViews* advisor_ = nullptr;
  int exit_code_ = 0;
  bool restart_ = false;
};

}  // namespace vorne::host
