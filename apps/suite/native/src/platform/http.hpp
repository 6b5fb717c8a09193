#pragma once
// A small HTTPS client interface; the Linux implementation uses libcurl with the system CA store.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/result.hpp"

namespace vorne::platform {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

struct HttpResponse {
  long status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// Called as bytes arrive: (received so far, total length when the server announced one).
using HttpProgress = std::function<void(std::uint64_t, std::optional<std::uint64_t>)>;

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual Result<HttpResponse> send(const HttpRequest& request, const HttpProgress& progress = {}) = 0;
};

}  // namespace vorne::platform
