/*
 * Binds the names of the repository and GitHub commands to the functions that carry them out. The
 * table pairs each name with a way of running and a handler made by bound, which lists the
 * arguments to decode in the order the function takes them. Small adapters stand between where a
 * function needs more than its arguments, and take the HTTP client, credentials or event emitter
 * from the command environment. Fetch, pull and push share one adapter that adds the token source
 * and progress events.
 */
#include "commands/version_control.hpp"

#include "bridge/bound.hpp"
#include "commands/github_link.hpp"
#include "commands/granted_paths.hpp"
#include "commands/vcs_commit.hpp"
#include "commands/vcs_config.hpp"
#include "commands/vcs_merge.hpp"
#include "commands/vcs_remote.hpp"
#include "commands/vcs_sync.hpp"
#include "config/app_config.hpp"

namespace vorne::commands {

namespace {

using bridge::bound;
using bridge::CommandEnv;
using bridge::Runs;
namespace arg = bridge::arg;

vcs::TokenStore token_store(CommandEnv& env) { return vcs::TokenStore{env.credentials, env.config.identifier}; }

// The network commands read the token once, when their remote session opens; a store that cannot
// be read counts as no token.
vcs::TokenSource token_source(CommandEnv& env) {
  // The closure owns its TokenStore value and does not capture env. A read error and a successful
  // read without a token both come out as an empty optional, so a remote session cannot tell them
  // apart.
  return [tokens = token_store(env)]() -> std::optional<std::string> {
    auto token = vcs::github_token(tokens);
    return token ? *token : std::nullopt;
  };
}

// Body is a template argument, so each network command becomes a separate plain function that
// bound can take, with the token and progress parameters already filled in.
template <auto Body>
Result<vcs::VersionControlStatus> sync_with(CommandEnv& env, const std::string& path) {
  // The emitter is copied into the sink, and each report goes out as one kProgressEvent with the
  // payload unchanged.
  vcs::ProgressSink progress = [emit = env.emit](const Json& payload) { emit(vcs::kProgressEvent, payload); };
  return Body(path, token_source(env), progress);
}

auto start_device_flow(CommandEnv& env, const std::string& client_id) {
  return vcs::github_start_device_flow(env.http, client_id);
}

// Polling is given the token store while starting the flow is not; the start needs just the client
// id.
auto poll_device_flow(CommandEnv& env, const std::string& client_id, const std::string& device_code) {
  return vcs::github_poll_device_flow(env.http, token_store(env), client_id, device_code);
}

auto list_repositories(CommandEnv& env) { return vcs::github_list_repositories(env.http, token_store(env)); }

auto create_repository(CommandEnv& env, const vcs::GitHubCreateRepositoryRequest& request) {
  return vcs::github_create_repository(env.http, token_store(env), request);
}

Result<void> disconnect(CommandEnv& env) { return vcs::github_disconnect(token_store(env)); }

// These templates name the argument shapes that several commands share. The text in angle brackets
// is the argument's name in the request, so renaming one breaks the page that sends it.
template <auto Body>
constexpr auto kPathOnly = bound<Body, grant::folder<"path">>;
template <auto Body>
constexpr auto kPathAndMessage = bound<Body, grant::folder<"path">, arg::text<"message">>;
template <auto Body>
constexpr auto kSync = bound<sync_with<Body>, grant::folder<"path">>;

// Repositories, remotes and the credential store can each take seconds: all on the worker pool.
// The quick changes of a repository's files keep their order; long ones (init, commit, the
// network) do not hold the saves behind them.
const bridge::CommandEntry kVersionControlCommands[] = {
    {"vcs_init", Runs::on_worker, kPathOnly<vcs::vcs_init>},
    {"vcs_status", Runs::on_worker, kPathOnly<vcs::vcs_status>},
    {"vcs_commit", Runs::on_worker, kPathAndMessage<vcs::vcs_commit>},
    {"vcs_fetch", Runs::on_worker, kSync<vcs::vcs_fetch>},
    {"vcs_pull", Runs::on_worker, kSync<vcs::vcs_pull>},
    {"vcs_push", Runs::on_worker, kSync<vcs::vcs_push>},
    {"vcs_set_remote", Runs::on_worker_in_order,
     bound<vcs::vcs_set_remote, grant::folder<"path">, arg::text<"remoteUrl">>},
    {"vcs_conflicts", Runs::on_worker, kPathOnly<vcs::vcs_conflicts>},
    {"vcs_resolve_conflict", Runs::on_worker_in_order,
     bound<vcs::vcs_resolve_conflict, grant::folder<"path">, arg::record<"request", vcs::decode_resolve_request>>},
    {"vcs_complete_merge", Runs::on_worker_in_order, kPathAndMessage<vcs::vcs_complete_merge>},
    {"vcs_read_config", Runs::on_worker, kPathOnly<vcs::vcs_read_config>},
    {"vcs_save_config", Runs::on_worker_in_order,
     bound<vcs::vcs_save_config, grant::folder<"path">, arg::record<"config", vcs::decode_config>>},
    {"github_start_device_flow", Runs::on_worker, bound<start_device_flow, arg::text<"clientId">>},
    {"github_poll_device_flow", Runs::on_worker,
     bound<poll_device_flow, arg::text<"clientId">, arg::text<"deviceCode">>},
    {"github_list_repositories", Runs::on_worker, bound<list_repositories>},
    {"github_create_repository", Runs::on_worker,
     bound<create_repository, arg::record<"request", vcs::decode_create_request>>},
    {"github_disconnect", Runs::on_worker, bound<disconnect>},
};

}  // namespace

// The span points into the constant table above, which lives as long as the program, so a caller
// may keep it.
std::span<const bridge::CommandEntry> version_control_command_entries() { return kVersionControlCommands; }

}  // namespace vorne::commands
