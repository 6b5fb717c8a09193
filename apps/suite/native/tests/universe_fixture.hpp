#pragma once
// A temporary universe folder reached through the real dispatcher, and small file helpers.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "command_env_fixture.hpp"

namespace vorne::testing {

inline void write_text(const std::filesystem::path& path, std::string_view content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

struct UniverseFixture : CommandEnvFixture {
  TempDir vault_dir;
  TempDir outside_dir;  // a folder that no universe command may touch
  std::filesystem::path vault = vault_dir.path();
  std::filesystem::path outside = outside_dir.path();

  std::string vault_text() const { return vault.string(); }
  std::string at(const std::filesystem::path& relative) const { return (vault / relative).string(); }
};

// Runs `check` in a child process and hands back what it returned ("" means it passed). For
// checks that need limits or privileges the test process must not keep.
inline std::string in_child_process(const std::function<std::string()>& check) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "pipe failed";
  pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_fds[0]);
    std::string verdict = check();
    (void)!::write(pipe_fds[1], verdict.data(), verdict.size());
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string verdict;
  char buffer[512];
  for (ssize_t got; (got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) verdict.append(buffer, static_cast<size_t>(got));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "child process did not finish";
  return verdict;
}

// Permission checks mean nothing to root: the check runs as the unprivileged "nobody" user.
inline std::string as_unprivileged_user(const std::function<std::string()>& check) {
  return in_child_process([&]() -> std::string {
    if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return "could not drop privileges";
    return check();
  });
}

}  // namespace vorne::testing
