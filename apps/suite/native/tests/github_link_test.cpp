/*
 * Exercises the GitHub sign-in, repository and disconnect commands end to end over TLS on the
 * loopback interface. A test sets the next answer, runs a command through call, then checks both
 * the reply and the requests the server recorded. Tokens live in the fixture's credential store,
 * which tests fill or inspect directly. An empty request list is how several tests show that a
 * command gave up before using the network.
 */
#include <gtest/gtest.h>

#include "command_env_fixture.hpp"
#include "github_loopback_server.hpp"
#include "platform/http_curl.hpp"

namespace vorne {
namespace {

using testing::CannedAnswer;
using testing::SeenRequest;

// The GitHub commands through the real dispatcher and the real HTTP client, against a loopback
// HTTPS server that stands in for both of GitHub's endpoints. The client trusts only the tests'
// own certificate authority.
struct GitHubLink : ::testing::Test {
  // The order of these members matters, as they are built from top to bottom. The client and
  // server need the authority, env is put together from fx and http, the server's handler reads
  // next, and endpoints needs the address of a running server.
  const testing::TestCertificateAuthority& authority = testing::TestCertificateAuthority::shared();
  testing::CommandEnvFixture fx;
  platform::CurlHttpClient http{authority.ca_file()};
  bridge::CommandEnv env{fx.config, fx.scope, fx.dialogs, fx.opener, fx.trash, fx.credentials, http};
  // Answers every request until a test replaces it. Tests that set just the body rely on the
  // default status being a success.
  CannedAnswer next;
  testing::LoopbackServer server{[this](const SeenRequest&) { return next; }, &authority};
  testing::GitHubEndpointsAt endpoints{server.url()};

  void SetUp() override {
    // A failed assertion here ends the test before its body runs, so certificate trouble shows up
    // as itself and not as a puzzling command error.
    ASSERT_EQ(authority.problem(), "");
    ASSERT_TRUE(server.url().starts_with("https://"));
  }

  // The reply is read as soon as dispatch returns, so the callback must have run by then; it also
  // writes to a local variable. An unknown command or a missing reply fails the test but still
  // yields an error reply, so callers can go on.
  bridge::Reply call(std::string_view name, const Json& args) {
    std::optional<bridge::Reply> reply;
    EXPECT_TRUE(fx.dispatcher.dispatch(name, args, env, fx.executor, [&](bridge::Reply r) { reply = std::move(r); }));
    return reply ? std::move(*reply) : fail("no reply");
  }
  // Indexing creates an empty entry when there is none, so use this to store a token or to read
  // one known to exist. has_token counts instead and leaves the store as it was.
  std::string& stored_token() { return fx.credentials.items[{fx.config.identifier, "github-oauth"}]; }
  bool has_token() const { return fx.credentials.items.count({fx.config.identifier, "github-oauth"}) > 0; }
};

TEST_F(GitHubLink, DeviceFlowStartPostsTheFormAndFillsDefaults) {
  next.body = R"({"device_code":"dc","user_code":"ABCD-1234","verification_uri":"https://example.test/device"})";
  // The outer blanks must be trimmed while the inner one is kept and sent as %20: "  client 1 "
  // becomes "client%201" in the form body.
  auto reply = call("github_start_device_flow", Json{{"clientId", "  client 1 "}});
  ASSERT_TRUE(reply) << reply.error();
  // The answer above gives neither an expiry nor an interval, so 900 and 5 are the command's own
  // defaults.
  EXPECT_EQ(*reply, (Json{{"deviceCode", "dc"}, {"userCode", "ABCD-1234"},
                          {"verificationUri", "https://example.test/device"}, {"expiresIn", 900}, {"interval", 5}}));
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/login/device/code");
  EXPECT_EQ(requests[0].headers["accept"], "application/json");
  EXPECT_EQ(requests[0].body, "client_id=client%201&scope=repo");
}

// The success row shows that the complete verification address wins over the plain one and that
// given times replace the defaults. In the error rows the description is preferred, with the bare
// error code as fallback, and each missing field has its own message.
TEST_F(GitHubLink, DeviceFlowStartReadsEveryAnswer) {
  struct Case {
    int status;
    const char* body;
    const char* error;  // nullptr: success
    const char* uri;
  } cases[] = {
      {200, R"({"device_code":"d","user_code":"u","verification_uri":"v","verification_uri_complete":"vc","expires_in":60,"interval":7})", nullptr, "vc"},
      {400, R"({"error":"unauthorized_client","error_description":"The client is not authorized."})", "The client is not authorized.", nullptr},
      {400, R"({"error":"unauthorized_client"})", "unauthorized_client", nullptr},
      {200, R"({"user_code":"u","verification_uri":"v"})", "GitHub did not return a device code.", nullptr},
      {200, R"({"device_code":"d","verification_uri":"v"})", "GitHub did not return a user code.", nullptr},
      {200, R"({"device_code":"d","user_code":"u"})", "GitHub did not return a verification URL.", nullptr},
  };
  for (const auto& c : cases) {
    next = CannedAnswer{c.status, c.status == 200 ? "OK" : "Bad Request", c.body};
    auto reply = call("github_start_device_flow", Json{{"clientId", "id"}});
    // A null error marks the success row, the one row whose uri may be compared.
    if (c.error) {
      ASSERT_FALSE(reply) << c.body;
      EXPECT_EQ(reply.error(), c.error);
    } else {
      ASSERT_TRUE(reply) << reply.error();
      EXPECT_EQ((*reply)["verificationUri"], c.uri);
      EXPECT_EQ((*reply)["expiresIn"], 60);
      EXPECT_EQ((*reply)["interval"], 7);
    }
  }
  // A gateway page is not JSON, so the reply is a decoding error. Just the prefix is checked, as
  // the rest is the parser's wording.
  next = CannedAnswer{502, "Bad Gateway", "<html>gateway</html>"};
  auto reply = call("github_start_device_flow", Json{{"clientId", "id"}});
  ASSERT_FALSE(reply);
  EXPECT_TRUE(reply.error().starts_with("error decoding response body: ")) << reply.error();
}

// Blanks and tabs count as empty, and the check comes before any request.
TEST_F(GitHubLink, ABlankClientIdSendsNothing) {
  auto reply = call("github_start_device_flow", Json{{"clientId", " \t"}});
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error(), "GitHub OAuth is not configured for this build.");
  EXPECT_TRUE(server.requests().empty());
}

// An unfinished or refused sign-in is still a successful reply: the caller learns the state from
// status. An empty object counts as pending, and without a description the message repeats the
// status, as in the slow_down row.
TEST_F(GitHubLink, PollingPassesOnEveryAnswerAndStoresTheToken) {
  struct Case {
    const char* body;
    Json answer;
  } cases[] = {
      {R"({})", Json{{"status", "authorization_pending"}, {"message", "authorization_pending"}}},
      {R"({"error":"authorization_pending","error_description":"Not yet."})",
       Json{{"status", "authorization_pending"}, {"message", "Not yet."}}},
      {R"({"error":"slow_down"})", Json{{"status", "slow_down"}, {"message", "slow_down"}}},
      {R"({"error":"expired_token","error_description":"The code has expired."})",
       Json{{"status", "expired_token"}, {"message", "The code has expired."}}},
      {R"({"error":"access_denied","error_description":"Denied."})",
       Json{{"status", "access_denied"}, {"message", "Denied."}}},
  };
  for (const auto& c : cases) {
    next = CannedAnswer{200, "OK", c.body};
    auto reply = call("github_poll_device_flow", Json{{"clientId", " id "}, {"deviceCode", " dc "}});
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(*reply, c.answer) << c.body;
    // Checked after every row, so none of these answers may store anything, not even an empty
    // token.
    EXPECT_FALSE(has_token());
  }
  next = CannedAnswer{200, "OK", R"({"access_token":"gho_new","token_type":"bearer"})"};
  auto reply = call("github_poll_device_flow", Json{{"clientId", "id"}, {"deviceCode", "dc"}});
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ(*reply, (Json{{"status", "authorized"}, {"message", nullptr}}));
  EXPECT_EQ(stored_token(), "gho_new");
  // The earlier polls were recorded as well, so the request that brought the token is the last
  // one.
  auto last = server.requests().back();
  EXPECT_EQ(last.target, "/login/oauth/access_token");
  // The colons of the grant type must be escaped: "urn:ietf" is sent as "urn%3Aietf".
  EXPECT_EQ(last.body, "client_id=id&device_code=dc&grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Adevice_code");
}

// Each test gets a fresh fixture, so the store is empty here and the command must stop before
// sending.
TEST_F(GitHubLink, RepositoriesNeedAStoredToken) {
  auto reply = call("github_list_repositories", Json::object());
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error(), "Connect GitHub before using GitHub repositories.");
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(GitHubLink, ListingSendsTheTokenAndMapsGitHubKeys) {
  stored_token() = "gho_abc";
  // The owner object is there to be dropped: the whole reply is compared, so a key passed through
  // unmapped would fail the test.
  next.body = R"([{"id":7,"name":"world","full_name":"me/world","private":true,"clone_url":"https://github.com/me/world.git",
                   "html_url":"https://github.com/me/world","owner":{"login":"me"}}])";
  auto reply = call("github_list_repositories", Json::object());
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ(*reply, Json::array({Json{{"id", 7}, {"name", "world"}, {"fullName", "me/world"}, {"private", true},
                                      {"cloneUrl", "https://github.com/me/world.git"},
                                      {"htmlUrl", "https://github.com/me/world"}}}));
  auto request = server.requests().at(0);
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target, "/api/user/repos?per_page=100&sort=updated");
  EXPECT_EQ(request.headers["authorization"], "Bearer gho_abc");
  EXPECT_EQ(request.headers["user-agent"], "Orvanel-Vorne-Suite");

  // The error is built from the status line; GitHub's own message in the body does not reach the
  // user.
  next = CannedAnswer{401, "Unauthorized", R"({"message":"Bad credentials"})"};
  reply = call("github_list_repositories", Json::object());
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error(), "GitHub returned HTTP 401 Unauthorized.");
}

TEST_F(GitHubLink, CreatingSendsTheBodyInItsOrder) {
  // No token is stored yet, but the complaint is about the name, so the name is checked before the
  // token.
  auto blank = call("github_create_repository", Json{{"request", Json{{"name", "  "}, {"private", false}}}});
  ASSERT_FALSE(blank);
  EXPECT_EQ(blank.error(), "A GitHub repository name is required.");
  EXPECT_TRUE(server.requests().empty());

  stored_token() = "gho_abc";
  next = CannedAnswer{201, "Created",
                      R"({"id":9,"name":"saga","full_name":"me/saga","private":false,"clone_url":"c","html_url":"h"})"};
  auto reply = call("github_create_repository", Json{{"request", Json{{"name", " saga "}, {"private", false}}}});
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ((*reply)["fullName"], "me/saga");
  auto request = server.requests().at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/api/user/repos");
  // The body is compared as text, which fixes the key order. A description that was not given is
  // sent as null, not left out, and the name is trimmed.
  EXPECT_EQ(request.body, R"({"description":null,"name":"saga","private":false})");
  EXPECT_EQ(request.headers["content-type"], "application/json");

  // The same status wording as for listing, with the failed action added at the end.
  next = CannedAnswer{422, "Unprocessable Entity", R"({"message":"name already exists"})"};
  reply = call("github_create_repository",
               Json{{"request", Json{{"name", "saga"}, {"private", true}, {"description", "tales"}}}});
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error(), "GitHub returned HTTP 422 Unprocessable Entity while creating the repository.");
  EXPECT_EQ(server.requests().back().body, R"({"description":"tales","name":"saga","private":true})");
}

// A line break inside a header value would start a new header. The three tokens cover both
// characters together and each alone.
TEST_F(GitHubLink, ATokenWithALineBreakNeverReachesAHeader) {
  for (const char* token : {"gho_abc\r\nX-Injected: 1", "gho_abc\nX: 1", "gho\rabc"}) {
    stored_token() = token;
    auto reply = call("github_list_repositories", Json::object());
    ASSERT_FALSE(reply);
    // All three tokens begin with gho, so finding no gho proves that not even the start of the
    // token was quoted.
    EXPECT_EQ(reply.error().find("gho"), std::string::npos) << "the token is never echoed";
    EXPECT_NE(reply.error().find("header"), std::string::npos) << reply.error();
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(GitHubLink, AServerOutsideTheTrustedAuthoritiesIsRefused) {
  // The system store does not know the tests' authority: the handshake fails, nothing is sent.
  platform::CurlHttpClient system_trust;
  // Same parts as env except for the client. The dispatcher is called directly because call always
  // uses env.
  bridge::CommandEnv untrusting{fx.config, fx.scope, fx.dialogs, fx.opener, fx.trash, fx.credentials, system_trust};
  std::optional<bridge::Reply> reply;
  fx.dispatcher.dispatch("github_start_device_flow", Json{{"clientId", "id"}}, untrusting, fx.executor,
                         [&](bridge::Reply r) { reply = std::move(r); });
  // Two conditions in one: a reply arrived, and it holds an error.
  ASSERT_TRUE(reply && !*reply);
  EXPECT_TRUE(reply->error().starts_with("error sending request for url (" + server.url() + "/login/device/code): "))
      << reply->error();
  EXPECT_NE(reply->error().find("certificate"), std::string::npos) << reply->error();
  EXPECT_TRUE(server.requests().empty());
  // Shows that the client did reach this server and broke off during the handshake, so the empty
  // request list is not due to a connection that was never made.
  EXPECT_EQ(server.refused_handshakes(1), 1);
}

// Success is a JSON null. The second call finds nothing to remove and must still succeed, so
// disconnecting can be repeated.
TEST_F(GitHubLink, DisconnectRemovesTheTokenAndToleratesNone) {
  stored_token() = "gho_abc";
  auto reply = call("github_disconnect", Json::object());
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ(*reply, nullptr);
  EXPECT_FALSE(has_token());
  reply = call("github_disconnect", Json::object());
  ASSERT_TRUE(reply) << reply.error();
}

}  // namespace
}  // namespace vorne
