#pragma once
// The page's `plugin:updater|*` calls. A check and a download-and-install each run on a thread of
// their own, owned by the service; the call answers at once with a job id, and the outcome reaches the page
// as events carrying that id:
//   "updater-check"    {id, update: {version, notes, pubDate} | null} or {id, failure}
//   "updater-progress" {id, event: "Started", contentLength: n | null} | {id, event: "Progress", chunkLength}
//                      | {id, event: "Finished"} | {id, event: "Installed", version} | {id, event: "Failed", message}
// The page relaunches through the process service once it has seen "Installed".
#include <filesystem>
#include <functional>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "bridge/args.hpp"
#include "bridge/command.hpp"
#include "config/app_config.hpp"

namespace vorne::host {

class UpdaterService {
 public:
  using Emit = std::function<void(const std::string& event, const Json& payload)>;

  // `automation`: the host runs under the end-to-end driver; only then may the environment point
  // the updater at a test server, a test key and a test certificate authority. `executable`: the
  // program's file as read at start-up (after an install the running image's link names the
  // replaced file).
  UpdaterService(const config::AppConfig& config, Emit emit, bool automation, std::filesystem::path executable);
  // Stops the transfers in flight and waits for their threads.
  ~UpdaterService();
  UpdaterService(const UpdaterService&) = delete;
  UpdaterService& operator=(const UpdaterService&) = delete;

  bridge::Reply call(const std::string& command, const bridge::Args& args);

  struct State;

 private:
  bridge::Reply start_check();
  bridge::Reply start_install(const bridge::Args& args);
  void start_worker(std::function<void(std::stop_token)> work);

  struct Worker {
    std::jthread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  config::UpdaterConfig settings_;
  std::string version_text_;
  config::SemanticVersion version_;
  std::string ca_file_;  // empty: the system's certificate store
  std::filesystem::path executable_;
  std::shared_ptr<State> state_;
  std::list<Worker> workers_;  // finished ones are joined when the next one starts
};

}  // namespace vorne::host
