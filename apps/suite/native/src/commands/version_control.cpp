#include "commands/version_control.hpp"

#include "commands/github_link.hpp"
#include "commands/vcs_commit.hpp"
#include "commands/vcs_config.hpp"
#include "commands/vcs_merge.hpp"
#include "commands/vcs_remote.hpp"
#include "commands/vcs_sync.hpp"
#include "config/app_config.hpp"

namespace vorne::commands {

namespace {

using bridge::Args;
using bridge::CommandEnv;
using bridge::Job;
using bridge::Reply;
using bridge::Runs;

vcs::TokenStore token_store(CommandEnv& env) { return vcs::TokenStore{env.credentials, env.config.identifier}; }

// The network commands read the token once, when their remote session opens; a store that cannot
// be read counts as no token.
vcs::TokenSource token_source(CommandEnv& env) {
  return [tokens = token_store(env)]() -> std::optional<std::string> {
    auto token = vcs::github_token(tokens);
    return token ? *token : std::nullopt;
  };
}

template <auto Body>
Result<Job> prepare_path_only(const Args& args, CommandEnv&) {
  auto path = args.text("path");
  if (!path) return fail(path.error());
  return Job([path = std::move(*path)]() -> Reply { return bridge::to_reply(Body(path)); });
}

template <auto Body>
Result<Job> prepare_path_and_message(const Args& args, CommandEnv&) {
  auto path = args.text("path");
  if (!path) return fail(path.error());
  auto message = args.text("message");
  if (!message) return fail(message.error());
  return Job([path = std::move(*path), message = std::move(*message)]() -> Reply {
    return bridge::to_reply(Body(path, message));
  });
}

template <auto Body>
Result<Job> prepare_sync(const Args& args, CommandEnv& env) {
  auto path = args.text("path");
  if (!path) return fail(path.error());
  vcs::ProgressSink progress = [emit = env.emit](const Json& payload) { emit(vcs::kProgressEvent, payload); };
  return Job([path = std::move(*path), token = token_source(env), progress = std::move(progress)]() -> Reply {
    return bridge::to_reply(Body(path, token, progress));
  });
}

Result<Job> prepare_set_remote(const Args& args, CommandEnv&) {
  auto path = args.text("path");
  if (!path) return fail(path.error());
  auto url = args.text("remoteUrl");
  if (!url) return fail(url.error());
  return Job([path = std::move(*path), url = std::move(*url)]() -> Reply {
    return bridge::to_reply(vcs::vcs_set_remote(path, url));
  });
}

Result<Job> prepare_resolve_conflict(const Args& args, CommandEnv&) {
  auto path = args.text("path");
  if (!path) return fail(path.error());
  auto record = args.record("request");
  if (!record) return fail(record.error());
  auto request = vcs::decode_resolve_request(*record);
  if (!request) return fail(args.invalid("request", request.error()));
  return Job([path = std::move(*path), request = std::move(*request)]() -> Reply {
    return bridge::to_reply(vcs::vcs_resolve_conflict(path, request));
  });
}

Result<Job> prepare_save_config(const Args& args, CommandEnv&) {
  auto path = args.text("path");
  if (!path) return fail(path.error());
  auto record = args.record("config");
  if (!record) return fail(record.error());
  auto config = vcs::decode_config(*record);
  if (!config) return fail(args.invalid("config", config.error()));
  return Job([path = std::move(*path), config = std::move(*config)]() -> Reply {
    auto saved = vcs::vcs_save_config(path, config);
    if (!saved) return fail(saved.error());
    return Json(nullptr);
  });
}

Result<Job> prepare_start_device_flow(const Args& args, CommandEnv& env) {
  auto client_id = args.text("clientId");
  if (!client_id) return fail(client_id.error());
  return Job([client_id = std::move(*client_id), http = &env.http]() -> Reply {
    return bridge::to_reply(vcs::github_start_device_flow(*http, client_id));
  });
}

Result<Job> prepare_poll_device_flow(const Args& args, CommandEnv& env) {
  auto client_id = args.text("clientId");
  if (!client_id) return fail(client_id.error());
  auto device_code = args.text("deviceCode");
  if (!device_code) return fail(device_code.error());
  return Job([client_id = std::move(*client_id), device_code = std::move(*device_code), http = &env.http,
              tokens = token_store(env)]() -> Reply {
    return bridge::to_reply(vcs::github_poll_device_flow(*http, tokens, client_id, device_code));
  });
}

Result<Job> prepare_list_repositories(const Args&, CommandEnv& env) {
  return Job([http = &env.http, tokens = token_store(env)]() -> Reply {
    return bridge::to_reply(vcs::github_list_repositories(*http, tokens));
  });
}

Result<Job> prepare_create_repository(const Args& args, CommandEnv& env) {
  auto record = args.record("request");
  if (!record) return fail(record.error());
  auto request = vcs::decode_create_request(*record);
  if (!request) return fail(args.invalid("request", request.error()));
  return Job([request = std::move(*request), http = &env.http, tokens = token_store(env)]() -> Reply {
    return bridge::to_reply(vcs::github_create_repository(*http, tokens, request));
  });
}

Result<Job> prepare_disconnect(const Args&, CommandEnv& env) {
  return Job([tokens = token_store(env)]() -> Reply {
    if (auto removed = vcs::github_disconnect(tokens); !removed) return fail(removed.error());
    return Json(nullptr);
  });
}

const bridge::CommandEntry kVersionControlCommands[] = {
    {"vcs_init", Runs::on_worker, prepare_path_only<vcs::vcs_init>},
    {"vcs_status", Runs::on_worker, prepare_path_only<vcs::vcs_status>},
    {"vcs_commit", Runs::on_worker, prepare_path_and_message<vcs::vcs_commit>},
    {"vcs_fetch", Runs::on_worker, prepare_sync<vcs::vcs_fetch>},
    {"vcs_pull", Runs::on_worker, prepare_sync<vcs::vcs_pull>},
    {"vcs_push", Runs::on_worker, prepare_sync<vcs::vcs_push>},
    {"vcs_set_remote", Runs::on_main_thread, prepare_set_remote},
    {"vcs_conflicts", Runs::on_main_thread, prepare_path_only<vcs::vcs_conflicts>},
    {"vcs_resolve_conflict", Runs::on_main_thread, prepare_resolve_conflict},
    {"vcs_complete_merge", Runs::on_main_thread, prepare_path_and_message<vcs::vcs_complete_merge>},
    {"vcs_read_config", Runs::on_main_thread, prepare_path_only<vcs::vcs_read_config>},
    {"vcs_save_config", Runs::on_main_thread, prepare_save_config},
    {"github_start_device_flow", Runs::on_worker, prepare_start_device_flow},
    {"github_poll_device_flow", Runs::on_worker, prepare_poll_device_flow},
    {"github_list_repositories", Runs::on_worker, prepare_list_repositories},
    {"github_create_repository", Runs::on_worker, prepare_create_repository},
    {"github_disconnect", Runs::on_main_thread, prepare_disconnect},
};

}  // namespace

std::span<const bridge::CommandEntry> version_control_command_entries() { return kVersionControlCommands; }

}  // namespace vorne::commands
