#pragma once
// The page's `plugin:updater|*` calls: check, download and install with progress events, restart.
#include <functional>
#include <string>

#include "bridge/command.hpp"
#include "config/app_config.hpp"
#include "platform/http.hpp"

namespace vorne::host {

class UpdaterService {
 public:
  using Emit = std::function<void(const std::string& event, const Json& payload)>;
  using RequestRestart = std::function<void()>;

  UpdaterService(const config::AppConfig& config, platform::HttpClient& http, Emit emit, RequestRestart restart)
      : config_(config), http_(http), emit_(std::move(emit)), restart_(std::move(restart)) {}

  bridge::Reply call(const std::string& command, const Json& args);

 private:
  const config::AppConfig& config_;
  platform::HttpClient& http_;
  Emit emit_;
  RequestRestart restart_;
};

}  // namespace vorne::host
