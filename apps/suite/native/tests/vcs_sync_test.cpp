#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "commands/vcs_credentials.hpp"
#include "github_loopback_server.hpp"
#include "vcs_test_support.hpp"

namespace vorne {
namespace {

using testing::git;
using testing::quoted;
using testing::read_text;
using testing::run;
using testing::write_text;

using VcsSync = testing::VcsRemoteFixture;

TEST_F(VcsSync, SetRemoteChecksTheAddress) {
  struct Case {
    const char* url;
    const char* error;  // nullptr: accepted
  } cases[] = {
      {"   ", "A remote URL is required."},
      {"https://user@example.com/r.git", "Remote URLs may not contain embedded credentials."},
      {"https://user:secret@example.com/r.git", "Remote URLs may not contain embedded credentials."},
      {"git@example.com:team/r.git", nullptr},
      {"https://example.com/people/@me/r.git", nullptr},
  };
  for (const auto& c : cases) {
    auto reply = fx.call("vcs_set_remote", Json{{"path", universe.string()}, {"remoteUrl", c.url}});
    if (c.error) {
      ASSERT_FALSE(reply) << c.url;
      EXPECT_EQ(reply.error(), c.error);
    } else {
      ASSERT_TRUE(reply) << c.url << ": " << reply.error();
      EXPECT_EQ((*reply)["remoteUrl"], c.url);
    }
  }
  Json status = call_ok("vcs_set_remote", Json{{"path", universe.string()}, {"remoteUrl", "  https://example.com/x.git \n"}});
  EXPECT_EQ(status["remote"], "origin");
  EXPECT_EQ(status["remoteUrl"], "https://example.com/x.git");
  EXPECT_EQ(git(universe, "remote"), "origin");
  EXPECT_EQ(git(universe, "remote get-url origin"), "https://example.com/x.git");
}

TEST_F(VcsSync, WithoutOriginEachNetworkCommandSaysWhatToConfigure) {
  git(universe, "remote remove origin");
  EXPECT_EQ(call_error("vcs_fetch", path_args(universe)), "Configure an origin remote before fetching.");
  EXPECT_EQ(call_error("vcs_pull", path_args(universe)), "Configure an origin remote before pulling.");
  EXPECT_EQ(call_error("vcs_push", path_args(universe)), "Configure an origin remote before pushing.");
}

TEST_F(VcsSync, PullAndPushWithoutCommitsFailOnHeadFirst) {
  auto empty = world.path() / "empty";
  std::filesystem::create_directories(empty);
  call_ok("vcs_init", path_args(empty));
  for (const char* command : {"vcs_pull", "vcs_push"}) {
    std::string error = call_error(command, path_args(empty));
    EXPECT_NE(error.find("; class=Reference (4); code=UnbornBranch (-9)"), std::string::npos) << error;
  }
}

TEST_F(VcsSync, PushPublishesTheBranchToTheBareRemote) {
  write_text(universe / "more.md", "more\n");
  Json status = commit(universe, "more");
  status = call_ok("vcs_push", path_args(universe));
  EXPECT_EQ(git(origin, "rev-parse main"), git(universe, "rev-parse HEAD"));
  // No upstream is configured, so nothing counts as ahead or behind.
  EXPECT_EQ(status["state"], "clean");
  EXPECT_EQ(run("git -C " + quoted(universe) + " rev-parse --abbrev-ref main@{upstream}").exit_code == 0, false);
}

TEST_F(VcsSync, FetchMovesOnlyTheRemoteTrackingBranch) {
  std::string before = git(universe, "rev-parse HEAD");
  other_commits("elsewhere.md", "x\n");
  call_ok("vcs_fetch", path_args(universe));
  EXPECT_EQ(git(universe, "rev-parse origin/main"), git(other, "rev-parse HEAD"));
  EXPECT_EQ(git(universe, "rev-parse HEAD"), before);
}

TEST_F(VcsSync, FastForwardPullMovesBranchAndWorkTreeTogether) {
  other_commits("story.md", "line one\nline two changed\nline three\n");
  other_commits("places/harbour.md", "harbour\n");
  Json status = call_ok("vcs_pull", path_args(universe));
  EXPECT_EQ(status["state"], "clean");
  EXPECT_EQ(git(universe, "rev-parse HEAD"), git(other, "rev-parse HEAD"));
  EXPECT_EQ(git(universe, "symbolic-ref HEAD"), "refs/heads/main");
  EXPECT_EQ(read_text(universe / "places/harbour.md"), "harbour\n");
  EXPECT_EQ(read_text(universe / "story.md"), "line one\nline two changed\nline three\n");
  EXPECT_EQ(git(universe, "status --porcelain"), "");
  EXPECT_EQ(git(universe, "reflog -1 --format=%gs main"), "Fast-forward pull");
}

TEST_F(VcsSync, FastForwardPullRefusesToOverwriteALocalEdit) {
  other_commits("story.md", "line one\nfrom afar\nline three\n");
  write_text(universe / "story.md", "my unsaved edit\n");
  std::string before = git(universe, "rev-parse HEAD");
  std::string error = call_error("vcs_pull", path_args(universe));
  EXPECT_NE(error.find("; class=Checkout"), std::string::npos) << error;
  EXPECT_EQ(git(universe, "rev-parse HEAD"), before);
  EXPECT_EQ(read_text(universe / "story.md"), "my unsaved edit\n");
}

TEST_F(VcsSync, PullOfAnUpToDateBranchChangesNothing) {
  std::string before = git(universe, "rev-parse HEAD");
  EXPECT_EQ(call_ok("vcs_pull", path_args(universe))["state"], "clean");
  EXPECT_EQ(git(universe, "rev-parse HEAD"), before);
}

TEST_F(VcsSync, PullOnABranchTheRemoteLacksSaysSo) {
  git(universe, "checkout -q -b side");
  EXPECT_EQ(call_error("vcs_pull", path_args(universe)), "The remote does not contain the current branch.");
}

// Collects the events a command sends to the page.
struct SentEvents {
  std::vector<std::pair<std::string, Json>> sent;
  void record_into(bridge::CommandEnv& env) {
    env.emit = [this](const std::string& event, const Json& payload) { sent.emplace_back(event, payload); };
  }
  // The payloads of one operation's reports, after checking each is well formed.
  std::vector<Json> reports_of(const std::string& operation, std::initializer_list<std::string_view> phases) const {
    std::vector<Json> reports;
    for (const auto& [event, payload] : sent) {
      EXPECT_EQ(event, "vcs-progress");
      if (payload["operation"] != operation) continue;
      std::string phase = payload["phase"];
      EXPECT_NE(std::find(phases.begin(), phases.end(), phase), phases.end()) << payload.dump();
      // A total of 0 is not known yet (counting objects for a push).
      auto total = payload["total"].get<std::size_t>();
      if (total > 0) EXPECT_LE(payload["current"].get<std::size_t>(), total) << payload.dump();
      EXPECT_TRUE(payload["bytes"].is_number_unsigned()) << payload.dump();
      reports.push_back(payload);
    }
    return reports;
  }
};

TEST_F(VcsSync, FetchPullAndPushReportTheirProgressAndAnswerAsBefore) {
  SentEvents events;
  events.record_into(fx.env);
  for (int i = 0; i < 5; ++i) other_commits("chapter" + std::to_string(i) + ".md", std::string(4000, 'a' + i));

  // Over a file:// address as well as a plain path, which the fixture uses.
  call_ok("vcs_set_remote", Json{{"path", universe.string()}, {"remoteUrl", "file://" + origin.string()}});
  Json fetched = call_ok("vcs_fetch", path_args(universe));
  EXPECT_EQ(fetched["state"], "clean");
  EXPECT_EQ(git(universe, "rev-parse origin/main"), git(other, "rev-parse HEAD"));
  auto fetch_reports = events.reports_of("fetch", {"receiving", "resolving"});
  ASSERT_FALSE(fetch_reports.empty());
  // The last word of the receiving phase is its completion, with the objects the other side added.
  const Json* received = nullptr;
  for (const auto& report : fetch_reports) {
    if (report["phase"] == "receiving") received = &report;
  }
  ASSERT_NE(received, nullptr);
  EXPECT_GE((*received)["total"].get<std::size_t>(), 15u) << received->dump();  // 5 commits, trees, blobs
  EXPECT_EQ((*received)["current"], (*received)["total"]);
  EXPECT_GT((*received)["bytes"].get<std::size_t>(), 0u);

  call_ok("vcs_set_remote", Json{{"path", universe.string()}, {"remoteUrl", origin.string()}});
  events.sent.clear();
  other_commits("late.md", "late\n");
  call_ok("vcs_pull", path_args(universe));
  EXPECT_EQ(git(universe, "rev-parse HEAD"), git(other, "rev-parse HEAD"));
  EXPECT_FALSE(events.reports_of("pull", {"receiving", "resolving"}).empty());
  EXPECT_TRUE(events.reports_of("fetch", {}).empty());

  events.sent.clear();
  write_text(universe / "mine.md", std::string(5000, 'm'));
  commit(universe, "mine");
  call_ok("vcs_push", path_args(universe));
  EXPECT_EQ(git(origin, "rev-parse main"), git(universe, "rev-parse HEAD"));
  auto push_reports = events.reports_of("push", {"counting", "compressing", "writing"});
  ASSERT_FALSE(push_reports.empty());
  EXPECT_GE(push_reports.back()["total"].get<std::size_t>(), 3u) << push_reports.back().dump();  // commit, tree, blob
  EXPECT_EQ(push_reports.back()["current"], push_reports.back()["total"]);
}

TEST_F(VcsSync, AFailingProgressReportEndsTheCommandWithAnErrorReply) {
  auto throwing = [](const std::string&, const Json&) { throw std::runtime_error("the window is gone"); };
  auto quiet = [](const std::string&, const Json&) {};
  auto expect_stopped = [&](const char* command) {
    std::string error = call_error(command, path_args(universe));
    EXPECT_NE(error.find("the transfer was stopped by an internal error: the window is gone"), std::string::npos)
        << command << ": " << error;
    EXPECT_NE(error.find("class=Callback"), std::string::npos) << command << ": " << error;
  };

  other_commits("elsewhere.md", "x\n");
  std::string before = git(universe, "rev-parse HEAD");
  fx.env.emit = throwing;
  expect_stopped("vcs_fetch");
  expect_stopped("vcs_pull");
  EXPECT_EQ(git(universe, "rev-parse HEAD"), before);
  fx.env.emit = quiet;
  call_ok("vcs_pull", path_args(universe));
  EXPECT_EQ(git(universe, "rev-parse HEAD"), git(other, "rev-parse HEAD"));

  write_text(universe / "mine.md", "mine\n");
  commit(universe, "mine");
  fx.env.emit = throwing;
  expect_stopped("vcs_push");
  EXPECT_NE(git(origin, "rev-parse main"), git(universe, "rev-parse HEAD"));
  fx.env.emit = quiet;
  call_ok("vcs_push", path_args(universe));
  EXPECT_EQ(git(origin, "rev-parse main"), git(universe, "rev-parse HEAD"));
}

// Finds a free loopback port for a server started by the test.
int free_port() {
  int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(probe);
  return ntohs(address.sin_port);
}

TEST_F(VcsSync, APushTheServerRefusesIsAnError) {
  auto served = world.path() / "served";
  std::filesystem::create_directories(served);
  ASSERT_EQ(run("git clone -q --bare " + quoted(origin) + " " + quoted(served / "guarded.git")).exit_code, 0);
  write_text(served / "guarded.git/hooks/pre-receive", "#!/bin/sh\necho 'protected branch' >&2\nexit 1\n");
  std::filesystem::permissions(served / "guarded.git/hooks/pre-receive", std::filesystem::perms::owner_all);
  int port = free_port();
  std::string daemon = "git daemon --reuseaddr --export-all --enable=receive-pack --listen=127.0.0.1 --port=" +
                       std::to_string(port) + " --base-path=" + quoted(served) + " --pid-file=" +
                       quoted(world.path() / "daemon.pid") + " " + quoted(served) + " >/dev/null 2>&1 &";
  ASSERT_EQ(std::system(daemon.c_str()), 0);
  struct StopDaemon {
    std::filesystem::path pid_file;
    ~StopDaemon() {
      std::string pid = testing::read_text(pid_file);
      if (!pid.empty()) std::system(("kill " + pid).c_str());
    }
  } stop{world.path() / "daemon.pid"};
  std::string url = "git://127.0.0.1:" + std::to_string(port) + "/guarded.git";
  // The daemon starts in the background: wait until it serves (the deadline is only a hang guard).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (run("git ls-remote " + url).exit_code != 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }

  call_ok("vcs_set_remote", Json{{"path", universe.string()}, {"remoteUrl", url}});
  write_text(universe / "more.md", "more\n");
  commit(universe, "refused");
  std::string error = call_error("vcs_push", path_args(universe));
  EXPECT_NE(error.find("refs/heads/main"), std::string::npos) << error;
  EXPECT_NE(git(served / "guarded.git", "rev-parse main"), git(universe, "rev-parse HEAD"));
}

TEST(VcsCredentials, TheTokenGoesOnlyToGitHubWebAddresses) {
  const std::string web = "https://github.com";
  struct Case {
    const char* url;
    const char* user;
    bool token;
    vcs::CredentialKind kind;
  } cases[] = {
      {"https://github.com/me/r.git", nullptr, true, vcs::CredentialKind::token},
      {"  HTTPS://GitHub.COM/me/r.git", nullptr, true, vcs::CredentialKind::token},
      {"https://www.github.com/me/r.git", nullptr, true, vcs::CredentialKind::token},
      {"https://github.com.evil.example/me/r.git", nullptr, true, vcs::CredentialKind::default_credential},
      {"https://gitlab.com/me/r.git", nullptr, true, vcs::CredentialKind::default_credential},
      {"http://github.com/me/r.git", nullptr, true, vcs::CredentialKind::default_credential},
      {"https://github.com/me/r.git", nullptr, false, vcs::CredentialKind::default_credential},
      {"ssh://git@github.com/me/r.git", "git", true, vcs::CredentialKind::ssh_agent},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vcs::choose_credential(c.url, c.user, c.token, web), c.kind) << c.url;
  }
}

TEST_F(VcsSync, ARejectedTokenEndsTheOperationInsteadOfAskingAgain) {
  testing::LoopbackServer server([](const testing::SeenRequest&) {
    return testing::CannedAnswer{401, "Unauthorized", "", {{"WWW-Authenticate", "Basic realm=\"git\""}}};
  });
  testing::GitHubEndpointsAt endpoints(server.url());
  fx.credentials.items[{fx.config.identifier, "github-oauth"}] = "revoked-token";
  call_ok("vcs_set_remote", Json{{"path", universe.string()}, {"remoteUrl", server.url() + "/me/universe.git"}});
  std::string error = call_error("vcs_fetch", path_args(universe));
  EXPECT_NE(error.find("code=Auth (-16)"), std::string::npos) << error;
  EXPECT_EQ(error.find("revoked-token"), std::string::npos);
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u) << "one anonymous request, one with the token, then stop";
  // "x-access-token:revoked-token" in Basic form.
  EXPECT_EQ(requests[1].headers["authorization"], "Basic eC1hY2Nlc3MtdG9rZW46cmV2b2tlZC10b2tlbg==");
}

}  // namespace
}  // namespace vorne
