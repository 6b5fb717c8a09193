#pragma once
// The page's `plugin:updater|*` calls. A check and a download-and-install each run on a worker
// thread of their own; the call answers at once with a job id, and the outcome reaches the page
// as events carrying that id:
//   "updater-check"    {id, update: {version, notes, pubDate} | null} or {id, failure}
//   "updater-progress" {id, event: "Started", contentLength: n | null} | {id, event: "Progress", chunkLength}
//                      | {id, event: "Finished"} | {id, event: "Installed", version} | {id, event: "Failed", message}
// The page relaunches through the process service once it has seen "Installed".
#include <functional>
#include <memory>
#include <string>

#include "bridge/command.hpp"
#include "config/app_config.hpp"

namespace vorne::host {

class UpdaterService {
 public:
  using Emit = std::function<void(const std::string& event, const Json& payload)>;

  // `automation`: the host runs under the end-to-end driver; only then may the environment point
  // the updater at a test server, a test key and a test certificate authority.
  UpdaterService(const config::AppConfig& config, Emit emit, bool automation);
  ~UpdaterService();
  UpdaterService(const UpdaterService&) = delete;
  UpdaterService& operator=(const UpdaterService&) = delete;

  bridge::Reply call(const std::string& command, const Json& args);

  struct State;

 private:
  bridge::Reply start_check();
  bridge::Reply start_install(const Json& args);

  config::UpdaterConfig settings_;
  std::string version_text_;
  config::SemanticVersion version_;
  std::string ca_file_;  // empty: the system's certificate store
  std::shared_ptr<State> state_;
};

}  // namespace vorne::host
