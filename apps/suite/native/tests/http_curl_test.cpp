// The HTTP client gives up a transfer once it is asked to stop, instead of waiting on the server.
#include "platform/http_curl.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "silent_server.hpp"

namespace vorne {
namespace {

TEST(CurlHttpClient, ATransferStopsWhenAskedInsteadOfWaitingForTheServer) {
  testing::SilentServer server;
  std::stop_source stop;
  platform::CurlHttpClient http(std::nullopt, stop.get_token());
  bool connected = false;
  std::thread quit([&] {
    connected = server.wait_for_client();
    stop.request_stop();
  });
  auto response = http.send({.method = "GET", .url = "http://127.0.0.1:" + std::to_string(server.port) + "/slow"});
  quit.join();
  ASSERT_TRUE(connected);
  ASSERT_FALSE(response);
  // Waiting the server out would end on the stall limit, with another sentence.
  EXPECT_NE(response.error().find("the transfer was stopped"), std::string::npos) << response.error();
}

}  // namespace
}  // namespace vorne
