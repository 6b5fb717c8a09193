#pragma once
// A command environment over test doubles, with a home folder of its own.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <vector>

#include "bridge/dispatcher.hpp"
#include "bridge/json_text.hpp"
#include "bridge/reply_envelope.hpp"
#include "host/command_list.hpp"
#include "config/app_config.hpp"
#include "config/asset_scope.hpp"
#include "config/chosen_folders.hpp"
#include "platform/doubles.hpp"

namespace vorne::testing {

// A fresh temporary folder, removed with everything in it when the test ends.
class TempDir {
 public:
  TempDir() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / ("vorne-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
    path_ = std::filesystem::canonical(path_);
  }
  ~TempDir() {
    // A forked helper that leaves through exit() runs static destructors too: only the process that
    // made the folder removes it.
    if (::getpid() != owner_) return;
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  pid_t owner_ = ::getpid();
};

// Runs worker jobs at once on the calling thread: replies arrive before dispatch returns.
class InlineExecutor : public bridge::Executor {
 public:
  void run_on_worker(std::function<void()> job) override { job(); }
  void run_on_main(std::function<void()> job) override { job(); }
};

struct CommandEnvFixture {
  CommandEnvFixture() { env.chosen_folders = &chosen; }

  TempDir home;
  config::AppConfig config = *config::build_app_config();
  config::AssetScope scope{config.asset_scope, home.path()};
  platform::PresetDialogs dialogs;
  platform::RecordingOpener opener;
  platform::RecordingTrash trash;
  platform::MemoryCredentialStore credentials;
  platform::OfflineHttpClient http;
  config::ChosenFolders chosen;  // remembered for this run only
  bridge::CommandEnv env{config, scope, dialogs, opener, trash, credentials, http};
  InlineExecutor executor;
  bridge::Dispatcher dispatcher{host::all_commands()};

  // Calls a command through the dispatcher as the page would; the reply, or the rejection text.
  // A reply holding text written ahead (`bridge::ready_json`) is read back from the text the page
  // receives, as the page reads it.
  bridge::Reply call(std::string_view name, const Json& args) {
    std::optional<bridge::Reply> reply;
    if (!dispatcher.dispatch(name, args, env, executor, [&](bridge::Reply r) { reply = std::move(r); })) {
      return fail(bridge::not_found_text(name));
    }
    if (!reply) return fail("no reply was delivered");
    if (*reply && holds_ready_json(**reply)) return Json::parse(bridge::reply_envelope(*reply)).at("value");
    return std::move(*reply);
  }

  static bool holds_ready_json(const Json& value) {
    if (bridge::is_ready_json(value)) return true;
    if (!value.is_structured()) return false;
    for (const auto& member : value) {
      if (holds_ready_json(member)) return true;
    }
    return false;
  }
};

}  // namespace vorne::testing
