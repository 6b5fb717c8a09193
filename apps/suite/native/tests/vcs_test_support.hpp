#pragma once
// Real repositories in temporary folders, driven through the dispatcher, with the git command line
// as an independent witness. Git configuration comes only from each repository's own config.
#include <gtest/gtest.h>
#include <git2.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "command_env_fixture.hpp"
#include "commands/git_error_text.hpp"
#include "test_files.hpp"

namespace vorne::testing {

inline std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

struct CommandOutput {
  int exit_code = -1;
  std::string text;
};

// Runs a shell command line and answers its exit code and combined output.
inline CommandOutput run(const std::string& command) {
  CommandOutput out;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> chunk;
  size_t got = 0;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) out.text.append(chunk.data(), got);
  int status = ::pclose(pipe);
  out.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// `git` in `folder`; fails the test when git fails. Answers the output without its final newline.
inline std::string git(const std::filesystem::path& folder, const std::string& arguments) {
  auto out = run("git -C " + quoted(folder) + " " + arguments);
  EXPECT_EQ(out.exit_code, 0) << "git " << arguments << "\n" << out.text;
  while (!out.text.empty() && out.text.back() == '\n') out.text.pop_back();
  return out.text;
}

// Keeps the machine's own git configuration out of both libgit2 and the git command line.
class IsolatedGitConfig {
 public:
  IsolatedGitConfig() {
    ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
    ::setenv("GIT_CONFIG_GLOBAL", "/dev/null", 1);
    ::setenv("HOME", empty_.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", empty_.path().c_str(), 1);
    (void)git::ensure_library();
    for (int level : {GIT_CONFIG_LEVEL_SYSTEM, GIT_CONFIG_LEVEL_XDG, GIT_CONFIG_LEVEL_GLOBAL,
                      GIT_CONFIG_LEVEL_PROGRAMDATA}) {
      git_libgit2_opts(GIT_OPT_SET_SEARCH_PATH, level, empty_.path().c_str());
    }
  }

 private:
  TempDir empty_;
};

// A universe folder under version control, with a signature in its repository's config.
struct VcsFixture : ::testing::Test {
  IsolatedGitConfig isolated;
  CommandEnvFixture fx;
  TempDir world;
  std::filesystem::path universe = world.path() / "universe";

  void SetUp() override {
    std::filesystem::create_directories(universe);
    // The folder the user chose: the universes and repositories of a test live inside it.
    fx.scope.allow_folder(world.path());
  }

  Json call_ok(std::string_view name, const Json& args) {
    auto reply = fx.call(name, args);
    EXPECT_TRUE(reply) << name << ": " << (reply ? "" : reply.error());
    return reply ? *reply : Json();
  }

  std::string call_error(std::string_view name, const Json& args) {
    auto reply = fx.call(name, args);
    EXPECT_FALSE(reply) << name << " succeeded: " << (reply ? reply->dump() : "");
    return reply ? std::string() : reply.error();
  }

  Json path_args(const std::filesystem::path& folder) const { return Json{{"path", folder.string()}}; }

  static void sign(const std::filesystem::path& folder) {
    git(folder, "config user.name 'Vorne Tester'");
    git(folder, "config user.email tester@example.invalid");
  }

  // vcs_init plus a signature: the universe ready for commits.
  Json init_universe(const std::filesystem::path& folder) {
    Json status = call_ok("vcs_init", path_args(folder));
    sign(folder);
    return status;
  }

  Json commit(const std::filesystem::path& folder, const std::string& message) {
    return call_ok("vcs_commit", Json{{"path", folder.string()}, {"message", message}});
  }

  // A bare repository to serve as "origin".
  std::filesystem::path make_bare(const std::string& name) {
    auto bare = world.path() / name;
    auto out = run("git init -q --bare -b main " + quoted(bare));
    EXPECT_EQ(out.exit_code, 0) << out.text;
    return bare;
  }
};

// A universe pushed to a bare "origin", and a second clone of it that plays the other machine.
struct VcsRemoteFixture : VcsFixture {
  std::filesystem::path origin;
  std::filesystem::path other = world.path() / "other";

  void SetUp() override {
    VcsFixture::SetUp();
    origin = make_bare("origin.git");
    init_universe(universe);
    write_text(universe / "story.md", "line one\nline two\nline three\n");
    commit(universe, "base");
    call_ok("vcs_set_remote", Json{{"path", universe.string()}, {"remoteUrl", origin.string()}});
    call_ok("vcs_push", path_args(universe));
    ASSERT_EQ(run("git clone -q " + quoted(origin) + " " + quoted(other)).exit_code, 0);
    sign(other);
  }

  void other_commits(const std::string& file, const std::string& text) {
    write_text(other / file, text);
    git(other, "add -A");
    git(other, "commit -q -m 'from the other machine'");
    git(other, "push -q origin main");
  }
};

// The paths and words of a status answer's files, "path:status:staged".
inline std::vector<std::string> file_rows(const Json& status) {
  std::vector<std::string> rows;
  for (const auto& file : status["files"]) {
    rows.push_back(file["path"].get<std::string>() + ":" + file["status"].get<std::string>() + ":" +
                   (file["staged"].get<bool>() ? "staged" : "unstaged"));
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

}  // namespace vorne::testing
