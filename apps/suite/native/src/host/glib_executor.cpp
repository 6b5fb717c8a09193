#include "host/glib_executor.hpp"

#include <future>
#include <memory>

namespace vorne::host {

namespace {

void run_pool_job(gpointer data, gpointer) {
  std::unique_ptr<std::function<void()>> job(static_cast<std::function<void()>*>(data));
  (*job)();
}

gboolean run_idle_job(gpointer data) {
  std::unique_ptr<std::function<void()>> job(static_cast<std::function<void()>*>(data));
  (*job)();
  return G_SOURCE_REMOVE;
}

}  // namespace

GlibExecutor::GlibExecutor() {
  // Dialog commands hold a worker until the user answers, so the pool is generous.
  pool_ = g_thread_pool_new(run_pool_job, nullptr, 16, FALSE, nullptr);
}

GlibExecutor::~GlibExecutor() {
  if (pool_) g_thread_pool_free(pool_, FALSE, FALSE);
}

void GlibExecutor::run_on_worker(std::function<void()> job) {
  g_thread_pool_push(pool_, new std::function<void()>(std::move(job)), nullptr);
}

void GlibExecutor::run_on_main(std::function<void()> job) {
  g_idle_add_full(G_PRIORITY_DEFAULT, run_idle_job, new std::function<void()>(std::move(job)), nullptr);
}

void run_on_main_and_wait(const std::function<void()>& job) {
  if (g_main_context_is_owner(g_main_context_default())) {
    job();
    return;
  }
  std::promise<void> done;
  auto finished = done.get_future();
  g_idle_add_full(G_PRIORITY_DEFAULT, run_idle_job, new std::function<void()>([&] {
                    job();
                    done.set_value();
                  }),
                  nullptr);
  finished.wait();
}

}  // namespace vorne::host
