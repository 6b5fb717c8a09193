#pragma once
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace vorne::testing {

// Runs `check` in a child process and hands back what it returned ("" means it passed). For
// checks that need limits or privileges the test process must not keep.
inline std::string in_child_process(const std::function<std::string()>& check) {
  int pipe_fds[2];
  // Close-on-exec: a daemon the check starts must not hold the pipe open after the child ends.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return "pipe failed";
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

}  // namespace vorne::testing
