// The updater's threads belong to the service: when it goes (the application quits), a check in
// flight is cut off and its thread has ended, before the process runs its static destructors.
#include "host/updater_service.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "config/app_config.hpp"
#include "silent_server.hpp"

namespace vorne {
namespace {

size_t thread_count() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// A joined thread has finished, but the kernel lists it under /proc/self/task until it has torn
// the thread down, a moment later on a loaded machine; a thread left running stays listed (the
// deadline only guards against waiting for ever).
size_t thread_count_once_settled(size_t expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  size_t count = thread_count();
  while (count != expected && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    count = thread_count();
  }
  return count;
}

TEST(UpdaterService, QuittingDuringACheckStopsItAndLeavesNoThreadBehind) {
  testing::SilentServer server;  // a release server that never answers
  ::setenv("VORNE_UPDATE_ENDPOINT", ("https://127.0.0.1:" + std::to_string(server.port) + "/x").c_str(), 1);
  ::setenv("VORNE_UPDATE_PUBKEY", "a2V5", 1);

  const config::AppConfig config = *config::build_app_config();
  const size_t before = thread_count();
  {
    host::UpdaterService updater(config, [](const std::string&, const Json&) {}, true, "/nowhere/orvanel-vorne");
    const Json no_arguments = Json::object();
    auto started = updater.call("check", bridge::Args("plugin:updater|check", no_arguments));
    ASSERT_TRUE(started) << started.error();
    ASSERT_TRUE(server.wait_for_client()) << "the check never reached the server";
    EXPECT_GT(thread_count(), before);
  }
  // The transfer's own stop is the HTTP client's test; here the service must have joined its thread.
  EXPECT_EQ(thread_count_once_settled(before), before) << "a check thread outlived the service";
  ::unsetenv("VORNE_UPDATE_ENDPOINT");
  ::unsetenv("VORNE_UPDATE_PUBKEY");
}

}  // namespace
}  // namespace vorne
