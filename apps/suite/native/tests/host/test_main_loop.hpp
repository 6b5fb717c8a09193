#pragma once
// A main loop of a test's own, run by the test's thread, for code that hands work back to the loop.
#include <glib.h>

#include <chrono>
#include <thread>

#include "platform/main_loop.hpp"

namespace vorne::testing {

struct TestMainLoop {
  GMainContext* context = g_main_context_new();
  platform::MainLoop loop{context};
  TestMainLoop() { g_main_context_acquire(context); }
  ~TestMainLoop() {
    g_main_context_release(context);
    g_main_context_unref(context);
  }
  TestMainLoop(const TestMainLoop&) = delete;
  TestMainLoop& operator=(const TestMainLoop&) = delete;

  // Runs the loop until `done` holds; false when it did not within the time (a hang guard, far
  // beyond any delay of a busy machine).
  template <class Done>
  bool run_until(Done done, std::chrono::milliseconds limit = std::chrono::minutes(2)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (!g_main_context_iteration(context, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  void drain() {
    while (g_main_context_iteration(context, FALSE)) {
    }
  }
};

}  // namespace vorne::testing
