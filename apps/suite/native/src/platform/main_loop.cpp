/*
 * Carries jobs from worker threads onto a GLib context as one-shot idle sources. Closing is tested
 * twice, in post() and again when the source fires, so a job still queued at close() is freed
 * without running. Each waiting worker sleeps on its own Pending, which close() finds through the
 * waiting_ set guarded by mutex_.
 */
#include "platform/main_loop.hpp"

#include <cstdio>
#include <exception>

namespace vorne::platform {

namespace {

struct Posted {
  MainLoop* loop;
  std::function<void()> job;
};

// An idle callback is a C entry point: nothing thrown may leave it.
gboolean run_posted(gpointer data) {
  auto* posted = static_cast<Posted*>(data);
  if (posted->loop->closed()) return G_SOURCE_REMOVE;
  try {
    posted->job();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "a main-loop job failed: %s\n", error.what());
  } catch (...) {
    std::fputs("a main-loop job failed\n", stderr);
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

MainLoop::MainLoop(GMainContext* context) : context_(context ? context : g_main_context_default()) {}

bool MainLoop::is_current() const { return g_main_context_is_owner(context_); }

bool MainLoop::post(std::function<void()> job) {
  if (closed()) return false;
  GSource* source = g_idle_source_new();
  // Idle sources default to a lower priority, where a busy window could starve the jobs that
  // workers wait for.
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  // The source frees the job, whether it ran or the context went away first.
  g_source_set_callback(source, run_posted, new Posted{this, std::move(job)},
                        [](gpointer data) { delete static_cast<Posted*>(data); });
  g_source_attach(source, context_);
  g_source_unref(source);
  return true;
}

bool MainLoop::run_and_wait(const std::function<void()>& job) {
  // A `job` that throws on a worker's behalf never reaches answer(), so the worker gets false.
  return ask<bool>([&job](std::function<void(bool)> answer) {
           job();
           answer(true);
         })
      .value_or(false);
}

void MainLoop::wait(const std::shared_ptr<Pending>& pending) {
  {
    std::unique_lock lock(pending->mutex);
    // The predicate covers an answer that arrived before this wait began.
    pending->changed.wait(lock, [&] { return pending->settled; });
  }
  std::lock_guard lock(mutex_);
  waiting_.erase(pending);
}

void MainLoop::close() {
  std::set<std::shared_ptr<Pending>> released;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    // Copied so that mutex_ is released before any Pending is locked; the two locks are never
    // nested.
    released = waiting_;
  }
  for (const auto& pending : released) {
    std::lock_guard lock(pending->mutex);
    pending->settled = true;
    pending->changed.notify_all();
  }
}

bool MainLoop::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

MainLoop& main_loop() {
  static MainLoop loop;
  return loop;
}

}  // namespace vorne::platform
