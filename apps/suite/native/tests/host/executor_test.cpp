// The worker pool and the main-loop hand-off with real threads and a real GLib main loop.
#include "host/glib_executor.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "test_main_loop.hpp"

namespace vorne {
namespace {

using namespace std::chrono_literals;

using Loop = testing::TestMainLoop;

TEST(GlibExecutor, JobsRunOnAWorkerAndRepliesOnTheMainLoop) {
  Loop main;
  host::GlibExecutor executor(main.loop);
  const auto main_thread = std::this_thread::get_id();
  std::atomic<bool> worker_was_main = true;
  std::thread::id replied_on;
  executor.run_on_worker([&] {
    worker_was_main = std::this_thread::get_id() == main_thread;
    executor.run_on_main([&] { replied_on = std::this_thread::get_id(); });
  });
  ASSERT_TRUE(main.run_until([&] { return replied_on != std::thread::id(); }));
  EXPECT_FALSE(worker_was_main);
  EXPECT_EQ(replied_on, main_thread);
}

TEST(GlibExecutor, InOrderJobsRunOneAtATimeInTheOrderGiven) {
  Loop main;
  host::GlibExecutor executor(main.loop);
  constexpr int kJobs = 40;
  std::vector<int> ran;  // written by one job at a time, or the check below sees the overlap
  std::atomic<int> running = 0, overlapped = 0, done = 0;
  for (int i = 0; i < kJobs; ++i) {
    executor.run_in_order([&, i] {
      if (running.fetch_add(1) != 0) overlapped.fetch_add(1);
      // Later jobs finish sooner unless they wait for the earlier ones.
      std::this_thread::sleep_for(std::chrono::microseconds(50 * (kJobs - i)));
      ran.push_back(i);
      running.fetch_sub(1);
      done.fetch_add(1);
    });
  }
  ASSERT_TRUE(main.run_until([&] { return done == kJobs; }));
  EXPECT_EQ(overlapped, 0);
  std::vector<int> expected(kJobs);
  for (int i = 0; i < kJobs; ++i) expected[i] = i;
  EXPECT_EQ(ran, expected);
}

// Whether thread `tid` of this process is blocked (asleep in the kernel) rather than running.
bool blocked(pid_t tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto state = line.find(") ");  // the command name in parentheses may hold spaces
  return state != std::string::npos && state + 2 < line.size() && line[state + 2] != 'R';
}

TEST(GlibExecutor, ShutdownWaitsForTheJobInFlightAndDropsItsReply) {
  Loop main;
  const pid_t main_thread = ::gettid();
  std::atomic<bool> started = false, closing = false, finished = false, replied = false, late_job_ran = false;
  {
    host::GlibExecutor executor(main.loop);
    executor.run_on_worker([&] {
      started = true;
      // Still running when the window closes: ends only once the main thread is inside shutdown()
      // and blocked there. A shutdown that did not wait would have returned, and found it unfinished.
      while (!closing || !blocked(main_thread)) std::this_thread::yield();
      finished = true;
      executor.run_on_main([&] { replied = true; });
    });
    ASSERT_TRUE(main.run_until([&] { return started.load(); }));
    closing = true;
    executor.shutdown();
    EXPECT_TRUE(finished) << "shutdown returned while a job could still use the host's objects";
    executor.run_on_worker([&] { late_job_ran = true; });
  }
  main.drain();
  EXPECT_FALSE(replied) << "a reply after shutdown reaches a page that is gone";
  EXPECT_FALSE(late_job_ran);
}

TEST(GlibExecutor, AWorkerWaitingOnTheLoopIsRefusedWhenItCloses) {
  Loop main;
  std::atomic<bool> dialog_shown = false;
  std::optional<int> answer = 42;
  std::function<void(int)> keep_answer;  // the "dialog" stays open: nobody answers
  host::GlibExecutor executor(main.loop);
  executor.run_on_worker([&] {
    answer = main.loop.ask<int>([&](std::function<void(int)> give) {
      keep_answer = std::move(give);
      dialog_shown = true;
    });
  });
  ASSERT_TRUE(main.run_until([&] { return dialog_shown.load(); }));
  executor.shutdown();  // a worker left waiting would hold it for ever
  EXPECT_EQ(answer, std::nullopt);
  keep_answer(1);  // the user answers after all: ignored, nothing waits any more
}

TEST(MainLoop, AnAnswerFromALaterSignalReachesTheWaitingWorker) {
  Loop main;
  std::function<void(std::string)> pending;
  std::optional<std::string> answer;
  std::thread worker([&] {
    answer = main.loop.ask<std::string>([&](std::function<void(std::string)> give) { pending = std::move(give); });
  });
  ASSERT_TRUE(main.run_until([&] { return static_cast<bool>(pending); }));
  // A later turn of the loop (the dialog's response signal) answers.
  main.loop.post([&] { pending("chosen"); });
  main.drain();
  worker.join();
  EXPECT_EQ(answer, "chosen");
}

TEST(MainLoop, OnItsOwnThreadAJobRunsAtOnce) {
  Loop main;
  bool ran = false;
  EXPECT_TRUE(main.loop.run_and_wait([&] { ran = true; }));
  EXPECT_TRUE(ran);
  main.loop.close();
  EXPECT_FALSE(main.loop.post([] {}));
}

}  // namespace
}  // namespace vorne
