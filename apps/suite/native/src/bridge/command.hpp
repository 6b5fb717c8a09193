#pragma once
// What a named command is to the dispatcher: a name, where it runs, and a `prepare` step that
// extracts the arguments (on the main thread, before anything runs) and returns the job to run,
// with every argument's key and the grant a path it names needs.
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "base/json.hpp"
#include "base/result.hpp"
#include "bridge/args.hpp"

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

// Where a command runs. Writes run on a worker but one at a time, in the order the page sent
// them, as they would on the window's thread: two saves of one file never land out of order.
enum class Runs { on_main_thread, on_worker, on_worker_in_order };

// What an argument naming a path must lie in before the command runs; a path that does not is
// refused with the same sentence whatever the command.
enum class Grant {
  none,
  // A folder inside one the user chose (in a dialog of this run or an earlier one) or the
  // application made.
  folder,
  // A file inside such a folder.
  file,
  // A file inside such a folder, or the very file the user chose in a project dialog.
  project_file,
};

struct ArgSpec {
  std::string_view key;
  Grant grant = Grant::none;
};

using Prepare = Result<Job> (*)(const Args& args, CommandEnv& env);

struct Binding {
  // A bare prepare step names no arguments (test commands, rows without arguments).
  constexpr Binding(Prepare prepare_step, std::span<const ArgSpec> arg_specs = {})
      : prepare(prepare_step), args(arg_specs) {}
  Prepare prepare;
  std::span<const ArgSpec> args;  // in extraction order
};

struct CommandEntry {
  std::string_view name;
  Runs runs;
  Binding binding;
};

// Turns a record-returning body into a reply.
template <class T>
Reply to_reply(Result<T> result) {
  if (!result) return fail(std::move(result.error()));
  return Json(std::move(*result));
}

}  // namespace vorne::bridge
