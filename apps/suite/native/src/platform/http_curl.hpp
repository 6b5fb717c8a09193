#pragma once
// The HTTPS client of the Linux build: libcurl with the system's certificate store.
#include "platform/http.hpp"

namespace vorne::platform {

class CurlHttpClient : public HttpClient {
 public:
  // Each request gets its own transfer handle, so one client serves several threads at once.
  Result<HttpResponse> send(const HttpRequest& request, const HttpProgress& progress = {}) override;
};

}  // namespace vorne::platform
