#include <gtest/gtest.h>

#include "base/base64.hpp"
#include "child_process.hpp"
#include "git_http_backend_bridge.hpp"
#include "github_loopback_server.hpp"
#include "vcs_test_support.hpp"

namespace vorne {
namespace {

using testing::git;
using testing::quoted;
using testing::run;
using testing::write_text;

// A universe whose origin is a GitHub-like HTTPS address served by `git http-backend` behind the
// loopback TLS server, which lets through only requests carrying the stored token.
struct VcsHttpsPush : testing::VcsFixture {
  const testing::TestCertificateAuthority& authority = testing::TestCertificateAuthority::shared();
  const std::string token = "gho_push_token";
  testing::TempDir served;
  std::filesystem::path bare = served.path() / "me/universe.git";
  testing::LoopbackServer server{
      testing::GitHttpBackendBridge(served.path(), "Basic " + base64::encode("x-access-token:" + token)), &authority};
  testing::GitHubEndpointsAt endpoints{server.url()};

  void SetUp() override {
    VcsFixture::SetUp();
    ASSERT_EQ(authority.problem(), "");
    ASSERT_EQ(run("git init -q --bare -b main " + quoted(bare)).exit_code, 0);
    init_universe(universe);
    write_text(universe / "chapters/one.md", "It began at the harbour.\n");
    commit(universe, "first chapter");
    call_ok("vcs_set_remote", Json{{"path", universe.string()}, {"remoteUrl", server.url() + "/me/universe.git"}});
  }

  void store_token(const std::string& value) { fx.credentials.items[{fx.config.identifier, "github-oauth"}] = value; }
};

// libgit2's trusted authorities are process-wide, so the test trusts its own in a child process
// and the rest of the run keeps the library's defaults. The server runs in this process.
TEST_F(VcsHttpsPush, PushesWithTheTokenOverHttpsAndOnlyWhenTheCertificateIsTrusted) {
  std::string verdict = testing::in_child_process([&]() -> std::string {
    store_token(token);
    auto untrusted = fx.call("vcs_push", path_args(universe));
    if (untrusted) return "a push to an untrusted certificate succeeded";
    if (untrusted.error().find("code=Certificate (-17)") == std::string::npos) return "untrusted: " + untrusted.error();

    if (git_libgit2_opts(GIT_OPT_SET_SSL_CERT_LOCATIONS, authority.ca_file().c_str(), nullptr) != 0) {
      return "libgit2 did not take the test authority";
    }
    store_token("gho_someone_else");
    auto refused = fx.call("vcs_push", path_args(universe));
    if (refused) return "a push with the wrong token succeeded";
    if (refused.error().find("code=Auth (-16)") == std::string::npos) return "wrong token: " + refused.error();

    store_token(token);
    auto pushed = fx.call("vcs_push", path_args(universe));
    if (!pushed) return "push: " + pushed.error();
    if ((*pushed)["state"] != "clean") return "status after the push: " + pushed->dump();
    return "";
  });
  EXPECT_EQ(verdict, "");

  // The witness: the commit arrived, whole.
  EXPECT_EQ(git(bare, "rev-parse main"), git(universe, "rev-parse HEAD"));
  EXPECT_EQ(git(bare, "log -1 --format=%s main"), "first chapter");
  EXPECT_EQ(git(bare, "show main:chapters/one.md"), "It began at the harbour.");
  EXPECT_EQ(git(bare, "fsck --no-progress"), "");

  // Every request git answered carried the token; the pack went to receive-pack.
  const std::string expected = "Basic " + base64::encode("x-access-token:" + token);
  bool pack_sent = false;
  for (const auto& request : server.requests()) {
    auto authorization = request.headers.count("authorization") ? request.headers.at("authorization") : "";
    if (request.method == "POST") {
      EXPECT_EQ(request.target, "/me/universe.git/git-receive-pack");
      EXPECT_EQ(authorization, expected);
      pack_sent = pack_sent || !request.body.empty();
    }
    EXPECT_EQ(authorization.find("gho_"), std::string::npos) << "the token travels only Base64-encoded";
  }
  EXPECT_TRUE(pack_sent);
}

}  // namespace
}  // namespace vorne
