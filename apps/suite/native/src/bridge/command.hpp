#pragma once
// What a named command is to the dispatcher: a name, where it runs, and a `prepare` step that
// extracts the arguments (on the main thread, before anything runs) and returns the job to run.
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "bridge/args.hpp"
#include "bridge/json.hpp"
#include "base/result.hpp"

namespace vorne::config {
struct AppConfig;
class AssetScope;
class ChosenFolders;
}  // namespace vorne::config

namespace vorne::platform {
class Dialogs;
class Opener;
class Trash;
class CredentialStore;
class HttpClient;
}  // namespace vorne::platform

namespace vorne::bridge {

// The services a command body may use. The host fills it with the Linux implementations; tests
// fill it with doubles. Commands keep no state of their own between calls.
struct CommandEnv {
  const config::AppConfig& config;
  config::AssetScope& asset_scope;
  platform::Dialogs& dialogs;
  platform::Opener& opener;
  platform::Trash& trash;
  platform::CredentialStore& credentials;
  platform::HttpClient& http;
  // Sends an event to the page from any thread (progress of long work); the host sets it.
  std::function<void(const std::string& event, const Json& payload)> emit = [](const std::string&, const Json&) {};
  // Folders the user chose in earlier runs; none set means nothing is remembered across runs.
  config::ChosenFolders* chosen_folders = nullptr;
};

using Reply = Result<Json>;
using Job = std::function<Reply()>;

enum class Runs { on_main_thread, on_worker };

struct CommandEntry {
  std::string_view name;
  Runs runs;
  Result<Job> (*prepare)(const Args& args, CommandEnv& env);
};

// Turns a record-returning body into a reply.
template <class T>
Reply to_reply(Result<T> result) {
  if (!result) return fail(std::move(result.error()));
  return Json(std::move(*result));
}

}  // namespace vorne::bridge
