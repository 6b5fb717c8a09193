#pragma once
// A loopback server that accepts connections and never answers: a release server or remote that
// hangs, for tests that must not wait on it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vorne::testing {

struct SilentServer {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  int client = -1;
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
  ~SilentServer() {
    if (client >= 0) ::close(client);
    ::close(fd);
  }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  // Waits until a client has connected, and holds that connection open without a word: from then on
  // the client is waiting on the server. False only if nobody came within two minutes (a hang guard,
  // far beyond any delay of a busy machine).
  bool wait_for_client() {
    pollfd waiting{.fd = fd, .events = POLLIN, .revents = 0};
    if (::poll(&waiting, 1, 120'000) != 1) return false;
    client = ::accept(fd, nullptr, nullptr);
    return client >= 0;
  }
};

}  // namespace vorne::testing
