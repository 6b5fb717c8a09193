// Times the `vcs_status` command in-process against `git status --porcelain` on
// the same repository: warm-up rounds first, then the median of each over the
// timed rounds. The command is timed twice: as a repeated call, and as the
// first call after the universe opens (no handle kept from before, so libgit2
// opens the repository and reads its index and objects anew). Usage:
// vcs_status_bench <repository folder> [timed rounds, default 31]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/json.hpp"
#include "commands/vcs_commit.hpp"
#include "commands/vcs_status_handles.hpp"

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// One contender: `setup` (untimed, may be empty) runs right before each timed
// `run`.
struct Step {
  std::function<void()> setup;
  std::function<void()> run;
};

// Runs the contenders in turn, round after round, so a change in the machine's
// load touches them alike; answers each one's median in milliseconds.
std::vector<double> interleaved_medians(int warm_up, int rounds,
                                        const std::vector<Step> &steps) {
  for (int i = 0; i < warm_up; ++i) {
    for (const auto &step : steps) {
      if (step.setup)
        step.setup();
      step.run();
    }
  }
  std::vector<std::vector<double>> times(steps.size());
  for (int round = 0; round < rounds; ++round) {
    for (size_t s = 0; s < steps.size(); ++s) {
      if (steps[s].setup)
        steps[s].setup();
      auto start = Clock::now();
      steps[s].run();
      times[s].push_back(
          std::chrono::duration<double, std::milli>(Clock::now() - start)
              .count());
    }
  }
  std::vector<double> medians;
  for (auto &series : times) {
    std::sort(series.begin(), series.end());
    medians.push_back(series[series.size() / 2]);
  }
  return medians;
}

// The command as the page receives it: the status record turned into its reply
// text.
size_t vorne_status(const std::string &folder) {
  auto status = vorne::vcs::vcs_status(folder);
  if (!status) {
    std::fprintf(stderr, "vcs_status failed: %s\n", status.error().c_str());
    std::exit(1);
  }
  vorne::Json reply = *status;
  return reply.dump().size();
}

// `git status --porcelain`; with `single_thread`, git's parallel stat pass
// (core.preloadIndex) is off.
void git_status(const std::string &folder, bool single_thread) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string dash_c = "-C";
  std::string where = folder, verb = "status", format = "--porcelain";
  std::string program = "git", dash_lower_c = "-c",
              no_preload = "core.preloadIndex=false";
  std::vector<char *> arguments = {program.data(), dash_c.data(), where.data()};
  if (single_thread)
    arguments.insert(arguments.end(), {dash_lower_c.data(), no_preload.data()});
  arguments.insert(arguments.end(), {verb.data(), format.data(), nullptr});
  pid_t child = 0;
  if (posix_spawnp(&child, "git", &actions, nullptr, arguments.data(),
                   environ) != 0) {
    std::fprintf(stderr, "could not start git\n");
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "git status failed\n");
    std::exit(1);
  }
}

// Six processes that each keep a core busy while the loaded rounds run; each
// ends by itself once this program is gone.
std::vector<pid_t> start_busy_load(int count = 6) {
  std::vector<pid_t> children;
  const pid_t parent = getpid();
  for (int i = 0; i < count; ++i) {
    pid_t child = fork();
    if (child == 0) {
      volatile unsigned long spin = 0;
      while (getppid() == parent)
        for (int n = 0; n < 10000000; ++n)
          spin = spin + n;
      _exit(0);
    }
    if (child > 0)
      children.push_back(child);
  }
  return children;
}

void stop_busy_load(const std::vector<pid_t> &children) {
  for (pid_t child : children) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(
        stderr, "usage: vcs_status_bench <repository folder> [timed rounds]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 31;
  const int warm_up = 3;

  auto status = vorne::vcs::vcs_status(folder);
  if (!status) {
    std::fprintf(stderr, "vcs_status failed: %s\n", status.error().c_str());
    return 1;
  }
  std::printf("files reported: %zu, state: %s\n", status->files.size(),
              status->state.c_str());

  for (const bool loaded : {false, true}) {
    const auto busy = loaded ? start_busy_load() : std::vector<pid_t>{};
    // Closing the kept handles is left out of the time: a universe just opened
    // has none to close.
    auto medians =
        interleaved_medians(warm_up, runs,
                            {{[] { vorne::vcs::forget_status_handles(); },
                              [&] { vorne_status(folder); }},
                             {{}, [&] { git_status(folder, false); }},
                             {{}, [&] { vorne_status(folder); }},
                             {{}, [&] { git_status(folder, true); }}});
    stop_busy_load(busy);
    double first = medians[0], git = medians[1], ours = medians[2],
           git_single = medians[3];
    std::printf("%s, %d rounds:\n",
                loaded ? "with six busy processes" : "without added load",
                runs);
    std::printf("  vcs_status, first call (in-process):  median %6.2f ms\n",
                first);
    std::printf("  vcs_status, repeated (in-process):    median %6.2f ms\n",
                ours);
    std::printf("  git status --porcelain:               median %6.2f ms\n",
                git);
    std::printf("    the same, core.preloadIndex=false:  median %6.2f ms\n",
                git_single);
    std::printf("  ratio first call / git:               %.2f\n", first / git);
    std::printf("  ratio repeated / git:                 %.2f\n", ours / git);
    std::printf("  ratio repeated / single-thread git:   %.2f\n",
                ours / git_single);
  }
  return 0;
}
