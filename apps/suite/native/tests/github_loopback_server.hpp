#pragma once
// A small HTTP or HTTPS server on 127.0.0.1 for the tests of GitHub's endpoints and of git over
// HTTPS: one thread, one request per connection, answers from a handler, every request recorded.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "test_certificate_authority.hpp"

namespace vorne::testing {

struct SeenRequest {
  std::string method, target, body;        // the body with any chunked framing removed
  std::map<std::string, std::string> headers;  // names lower-cased
};

struct CannedAnswer {
  int status = 200;
  std::string reason = "OK";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers = {{"Content-Type", "application/json"}};
};

// One accepted connection, plain or TLS, with a read buffer for line and length framing.
class LoopbackConnection {
 public:
  LoopbackConnection(int fd, SSL* tls) : fd_(fd), tls_(tls) {}

  // Reads until `buffer_` holds `delimiter`; answers the text before it and drops both.
  std::optional<std::string> read_until(std::string_view delimiter) {
    size_t found;
    while ((found = buffer_.find(delimiter)) == std::string::npos) {
      if (!fill()) return std::nullopt;
    }
    std::string text = buffer_.substr(0, found);
    buffer_.erase(0, found + delimiter.size());
    return text;
  }

  std::optional<std::string> read_exactly(size_t count) {
    while (buffer_.size() < count) {
      if (!fill()) return std::nullopt;
    }
    std::string text = buffer_.substr(0, count);
    buffer_.erase(0, count);
    return text;
  }

  void write_all(const std::string& data) {
    for (size_t sent = 0; sent < data.size();) {
      int chunk = static_cast<int>(std::min<size_t>(data.size() - sent, 1 << 20));
      long put = tls_ ? SSL_write(tls_, data.data() + sent, chunk)
                      : ::send(fd_, data.data() + sent, static_cast<size_t>(chunk), MSG_NOSIGNAL);
      if (put <= 0) return;
      sent += static_cast<size_t>(put);
    }
  }

 private:
  bool fill() {
    char chunk[16384];
    long got = tls_ ? SSL_read(tls_, chunk, sizeof chunk) : ::recv(fd_, chunk, sizeof chunk, 0);
    if (got <= 0) return false;
    buffer_.append(chunk, static_cast<size_t>(got));
    return true;
  }

  int fd_;
  SSL* tls_;
  std::string buffer_;
};

class LoopbackServer {
 public:
  using Handler = std::function<CannedAnswer(const SeenRequest&)>;

  // With `authority`, the server speaks TLS with the certificate that authority made for 127.0.0.1.
  explicit LoopbackServer(Handler handler, const TestCertificateAuthority* authority = nullptr)
      : handler_(std::move(handler)) {
    if (authority) {
      tls_.reset(SSL_CTX_new(TLS_server_method()));
      if (SSL_CTX_use_certificate_chain_file(tls_.get(), authority->server_certificate().c_str()) != 1 ||
          SSL_CTX_use_PrivateKey_file(tls_.get(), authority->server_key().c_str(), SSL_FILETYPE_PEM) != 1) {
        tls_.reset();  // every handshake fails then; url() still says https, so nothing falls back to plain
      }
    }
    https_ = authority != nullptr;
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 16);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackServer() {
    stopping_ = true;
    thread_.join();
    ::close(listener_);
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::string url() const { return (https_ ? "https" : "http") + std::string("://127.0.0.1:") + std::to_string(port_); }
  std::vector<SeenRequest> requests() {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  // Connections whose TLS handshake failed (a client that did not trust the certificate), once
  // at least `expected` are counted or a second has passed: the client may learn of the failure
  // before this server has finished with it.
  int refused_handshakes(int expected) const {
    for (int waited = 0; refused_handshakes_ < expected && waited < 100; ++waited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return refused_handshakes_;
  }

 private:
  struct ContextFree {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
  };
  struct SessionFree {
    void operator()(SSL* session) const { SSL_free(session); }
  };

  void serve() {
    while (!stopping_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (::poll(&waiting, 1, 20) <= 0) continue;
      int connection = ::accept(listener_, nullptr, nullptr);
      if (connection < 0) continue;
      // A client that stops talking cannot hold the server (and the test's end) forever.
      timeval limit{5, 0};
      ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
      int immediately = 1;
      ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &immediately, sizeof immediately);
      if (https_) {
        std::unique_ptr<SSL, SessionFree> session(tls_ ? SSL_new(tls_.get()) : nullptr);
        if (session && SSL_set_fd(session.get(), connection) == 1 && SSL_accept(session.get()) == 1) {
          LoopbackConnection stream(connection, session.get());
          answer(stream);
          SSL_shutdown(session.get());
        } else {
          ++refused_handshakes_;
        }
        ERR_clear_error();
      } else {
        LoopbackConnection stream(connection, nullptr);
        answer(stream);
      }
      ::close(connection);
    }
  }

  static std::optional<std::string> read_chunked_body(LoopbackConnection& stream) {
    std::string body;
    for (;;) {
      auto size_line = stream.read_until("\r\n");
      if (!size_line) return std::nullopt;
      size_t size = std::strtoul(size_line->c_str(), nullptr, 16);
      if (size == 0) break;
      auto data = stream.read_exactly(size + 2);  // the chunk and its line end
      if (!data) return std::nullopt;
      body.append(*data, 0, size);
    }
    while (auto trailer = stream.read_until("\r\n")) {
      if (trailer->empty()) break;
    }
    return body;
  }

  void answer(LoopbackConnection& stream) {
    auto head = stream.read_until("\r\n\r\n");
    if (!head) return;
    SeenRequest request;
    size_t line_end = head->find("\r\n");
    std::string first = head->substr(0, line_end);
    request.method = first.substr(0, first.find(' '));
    request.target = first.substr(first.find(' ') + 1, first.rfind(' ') - first.find(' ') - 1);
    size_t at = line_end == std::string::npos ? head->size() : line_end + 2;
    while (at < head->size()) {
      size_t end = head->find("\r\n", at);
      if (end == std::string::npos) end = head->size();
      std::string line = head->substr(at, end - at);
      if (auto colon = line.find(':'); colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        size_t value = line.find_first_not_of(' ', colon + 1);
        request.headers[name] = value == std::string::npos ? "" : line.substr(value);
      }
      at = end + 2;
    }
    std::optional<std::string> body;
    if (request.headers["transfer-encoding"] == "chunked") {
      body = read_chunked_body(stream);
    } else {
      size_t length = request.headers.count("content-length") ? std::stoul(request.headers["content-length"]) : 0;
      body = stream.read_exactly(length);
    }
    if (!body) return;
    request.body = std::move(*body);
    CannedAnswer answer = handler_(request);
    {
      std::lock_guard lock(mutex_);
      seen_.push_back(request);
    }
    std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " " + answer.reason + "\r\n";
    for (const auto& [name, value] : answer.headers) reply += name + ": " + value + "\r\n";
    reply += "Content-Length: " + std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body;
    stream.write_all(reply);
  }

  Handler handler_;
  std::unique_ptr<SSL_CTX, ContextFree> tls_;
  bool https_ = false;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> refused_handshakes_{0};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<SeenRequest> seen_;
};

// Points the GitHub module at `url` for the life of the object.
class GitHubEndpointsAt {
 public:
  explicit GitHubEndpointsAt(const std::string& url) {
    ::setenv("VORNE_GITHUB_WEB_URL", url.c_str(), 1);
    ::setenv("VORNE_GITHUB_API_URL", (url + "/api").c_str(), 1);
  }
  ~GitHubEndpointsAt() {
    ::unsetenv("VORNE_GITHUB_WEB_URL");
    ::unsetenv("VORNE_GITHUB_API_URL");
  }
};

}  // namespace vorne::testing
