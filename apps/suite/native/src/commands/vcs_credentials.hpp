#pragma once
// The credentials rule of every fetch, pull and push: the GitHub token for HTTPS addresses on
// GitHub's web host, the SSH agent's keys for addresses that name a user, else the default.
// The same callbacks report transfer progress.
#include <git2.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/json.hpp"

namespace vorne::vcs {

// Answers the stored GitHub token, or none (a store that cannot be read counts as none).
using TokenSource = std::function<std::optional<std::string>()>;

// The page's event for transfer progress, and what receives each report:
// {"operation", "phase", "current", "total", "bytes"}; a total of 0 is not known yet. Called on the
// operation's own thread.
inline constexpr const char* kProgressEvent = "vcs-progress";
using ProgressSink = std::function<void(const Json& payload)>;

// Reports closer together than this are dropped, except a phase's first and its completion.
inline constexpr std::chrono::milliseconds kProgressInterval{100};

enum class CredentialKind { token, ssh_agent, default_credential };

// Whether `url` is an HTTPS address on the GitHub web host named by `web_base_url`
// (letter case ignored, with or without "www.").
bool is_github_web_url(const std::string& url, const std::string& web_base_url);

CredentialKind choose_credential(const std::string& url, const char* username_from_url, bool has_token,
                                 const std::string& web_base_url);

// What one network operation offers and learns. Lives for exactly one fetch, pull or push.
struct RemoteSession {
  std::optional<std::string> token;
  std::string web_base_url;
  std::vector<CredentialKind> offered;           // each kind at most once per operation
  std::vector<std::string> refused_references;   // "<ref>: <server's reason>"
  std::string operation;                         // "fetch", "pull" or "push"
  ProgressSink progress;                         // may be empty
  std::string last_phase;
  std::size_t last_current = 0;
  std::chrono::steady_clock::time_point last_report{};
};

// Reads the token once and fills the session for one operation.
RemoteSession open_remote_session(const TokenSource& token_source, std::string operation = {},
                                  ProgressSink progress = {});

git_remote_callbacks remote_callbacks(RemoteSession& session);
git_fetch_options fetch_options(RemoteSession& session);
git_push_options push_options(RemoteSession& session);

}  // namespace vorne::vcs
