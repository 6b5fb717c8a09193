#include "commands/vcs_credentials.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "base/text.hpp"
#include "base/utf8_text.hpp"
#include "commands/github_link.hpp"

namespace vorne::vcs {

namespace {

const char* kind_name(CredentialKind kind) {
  switch (kind) {
    case CredentialKind::token: return "GitHub token";
    case CredentialKind::ssh_agent: return "SSH agent key";
    default: return "default credential";
  }
}

int offer_credential(git_credential** out, const char* url, const char* username_from_url, unsigned int,
                     void* payload) {
  auto& session = *static_cast<RemoteSession*>(payload);
  std::string address = url ? url : "";
  CredentialKind kind = choose_credential(address, username_from_url, session.token.has_value(), session.web_base_url);
  // Asked again for a kind already offered: the remote refused it. Stop instead of asking forever.
  if (std::find(session.offered.begin(), session.offered.end(), kind) != session.offered.end()) {
    git_error_set_str(GIT_ERROR_NET, fmt::format("the remote rejected the {} offered for this operation",
                                                 kind_name(kind)).c_str());
    return GIT_EAUTH;
  }
  session.offered.push_back(kind);
  switch (kind) {
    case CredentialKind::token:
      return git_credential_userpass_plaintext_new(out, "x-access-token", session.token->c_str());
    case CredentialKind::ssh_agent:
      return git_credential_ssh_key_from_agent(out, username_from_url);
    default:
      return git_credential_default_new(out);
  }
}

int note_reference_status(const char* refname, const char* status, void* payload) {
  if (status) {
    auto& session = *static_cast<RemoteSession*>(payload);
    session.refused_references.push_back(fmt::format("{}: {}", refname ? refname : "", status));
  }
  return 0;
}

}  // namespace

bool is_github_web_url(const std::string& url, const std::string& web_base_url) {
  std::string address = base::ascii_lower(std::string(text::trim(url)));
  std::string web = base::ascii_lower(web_base_url);
  while (web.ends_with('/')) web.pop_back();
  auto scheme_end = web.find("://");
  if (scheme_end == std::string::npos) return false;
  std::string scheme = web.substr(0, scheme_end + 3);
  std::string host = web.substr(scheme_end + 3);
  return address.starts_with(scheme + host + "/") || address.starts_with(scheme + "www." + host + "/");
}

CredentialKind choose_credential(const std::string& url, const char* username_from_url, bool has_token,
                                 const std::string& web_base_url) {
  if (has_token && is_github_web_url(url, web_base_url)) return CredentialKind::token;
  if (username_from_url) return CredentialKind::ssh_agent;
  return CredentialKind::default_credential;
}

RemoteSession open_remote_session(const TokenSource& token_source) {
  RemoteSession session;
  session.token = token_source ? token_source() : std::nullopt;
  session.web_base_url = github_web_url();
  return session;
}

git_remote_callbacks remote_callbacks(RemoteSession& session) {
  git_remote_callbacks callbacks;
  git_remote_init_callbacks(&callbacks, GIT_REMOTE_CALLBACKS_VERSION);
  callbacks.credentials = offer_credential;
  // A reference the server refuses (a hook, a protected branch) must fail the push, not pass.
  callbacks.push_update_reference = note_reference_status;
  callbacks.payload = &session;
  return callbacks;
}

git_fetch_options fetch_options(RemoteSession& session) {
  git_fetch_options options;
  git_fetch_options_init(&options, GIT_FETCH_OPTIONS_VERSION);
  options.callbacks = remote_callbacks(session);
  return options;
}

git_push_options push_options(RemoteSession& session) {
  git_push_options options;
  git_push_options_init(&options, GIT_PUSH_OPTIONS_VERSION);
  options.callbacks = remote_callbacks(session);
  return options;
}

}  // namespace vorne::vcs
