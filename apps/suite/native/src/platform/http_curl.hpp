#pragma once
// The HTTPS client of the Linux build: libcurl with the system's certificate store.
#include <string>

#include "platform/http.hpp"

namespace vorne::platform {

class CurlHttpClient : public HttpClient {
 public:
  CurlHttpClient() = default;
  // Trusts only the certificate authorities in `ca_file` (the end-to-end tests' own); empty: the system's.
  explicit CurlHttpClient(std::string ca_file) : ca_file_(std::move(ca_file)) {}

  // Each request gets its own transfer handle, so one client serves several threads at once.
  Result<HttpResponse> send(const HttpRequest& request, const HttpProgress& progress = {}) override;

 private:
  std::string ca_file_;
};

}  // namespace vorne::platform
