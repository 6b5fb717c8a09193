// The HTTP client gives up a transfer once it is asked to stop, instead of waiting on the server.
#include "platform/http_curl.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "silent_server.hpp"

namespace vorne {
namespace {

TEST(CurlHttpClient, ATransferStopsWhenAskedInsteadOfWaitingForTheServer) {
  testing::SilentServer server;
  std::stop_source stop;
  platform::CurlHttpClient http(std::nullopt, stop.get_token());
  std::thread quit([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stop.request_stop();
  });
  const auto began = std::chrono::steady_clock::now();
  auto response = http.send({.method = "GET", .url = "http://127.0.0.1:" + std::to_string(server.port) + "/slow"});
  const auto waited = std::chrono::steady_clock::now() - began;
  quit.join();
  ASSERT_FALSE(response);
  EXPECT_NE(response.error().find("the transfer was stopped"), std::string::npos) << response.error();
  EXPECT_LT(waited, std::chrono::seconds(5));  // the server would hold it for the 60 s stall limit
}

}  // namespace
}  // namespace vorne
