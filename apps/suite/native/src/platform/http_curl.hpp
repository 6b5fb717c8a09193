#pragma once
// The HTTPS client of the Linux build: libcurl with the system's certificate store.
#include <filesystem>
#include <optional>

#include "platform/http.hpp"

namespace vorne::platform {

class CurlHttpClient : public HttpClient {
 public:
  // `trusted_authorities`: a PEM bundle trusted in place of the system's bundle, for a caller that
  // runs its own certificate authority (a test's loopback server). Absent: the system store.
  explicit CurlHttpClient(std::optional<std::filesystem::path> trusted_authorities = std::nullopt)
      : trusted_authorities_(std::move(trusted_authorities)) {}

  // Each request gets its own transfer handle, so one client serves several threads at once.
  Result<HttpResponse> send(const HttpRequest& request, const HttpProgress& progress = {}) override;

 private:
  std::optional<std::filesystem::path> trusted_authorities_;
};

}  // namespace vorne::platform
