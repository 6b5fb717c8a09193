#pragma once
// The HTTPS client of the Linux build: libcurl with the system's certificate store.
#include <filesystem>
#include <optional>
#include <stop_token>

#include "platform/http.hpp"

namespace vorne::platform {

class CurlHttpClient : public HttpClient {
 public:
  // `trusted_authorities`: a PEM bundle trusted in place of the system's bundle, for a caller that
  // runs its own certificate authority (a test's loopback server). Absent: the system store.
  // `stop`: once requested, transfers in flight end with an error instead of running on.
  explicit CurlHttpClient(std::optional<std::filesystem::path> trusted_authorities = std::nullopt,
                          std::stop_token stop = {})
      : trusted_authorities_(std::move(trusted_authorities)), stop_(std::move(stop)) {}

  // Each request gets its own transfer handle, so one client serves several threads at once.
  Result<HttpResponse> send(const HttpRequest& request, const HttpProgress& progress = {}) override;

 private:
  std::optional<std::filesystem::path> trusted_authorities_;
  std::stop_token stop_;
};

}  // namespace vorne::platform
