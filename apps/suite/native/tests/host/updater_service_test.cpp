// The updater runs on the host's worker pool and answers through its main loop; quitting cuts a
// transfer in flight off, so the pool's shutdown does not wait for a server that never answers.
#include "host/updater_service.hpp"

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "config/app_config.hpp"
#include "host/glib_executor.hpp"
#include "silent_server.hpp"
#include "test_main_loop.hpp"

namespace vorne {
namespace {

struct Event {
  std::string name;
  Json payload;
  std::thread::id thread;
};

// The automation run's release server: one that accepts connections and never answers.
struct SilentReleaseServer {
  testing::SilentServer server;
  SilentReleaseServer() {
    ::setenv("VORNE_UPDATE_ENDPOINT", ("https://127.0.0.1:" + std::to_string(server.port) + "/x").c_str(), 1);
    ::setenv("VORNE_UPDATE_PUBKEY", "a2V5", 1);
  }
  ~SilentReleaseServer() {
    ::unsetenv("VORNE_UPDATE_ENDPOINT");
    ::unsetenv("VORNE_UPDATE_PUBKEY");
  }
  // Waits until a client's connection is queued on the server: the check is then waiting on it.
  bool connected() {
    return server.wait_for_client();
  }
};

const Json kNoArguments = Json::object();

TEST(UpdaterService, StoppingCutsACheckOffAndItsOutcomeArrivesOnTheMainLoop) {
  SilentReleaseServer server;
  testing::TestMainLoop main;
  host::GlibExecutor executor(main.loop);
  std::vector<Event> events;
  host::UpdaterService updater(
      *config::build_app_config(), executor,
      [&](const std::string& name, const Json& payload) {
        events.push_back({name, payload, std::this_thread::get_id()});
      },
      true, "/nowhere/orvanel-vorne");

  auto started = updater.call("check", bridge::Args("plugin:updater|check", kNoArguments));
  ASSERT_TRUE(started) << started.error();
  ASSERT_TRUE(server.connected());
  updater.stop();
  ASSERT_TRUE(main.run_until([&] { return !events.empty(); }));

  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "updater-check");
  EXPECT_EQ(events[0].thread, std::this_thread::get_id());
  EXPECT_EQ(events[0].payload.at("id"), started->at("id"));
  EXPECT_NE(events[0].payload.at("failure").get<std::string>().find("the transfer was stopped"), std::string::npos)
      << events[0].payload.dump();
}

// The pool as the host has it, counting what its jobs hand back to the main loop.
struct CountingExecutor : bridge::Executor {
  host::GlibExecutor& pool;
  std::atomic<int> handed_back = 0;
  explicit CountingExecutor(host::GlibExecutor& pool) : pool(pool) {}
  void run_on_worker(std::function<void()> job) override { pool.run_on_worker(std::move(job)); }
  void run_on_main(std::function<void()> job) override {
    pool.run_on_main(std::move(job));
    ++handed_back;
  }
};

TEST(UpdaterService, AnOutcomeArrivingAfterTheServiceIsGoneIsDropped) {
  SilentReleaseServer server;
  testing::TestMainLoop main;
  host::GlibExecutor pool(main.loop);
  CountingExecutor executor(pool);
  int events = 0;
  {
    host::UpdaterService updater(
        *config::build_app_config(), executor, [&](const std::string&, const Json&) { ++events; }, true,
        "/nowhere/orvanel-vorne");
    ASSERT_TRUE(updater.call("check", bridge::Args("plugin:updater|check", kNoArguments)));
    ASSERT_TRUE(server.connected());
  }
  // The service's end stopped the transfer; the check's outcome still comes back to the loop.
  ASSERT_TRUE(main.run_until([&] { return executor.handed_back > 0; }));
  main.drain();
  EXPECT_EQ(events, 0) << "an outcome reached a page that is gone";
}

}  // namespace
}  // namespace vorne
