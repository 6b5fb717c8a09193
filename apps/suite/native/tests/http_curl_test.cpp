// The HTTP client gives up a transfer once it is asked to stop, instead of waiting on the server.
#include "platform/http_curl.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace vorne {
namespace {

// A loopback server that accepts connections and never answers.
struct SilentServer {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  int port = 0;
  SilentServer() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(fd, 4), 0);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
  }
  ~SilentServer() { ::close(fd); }
};

TEST(CurlHttpClient, ATransferStopsWhenAskedInsteadOfWaitingForTheServer) {
  SilentServer server;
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
