#include "host/glib_executor.hpp"

#include <cstdio>
#include <exception>
#include <memory>

namespace vorne::host {

GlibExecutor::GlibExecutor(platform::MainLoop& loop) : loop_(loop) {
  // Dialog commands hold a worker until the user answers, so the pool is generous.
  pool_ = g_thread_pool_new(run_pool_job, this, 16, FALSE, nullptr);
  in_order_ = g_thread_pool_new(run_pool_job, this, 1, FALSE, nullptr);
}

GlibExecutor::~GlibExecutor() { shutdown(); }

// A pool thread's entry point: nothing thrown may leave it.
void GlibExecutor::run_pool_job(gpointer data, gpointer self) {
  std::unique_ptr<std::function<void()>> job(static_cast<std::function<void()>*>(data));
  if (static_cast<GlibExecutor*>(self)->stopping_) return;
  try {
    (*job)();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "a worker job failed: %s\n", error.what());
  } catch (...) {
    std::fputs("a worker job failed\n", stderr);
  }
}

namespace {

void push(GThreadPool* pool, std::function<void()> job) {
  GError* error = nullptr;
  // When no new thread can be started the job stays queued for a running one.
  if (!g_thread_pool_push(pool, new std::function<void()>(std::move(job)), &error)) {
    std::fprintf(stderr, "a worker thread could not start: %s\n", error ? error->message : "unknown error");
    g_clear_error(&error);
  }
}

}  // namespace

void GlibExecutor::run_on_worker(std::function<void()> job) {
  if (stopping_ || !pool_) return;
  push(pool_, std::move(job));
}

void GlibExecutor::run_in_order(std::function<void()> job) {
  if (stopping_ || !in_order_) return;
  push(in_order_, std::move(job));
}

void GlibExecutor::run_on_main(std::function<void()> job) { (void)loop_.post(std::move(job)); }

void GlibExecutor::shutdown() {
  if (!pool_) return;
  stopping_ = true;
  loop_.close();
  // Waits for the running jobs; the queued ones are taken off the queue and dropped unrun.
  g_thread_pool_free(pool_, FALSE, TRUE);
  g_thread_pool_free(in_order_, FALSE, TRUE);
  pool_ = nullptr;
  in_order_ = nullptr;
}

}  // namespace vorne::host
