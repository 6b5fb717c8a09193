#pragma once
// The machine's link to GitHub: the OAuth device flow, the token in the credential store, and the
// user's repositories through the REST API.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json.hpp"
#include "base/result.hpp"
#include "platform/credentials.hpp"
#include "platform/http.hpp"

namespace vorne::vcs {

inline constexpr const char* kTokenAccount = "github-oauth";

// GitHub's web and API base addresses; VORNE_GITHUB_WEB_URL and VORNE_GITHUB_API_URL point them
// elsewhere (a loopback server in tests).
std::string github_web_url();
std::string github_api_url();

struct GitHubDeviceFlow {
  std::string device_code;
  std::string user_code;
  std::string verification_uri;
  std::uint64_t expires_in = 900;
  std::uint64_t interval = 5;
};

struct GitHubPollResult {
  std::string status;
  std::optional<std::string> message;
};

struct GitHubRepository {
  std::uint64_t id = 0;
  std::string name;
  std::string full_name;
  bool is_private = false;
  std::string clone_url;
  std::string html_url;
};

struct GitHubCreateRepositoryRequest {
  std::string name;
  bool is_private = false;
  std::optional<std::string> description;
};

void to_json(Json& json, const GitHubDeviceFlow& flow);
void to_json(Json& json, const GitHubPollResult& result);
void to_json(Json& json, const GitHubRepository& repository);
Result<GitHubCreateRepositoryRequest> decode_create_request(const Json& json);

// Where the token lives: the credential store and this program's service name.
struct TokenStore {
  platform::CredentialStore& store;
  std::string service;
};

// The stored token, none, or the sentence saying why it could not be read.
Result<std::optional<std::string>> github_token(const TokenStore& tokens);

Result<void> github_disconnect(const TokenStore& tokens);
Result<GitHubDeviceFlow> github_start_device_flow(platform::HttpClient& http, const std::string& client_id);
Result<GitHubPollResult> github_poll_device_flow(platform::HttpClient& http, const TokenStore& tokens,
                                                 const std::string& client_id, const std::string& device_code);
Result<std::vector<GitHubRepository>> github_list_repositories(platform::HttpClient& http, const TokenStore& tokens);
Result<GitHubRepository> github_create_repository(platform::HttpClient& http, const TokenStore& tokens,
                                                  const GitHubCreateRepositoryRequest& request);

// "401 Unauthorized" and the like.
std::string status_line_text(long status);

}  // namespace vorne::vcs
