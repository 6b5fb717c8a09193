/*
 * Signs in to GitHub through the OAuth device flow, and lists or creates repositories through its
 * REST API. Starting the flow gives the codes to show the user; each poll with the device code
 * asks for the token once and stores it when it arrives. The repository commands read that token
 * back from the store every time they run. Answers are parsed as JSON and checked field by field,
 * and a transport, parsing or type failure comes back as text in the result.
 */
#include "commands/github_link.hpp"

#include <curl/curl.h>
#include <fmt/format.h>

#include <cstdlib>
#include <memory>

#include "base/text.hpp"
#include "base/utf8_text.hpp"
#include "bridge/args.hpp"

namespace vorne::vcs {

namespace {

constexpr const char* kUserAgent = "Orvanel-Vorne-Suite";

// An unset or empty variable gives the fallback. Trailing slashes are cut because callers append
// paths that begin with one: a value ending in "//" joined with "/user/repos" keeps a single
// slash.
std::string base_url(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  std::string url = value && *value ? value : fallback;
  while (url.ends_with('/')) url.pop_back();
  return url;
}

std::string form_escape(const std::string& value) {
  // curl allocates the escaped text, so the pointer must release it with curl_free. The value "a
  // b&c" becomes "a%20b%26c", which keeps a '&' inside a value from starting a new field.
  std::unique_ptr<char, decltype(&curl_free)> escaped(
      curl_easy_escape(nullptr, value.c_str(), static_cast<int>(value.size())), curl_free);
  return escaped ? std::string(escaped.get()) : std::string();
}

// Joins the pairs in the order given, as in "client_id=ab&scope=repo". Only the values are
// escaped, so keys must be plain names.
std::string form_body(std::initializer_list<std::pair<const char*, std::string>> fields) {
  std::string body;
  for (const auto& [key, value] : fields) {
    if (!body.empty()) body += '&';
    body += fmt::format("{}={}", key, form_escape(value));
  }
  return body;
}

// The bare unexpected value converts to a Result of any type, so all the decoders below can return
// it directly.
std::unexpected<std::string> decode_failure(const std::string& reason) {
  return fail("error decoding response body: " + reason);
}

Result<Json> parse_body(const std::string& body) {
  try {
    return Json::parse(body);
  } catch (const Json::exception& error) {
    // The parser throws on malformed text; catching it here keeps a broken answer an ordinary
    // failure for the caller.
    return decode_failure(error.what());
  }
}

// An optional text field of a GitHub answer; a value of another type is a decoding failure.
Result<std::optional<std::string>> optional_string(const Json& object, const char* key) {
  auto it = object.find(key);
  // A missing key and an explicit null are both absence, held by the inner optional, while the
  // outer Result holds a wrong type. Callers have to test the two layers separately.
  if (it == object.end() || it->is_null()) return std::optional<std::string>{};
  if (!it->is_string()) return decode_failure(fmt::format("{} for field `{}`", bridge::describe_mismatch(*it, "a string"), key));
  return std::optional<std::string>{it->get<std::string>()};
}

Result<std::optional<std::uint64_t>> optional_unsigned(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::optional<std::uint64_t>{};
  // The parser stores 900 as an unsigned number but -1 and 5.0 as other number types, so those two
  // fail here instead of being converted.
  if (!it->is_number_unsigned()) {
    return decode_failure(fmt::format("{} for field `{}`", bridge::describe_mismatch(*it, "u64"), key));
  }
  return std::optional<std::uint64_t>{it->get<std::uint64_t>()};
}

// Every field read here is required and the first one missing or of the wrong type ends the
// decoding; other keys in the answer are ignored.
Result<GitHubRepository> decode_repository(const Json& object) {
  if (!object.is_object()) return decode_failure(bridge::describe_mismatch(object, "struct Repository"));
  GitHubRepository repository;
  auto id = object.find("id");
  if (id == object.end()) return decode_failure("missing field `id`");
  if (!id->is_number_unsigned()) return decode_failure(bridge::describe_mismatch(*id, "u64") + " for field `id`");
  repository.id = id->get<std::uint64_t>();
  // Each key is paired with the member it fills, so a further required text field needs only one
  // more pair.
  for (auto [key, target] : {std::pair{"name", &repository.name}, std::pair{"full_name", &repository.full_name},
                             std::pair{"clone_url", &repository.clone_url},
                             std::pair{"html_url", &repository.html_url}}) {
    auto value = optional_string(object, key);
    if (!value) return fail(value.error());
    // An explicit null ends up here too and is reported as a missing field.
    if (!*value) return decode_failure(fmt::format("missing field `{}`", key));
    *target = std::move(**value);
  }
  auto is_private = object.find("private");
  if (is_private == object.end()) return decode_failure("missing field `private`");
  if (!is_private->is_boolean()) {
    return decode_failure(bridge::describe_mismatch(*is_private, "a boolean") + " for field `private`");
  }
  repository.is_private = is_private->get<bool>();
  return repository;
}

// A header value may not carry a line break or another control byte: the request would be split.
// The API client of one command: the token goes on every request it sends, and nowhere else.
class GitHubClient {
 public:
  GitHubClient(platform::HttpClient& http, std::string token) : http_(http), token_(std::move(token)) {}

  // Sends one request to the API host. The status is not judged here, so a caller must check it
  // before it reads the body.
  Result<platform::HttpResponse> send(const std::string& method, const std::string& path, std::string body = {}) {
    platform::HttpRequest request;
    request.method = method;
    request.url = github_api_url() + path;
    request.headers = {{"User-Agent", kUserAgent},
                       {"Authorization", "Bearer " + token_}};
    // A request without a body, such as the repository listing, gets no content type.
    if (!body.empty()) request.headers.emplace_back("Content-Type", "application/json");
    request.body = std::move(body);
    return http_.send(request);
  }

 private:
  // Held by reference: the HTTP client must outlive this object, which each command builds for
  // itself and drops at its end.
  platform::HttpClient& http_;
  std::string token_;
};

Result<GitHubClient> github_client(platform::HttpClient& http, const TokenStore& tokens) {
  auto token = github_token(tokens);
  // Three cases end here with their own message: the store cannot be read, no token is stored, or
  // the token does not fit in a header. The last is refused before a client exists that could send
  // it.
  if (!token) return fail(token.error());
  if (!*token) return fail("Connect GitHub before using GitHub repositories.");
  if (!base::is_header_text(**token)) return fail("invalid HTTP header value for header `Authorization`");
  return GitHubClient(http, std::move(**token));
}

// Used for the sign-in steps only. They go to the web host rather than the API host and carry no
// Authorization header, since no token exists yet.
Result<platform::HttpResponse> post_form(platform::HttpClient& http, const std::string& path, std::string body) {
  platform::HttpRequest request;
  request.method = "POST";
  request.url = github_web_url() + path;
  // GitHub answers these two endpoints in form encoding unless JSON is asked for, and `parse_body`
  // could not read that.
  request.headers = {{"User-Agent", kUserAgent},
                     {"Accept", "application/json"},
                     {"Content-Type", "application/x-www-form-urlencoded"}};
  request.body = std::move(body);
  return http.send(request);
}

}  // namespace

// Both addresses are worked out anew on each call, so a changed environment variable applies from
// the next request.
std::string github_web_url() { return base_url("VORNE_GITHUB_WEB_URL", "https://github.com"); }
std::string github_api_url() { return base_url("VORNE_GITHUB_API_URL", "https://api.github.com"); }

void to_json(Json& json, const GitHubDeviceFlow& flow) {
  json = Json::object();
  json["deviceCode"] = flow.device_code;
  json["userCode"] = flow.user_code;
  json["verificationUri"] = flow.verification_uri;
  json["expiresIn"] = flow.expires_in;
  json["interval"] = flow.interval;
}

void to_json(Json& json, const GitHubPollResult& result) {
  json = Json::object();
  json["status"] = result.status;
  json["message"] = result.message ? Json(*result.message) : Json(nullptr);
}

void to_json(Json& json, const GitHubRepository& repository) {
  json = Json::object();
  json["id"] = repository.id;
  json["name"] = repository.name;
  json["fullName"] = repository.full_name;
  // The key is `private`, a reserved word in C++, hence the member's different name.
  json["private"] = repository.is_private;
  json["cloneUrl"] = repository.clone_url;
  json["htmlUrl"] = repository.html_url;
}

// Checks the page's request, so its failures lack the "error decoding response body" prefix used
// for GitHub's answers. The name is only checked to be text; `github_create_repository` trims it
// and refuses a blank one.
Result<GitHubCreateRepositoryRequest> decode_create_request(const Json& json) {
  if (!json.is_object()) return fail(bridge::describe_mismatch(json, "struct GitHubCreateRepositoryRequest"));
  GitHubCreateRepositoryRequest request;
  auto name = json.find("name");
  if (name == json.end()) return fail("missing field `name`");
  if (!name->is_string()) return fail(bridge::describe_mismatch(*name, "a string"));
  request.name = name->get<std::string>();
  auto is_private = json.find("private");
  if (is_private == json.end()) return fail("missing field `private`");
  if (!is_private->is_boolean()) return fail(bridge::describe_mismatch(*is_private, "a boolean"));
  request.is_private = is_private->get<bool>();
  // The description may be left out or null, and both leave the member empty.
  if (auto description = json.find("description"); description != json.end() && !description->is_null()) {
    if (!description->is_string()) return fail(bridge::describe_mismatch(*description, "a string"));
    request.description = description->get<std::string>();
  }
  return request;
}

Result<std::optional<std::string>> github_token(const TokenStore& tokens) {
  auto token = tokens.store.read(tokens.service, kTokenAccount);
  // Only a store that cannot be read is a failure; having no token is a success with an empty
  // optional, which `github_client` turns into its own message.
  if (!token) return fail("Could not read the GitHub token: " + token.error());
  return token;
}

Result<void> github_disconnect(const TokenStore& tokens) {
  if (auto erased = tokens.store.erase(tokens.service, kTokenAccount); !erased) {
    return fail("Could not remove the GitHub token: " + erased.error());
  }
  return {};
}

Result<GitHubDeviceFlow> github_start_device_flow(platform::HttpClient& http, const std::string& client_id) {
  std::string id = std::string(text::trim(client_id));
  // A blank client id stops here, before a request is made.
  if (id.empty()) return fail("GitHub OAuth is not configured for this build.");
  auto response = post_form(http, "/login/device/code", form_body({{"client_id", id}, {"scope", "repo"}}));
  if (!response) return fail(response.error());
  // The HTTP status is not looked at in either sign-in step; a refusal is recognised by the
  // `error` field in the body.
  auto body = parse_body(response->body);
  if (!body) return fail(body.error());
  if (!body->is_object()) return decode_failure(bridge::describe_mismatch(*body, "struct DeviceResponse"));

  std::optional<std::string> fields[6];
  // The order of these names must match the order of the names bound to `fields` below, since they
  // are joined by position alone. Adding one means changing the array size, the loop bound and the
  // binding together.
  const char* names[] = {"device_code", "user_code", "verification_uri", "verification_uri_complete", "error",
                         "error_description"};
  for (int i = 0; i < 6; ++i) {
    auto value = optional_string(*body, names[i]);
    if (!value) return fail(value.error());
    fields[i] = std::move(*value);
  }
  auto expires_in = optional_unsigned(*body, "expires_in");
  if (!expires_in) return fail(expires_in.error());
  auto interval = optional_unsigned(*body, "interval");
  if (!interval) return fail(interval.error());
  auto& [device_code, user_code, uri, uri_complete, error, description] = fields;

  // Tested before the required fields, so that a refusal shows GitHub's own words and not a
  // complaint about a missing device code.
  if (error) return fail(description ? *description : *error);
  if (!device_code) return fail("GitHub did not return a device code.");
  if (!user_code) return fail("GitHub did not return a user code.");
  if (!uri_complete && !uri) return fail("GitHub did not return a verification URL.");
  GitHubDeviceFlow flow;
  flow.device_code = *device_code;
  flow.user_code = *user_code;
  // The complete address already contains the user code, so it is preferred; the plain one
  // requires the user to type it.
  flow.verification_uri = uri_complete ? *uri_complete : *uri;
  // A field that is absent or null gets a default: 900 seconds until the codes expire and 5
  // seconds between polls.
  flow.expires_in = expires_in->value_or(900);
  flow.interval = interval->value_or(5);
  return flow;
}

// Asks once and returns without waiting, so the caller repeats it at the interval from the start
// of the flow. A sign-in that is still pending is a successful result with a status, not a
// failure.
Result<GitHubPollResult> github_poll_device_flow(platform::HttpClient& http, const TokenStore& tokens,
                                                 const std::string& client_id, const std::string& device_code) {
  auto response = post_form(http, "/login/oauth/access_token",
                            form_body({{"client_id", std::string(text::trim(client_id))},
                                       {"device_code", std::string(text::trim(device_code))},
                                       {"grant_type", "urn:ietf:params:oauth:grant-type:device_code"}}));
  if (!response) return fail(response.error());
  auto body = parse_body(response->body);
  if (!body) return fail(body.error());
  if (!body->is_object()) return decode_failure(bridge::describe_mismatch(*body, "struct TokenResponse"));
  auto token = optional_string(*body, "access_token");
  if (!token) return fail(token.error());
  auto error = optional_string(*body, "error");
  if (!error) return fail(error.error());
  // All three fields are checked before any is used, so a description of the wrong type fails the
  // poll even when a token came with it.
  auto description = optional_string(*body, "error_description");
  if (!description) return fail(description.error());

  if (*token) {
    // The token is stored before "authorized" is reported, so a repository command that follows
    // finds it. The result itself never contains it.
    if (auto saved = tokens.store.write(tokens.service, kTokenAccount, **token); !saved) {
      return fail("Could not save the GitHub token: " + saved.error());
    }
    return GitHubPollResult{"authorized", std::nullopt};
  }
  GitHubPollResult result;
  // An error "slow_down" without a description gives that word as both status and message; with
  // neither field present both are "authorization_pending".
  result.status = error->value_or("authorization_pending");
  result.message = description->value_or(result.status);
  return result;
}

Result<std::vector<GitHubRepository>> github_list_repositories(platform::HttpClient& http, const TokenStore& tokens) {
  auto client = github_client(http, tokens);
  if (!client) return fail(client.error());
  // A single page is requested, so the list holds at most the 100 repositories updated last.
  auto response = client->send("GET", "/user/repos?per_page=100&sort=updated");
  if (!response) return fail(response.error());
  if (response->status < 200 || response->status > 299) {
    return fail("GitHub returned HTTP " + status_line_text(response->status) + ".");
  }
  auto body = parse_body(response->body);
  if (!body) return fail(body.error());
  if (!body->is_array()) return decode_failure(bridge::describe_mismatch(*body, "a sequence"));
  std::vector<GitHubRepository> repositories;
  for (const auto& item : *body) {
    auto repository = decode_repository(item);
    // One entry that cannot be decoded fails the whole list; no partial list is returned.
    if (!repository) return fail(repository.error());
    repositories.push_back(std::move(*repository));
  }
  return repositories;
}

Result<GitHubRepository> github_create_repository(platform::HttpClient& http, const TokenStore& tokens,
                                                  const GitHubCreateRepositoryRequest& request) {
  std::string name = std::string(text::trim(request.name));
  // The name is checked before the token is read, so a blank one is reported even when GitHub is
  // not connected.
  if (name.empty()) return fail("A GitHub repository name is required.");
  auto client = github_client(http, tokens);
  if (!client) return fail(client.error());
  Json payload = Json::object();
  // A missing description is sent as an explicit null, so the payload has the same three keys each
  // time.
  payload["description"] = request.description ? Json(*request.description) : Json(nullptr);
  payload["name"] = name;
  payload["private"] = request.is_private;
  auto response = client->send("POST", "/user/repos", payload.dump());
  if (!response) return fail(response.error());
  // Any status from 200 to 299 counts as success; for others the body is dropped and only the
  // status is reported.
  if (response->status < 200 || response->status > 299) {
    return fail("GitHub returned HTTP " + status_line_text(response->status) + " while creating the repository.");
  }
  auto body = parse_body(response->body);
  if (!body) return fail(body.error());
  return decode_repository(*body);
}

// Gives the status with its usual reason, as in "404 Not Found"; a status outside the table, such
// as 418, is given as the bare number.
std::string status_line_text(long status) {
  static constexpr std::pair<long, const char*> kReasons[] = {
      {200, "OK"}, {201, "Created"}, {202, "Accepted"}, {204, "No Content"},
      {301, "Moved Permanently"}, {302, "Found"}, {304, "Not Modified"}, {400, "Bad Request"},
      {401, "Unauthorized"}, {403, "Forbidden"}, {404, "Not Found"}, {405, "Method Not Allowed"},
      {409, "Conflict"}, {410, "Gone"}, {415, "Unsupported Media Type"}, {422, "Unprocessable Entity"},
      {429, "Too Many Requests"}, {500, "Internal Server Error"}, {502, "Bad Gateway"},
      {503, "Service Unavailable"}, {504, "Gateway Timeout"}};
  for (auto [code, reason] : kReasons) {
    if (code == status) return fmt::format("{} {}", status, reason);
  }
  return std::to_string(status);
}

}  // namespace vorne::vcs
