/*
 * Answers libgit2's callbacks during a network operation: it picks credentials, passes progress on
 * and collects the references a server refused. open_remote_session fills a session, and
 * fetch_options or push_options give the library a raw pointer to it, so the session must stay in
 * place until the operation ends. The callbacks keep their memory there: the kinds already
 * offered, the last report and the refusals. A refusal is only recorded, so whoever pushes has to
 * look at that list afterwards.
 */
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

// Every callback the library calls runs inside this: an exception ends the operation with an error
// instead of unwinding through C frames.
template <class Body>
int barrier(Body&& body) noexcept {
  // The body's own code is passed through: 0 lets the operation go on, while the GIT_EUSER
  // returned after an exception stops it.
  try {
    return body();
  } catch (const std::exception& error) {
    // Text that is not valid UTF-8 is replaced by a fixed word, so the message built from it stays
    // valid.
    const char* what = text::is_valid_utf8(error.what()) ? error.what() : "unknown";
    git_error_set_str(GIT_ERROR_CALLBACK, fmt::format("the transfer was stopped by an internal error: {}", what).c_str());
  } catch (...) {
    git_error_set_str(GIT_ERROR_CALLBACK, "the transfer was stopped by an internal error");
  }
  return GIT_EUSER;
}

// Passes a report on when it starts a phase, completes one, or the last one is old enough.
void report(RemoteSession& session, const char* phase, std::size_t current, std::size_t total, std::size_t bytes) {
  if (!session.progress) return;
  auto now = std::chrono::steady_clock::now();
  // With a total of 200, a step to 50 that comes 40 ms after the last report is dropped, and one
  // after 120 ms passes. Reaching 200 passes at once, but a second call with 200 does not, because
  // last_current is then no longer below the total.
  bool new_phase = session.last_phase != phase;
  bool completes = total > 0 && current >= total && session.last_current < total;
  bool moved = current != session.last_current && now - session.last_report >= kProgressInterval;
  if (!new_phase && !completes && !moved) return;
  // Updated only for reports that pass, so the interval runs from the last one delivered, not from
  // the last call.
  session.last_phase = phase;
  session.last_current = current;
  session.last_report = now;
  session.progress(Json{
      {"operation", session.operation}, {"phase", phase}, {"current", current}, {"total", total}, {"bytes", bytes}});
}

// With 80 of 100 objects received this reports receiving 80 of 100. With all 100 received and 5 of
// 40 deltas indexed it reports resolving 5 of 40.
int note_transfer(const git_indexer_progress* stats, void* payload) {
  return barrier([&] {
    auto& session = *static_cast<RemoteSession*>(payload);
    // Resolving starts with the first indexed delta, so receiving is seen to complete first.
    if (stats->indexed_deltas > 0 && stats->received_objects >= stats->total_objects) {
      report(session, "resolving", stats->indexed_deltas, stats->total_deltas, stats->received_bytes);
    } else {
      report(session, "receiving", stats->received_objects, stats->total_objects, stats->received_bytes);
    }
    return 0;
  });
}

int note_pack(int stage, uint32_t current, uint32_t total, void* payload) {
  return barrier([&] {
    // The pack builder has two stages, adding objects and finding deltas, and gives no byte count,
    // hence the 0 below.
    const char* phase = stage == GIT_PACKBUILDER_ADDING_OBJECTS ? "counting" : "compressing";
    report(*static_cast<RemoteSession*>(payload), phase, current, total, 0);
    return 0;
  });
}

int note_push_transfer(unsigned int current, unsigned int total, size_t bytes, void* payload) {
  return barrier([&] {
    report(*static_cast<RemoteSession*>(payload), "writing", current, total, bytes);
    return 0;
  });
}

int offer_credential_unguarded(git_credential** out, const char* url, const char* username_from_url,
                               void* payload) {
  auto& session = *static_cast<RemoteSession*>(payload);
  // A null address becomes an empty one, which matches no web host and leaves the choice to the
  // user name.
  std::string address = url ? url : "";
  CredentialKind kind = choose_credential(address, username_from_url, session.token.has_value(), session.web_base_url);
  // Asked again for a kind already offered: the remote refused it. Stop instead of asking forever.
  if (std::find(session.offered.begin(), session.offered.end(), kind) != session.offered.end()) {
    git_error_set_str(GIT_ERROR_NET, fmt::format("the remote rejected the {} offered for this operation",
                                                 kind_name(kind)).c_str());
    return GIT_EAUTH;
  }
  // Recorded before the credential is made, so an attempt that fails below counts as offered too.
  session.offered.push_back(kind);
  // choose_credential picks the token kind only when the session holds a token, and the agent only
  // when a user name is present, so both values can be used here without another test.
  switch (kind) {
    case CredentialKind::token:
      return git_credential_userpass_plaintext_new(out, "x-access-token", session.token->c_str());
    case CredentialKind::ssh_agent:
      return git_credential_ssh_key_from_agent(out, username_from_url);
    default:
      return git_credential_default_new(out);
  }
}

int offer_credential(git_credential** out, const char* url, const char* username_from_url, unsigned int,
                     void* payload) {
  return barrier([&] { return offer_credential_unguarded(out, url, username_from_url, payload); });
}

// The library reports each pushed reference here, with a null status for an accepted one. A
// refusal still returns 0, so the remaining references are reported too.
int note_reference_status(const char* refname, const char* status, void* payload) {
  return barrier([&] {
    if (status) {
      auto& session = *static_cast<RemoteSession*>(payload);
      session.refused_references.push_back(fmt::format("{}: {}", refname ? refname : "", status));
    }
    return 0;
  });
}

}  // namespace

bool is_github_web_url(const std::string& url, const std::string& web_base_url) {
  std::string address = base::ascii_lower(std::string(text::trim(url)));
  std::string web = base::ascii_lower(web_base_url);
  while (web.ends_with('/')) web.pop_back();
  auto scheme_end = web.find("://");
  // A base without a scheme cannot be split, so no address matches it and the token is not
  // offered.
  if (scheme_end == std::string::npos) return false;
  std::string scheme = web.substr(0, scheme_end + 3);
  std::string host = web.substr(scheme_end + 3);
  return address.starts_with(scheme + host + "/") || address.starts_with(scheme + "www." + host + "/");
}

// The token goes only to addresses on the web host, however many others a repository uses. For the
// rest a user name selects the agent, and an address with neither gets the default.
CredentialKind choose_credential(const std::string& url, const char* username_from_url, bool has_token,
                                 const std::string& web_base_url) {
  if (has_token && is_github_web_url(url, web_base_url)) return CredentialKind::token;
  if (username_from_url) return CredentialKind::ssh_agent;
  return CredentialKind::default_credential;
}

// An empty token source counts as no token. The token is kept for the whole operation, so a change
// in the store meanwhile is not seen.
RemoteSession open_remote_session(const TokenSource& token_source, std::string operation, ProgressSink progress) {
  RemoteSession session;
  session.token = token_source ? token_source() : std::nullopt;
  session.web_base_url = github_web_url();
  session.operation = std::move(operation);
  session.progress = std::move(progress);
  return session;
}

git_remote_callbacks remote_callbacks(RemoteSession& session) {
  git_remote_callbacks callbacks;
  // Sets the version and empties the other fields; those not assigned below would otherwise hold
  // indeterminate values.
  git_remote_init_callbacks(&callbacks, GIT_REMOTE_CALLBACKS_VERSION);
  callbacks.credentials = offer_credential;
  // A reference the server refuses (a hook, a protected branch) must fail the push, not pass.
  callbacks.push_update_reference = note_reference_status;
  callbacks.transfer_progress = note_transfer;
  callbacks.pack_progress = note_pack;
  callbacks.push_transfer_progress = note_push_transfer;
  callbacks.payload = &session;
  return callbacks;
}

// A fetch reports through transfer_progress, a push through the pack and push callbacks, so both
// can share one callback table.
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
