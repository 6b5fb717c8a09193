#pragma once
// Worker pool and main-loop hand-off over GLib: asynchronous commands run on the pool, their
// replies come back to the main loop.
#include <glib.h>

#include "bridge/dispatcher.hpp"

namespace vorne::host {

class GlibExecutor : public bridge::Executor {
 public:
  GlibExecutor();
  ~GlibExecutor() override;
  GlibExecutor(const GlibExecutor&) = delete;
  GlibExecutor& operator=(const GlibExecutor&) = delete;

  void run_on_worker(std::function<void()> job) override;
  void run_on_main(std::function<void()> job) override;

 private:
  GThreadPool* pool_ = nullptr;
};

// Runs `job` on the main loop and waits for it; runs it at once when already on the main thread.
void run_on_main_and_wait(const std::function<void()>& job);

}  // namespace vorne::host
