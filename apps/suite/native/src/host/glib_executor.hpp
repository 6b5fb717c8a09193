#pragma once
// Worker pool and main-loop hand-off over GLib: asynchronous commands run on the pool, their
// replies come back to the main loop.
#include <glib.h>

#include <atomic>

#include "bridge/dispatcher.hpp"
#include "platform/main_loop.hpp"

namespace vorne::host {

class GlibExecutor : public bridge::Executor {
 public:
  explicit GlibExecutor(platform::MainLoop& loop = platform::main_loop());
  ~GlibExecutor() override;
  GlibExecutor(const GlibExecutor&) = delete;
  GlibExecutor& operator=(const GlibExecutor&) = delete;

  void run_on_worker(std::function<void()> job) override;
  void run_in_order(std::function<void()> job) override;
  void run_on_main(std::function<void()> job) override;

  // Called on the main thread once the loop has ended, before anything a job may use is destroyed:
  // no new job is taken, queued ones are dropped, workers waiting on the loop are released, and
  // the call returns when the running jobs have finished. Their replies are dropped.
  void shutdown();

 private:
  static void run_pool_job(gpointer data, gpointer self);

  platform::MainLoop& loop_;
  GThreadPool* pool_ = nullptr;
  GThreadPool* in_order_ = nullptr;  // one thread: its queue is taken in push order
  std::atomic<bool> stopping_ = false;
};

}  // namespace vorne::host
