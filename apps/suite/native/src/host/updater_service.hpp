#pragma once
// The page's `plugin:updater|*` calls. A check and a download-and-install each run on the worker
// pool; the call answers at once with a job id, and the outcome reaches the page, through the main
// loop, as events carrying that id:
//   "updater-check"    {id, update: {version, notes, pubDate} | null} or {id, failure}
//   "updater-progress" {id, event: "Started", contentLength: n | null} | {id, event: "Progress", chunkLength}
//                      | {id, event: "Finished"} | {id, event: "Installed", version} | {id, event: "Failed", message}
// The page relaunches through the process service once it has seen "Installed".
#include <filesystem>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

#include "bridge/args.hpp"
#include "bridge/command.hpp"
#include "bridge/dispatcher.hpp"
#include "config/app_config.hpp"

namespace vorne::host {

class UpdaterService {
 public:
  using Emit = std::function<void(const std::string& event, const Json& payload)>;

  // `automation`: the host runs under the end-to-end driver; only then may the environment point
  // the updater at a test server, a test key and a test certificate authority. `executable`: the
  // program's file as read at start-up (after an install the running image's link names the
  // replaced file).
  UpdaterService(const config::AppConfig& config, bridge::Executor& executor, Emit emit, bool automation,
                 std::filesystem::path executable);
  // Stops the transfers in flight; their results are dropped.
  ~UpdaterService();
  UpdaterService(const UpdaterService&) = delete;
  UpdaterService& operator=(const UpdaterService&) = delete;

  bridge::Reply call(const std::string& command, const bridge::Args& args);

  // Cuts off the transfers in flight, so that the pool's jobs end without waiting for a server.
  // Called when the application quits, before the pool waits for its running jobs.
  void stop();

  struct State;

 private:
  bridge::Reply start_check();
  bridge::Reply start_install(const bridge::Args& args);

  bridge::Executor& executor_;
  config::UpdaterConfig settings_;
  std::string version_text_;
  config::SemanticVersion version_;
  std::string ca_file_;  // empty: the system's certificate store
  std::filesystem::path executable_;
  std::shared_ptr<State> state_;
  std::stop_source stop_;
};

}  // namespace vorne::host
