/*
 * Runs the configuration build on a temporary thread with a larger stack and waits for it, so the
 * caller sees an ordinary blocking call that either returns a configuration or ends the process.
 */
#include "host/config_thread.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace vorne::host {

namespace {

struct ConfigJob {
  std::optional<Result<config::AppConfig>> result;
};

void* build_config(void* data) {
  auto* job = static_cast<ConfigJob*>(data);
  job->result = config::build_app_config();
  return nullptr;
}

}  // namespace

config::AppConfig build_config_on_large_stack() {
  constexpr size_t kStackSize = 8 * 1024 * 1024;
  ConfigJob job;
  pthread_attr_t attributes;
  pthread_t thread;
  bool created = pthread_attr_init(&attributes) == 0 && pthread_attr_setstacksize(&attributes, kStackSize) == 0 &&
                 pthread_create(&thread, &attributes, build_config, &job) == 0;
  pthread_attr_destroy(&attributes);
  if (!created) {
    std::fputs("unable to create thread with 8MiB stack\n", stderr);
    std::abort();
  }
  // The job lives in this function's frame and is written by the thread, so it may be read only
  // after the join.
  pthread_join(thread, nullptr);
  // The outer optional tells whether a result was stored, the inner one whether the build
  // succeeded.
  if (!job.result || !*job.result) {
    std::fprintf(stderr, "the generated context panicked during creation: %s\n",
                 job.result ? job.result->error().c_str() : "no configuration");
    std::exit(101);
  }
  return std::move(**job.result);
}

}  // namespace vorne::host
