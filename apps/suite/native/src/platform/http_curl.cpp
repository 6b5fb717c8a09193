/*
 * Sends one HTTP request per call through a fresh libcurl easy handle and blocks until it ends.
 * send checks and builds the headers, sets the options and performs the transfer; meanwhile
 * libcurl calls back with body bytes, header lines and progress, and these callbacks share one
 * Transfer on send's stack. A callback ends the transfer through its return value, leaving the
 * reason in `failure` or in the stop token, and send turns that into the error text. An HTTP error
 * status is still a successful result.
 */
#include "platform/http_curl.hpp"

#include <curl/curl.h>
#include <fmt/format.h>

#include <memory>
#include <mutex>

#include "base/text.hpp"

namespace vorne::platform {

namespace {

struct EasyFree {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyFree>;
using HeaderList = std::unique_ptr<curl_slist, ListFree>;

// The first caller initialises libcurl for the whole process and concurrent callers wait for it.
// The outcome is kept, so after a failed start later sends fail with the same message and do not
// try again.
Result<void> start_curl() {
  static std::once_flag once;
  static CURLcode started = CURLE_OK;
  std::call_once(once, [] { started = curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (started != CURLE_OK) return fail(curl_easy_strerror(started));
  return {};
}

// A name or value with a line break would let one header smuggle in another.
struct Transfer {
  HttpResponse response;
  // Borrowed from the caller of send; valid because the callbacks run only while send is blocked
  // in the transfer.
  const HttpProgress* progress = nullptr;
  std::stop_token stop;
  std::string failure;  // what a callback caught; it then ends the transfer
};

// libcurl's callbacks are C entry points: a throw (no memory for the body, a failing progress
// listener) ends the transfer with an error instead of leaving through libcurl.
template <class Body>
auto guarded(Transfer& transfer, auto on_failure, Body body) noexcept -> decltype(body()) {
  try {
    return body();
  } catch (const std::exception& error) {
    transfer.failure = error.what();
  } catch (...) {
    transfer.failure = "unknown error";
  }
  // `on_failure` has to be the value by which libcurl recognises an abort: 0 bytes taken for the
  // body and header callbacks, non-zero for progress.
  return on_failure;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  return guarded(transfer, size_t{0}, [&] {
    // The body arrives in pieces of arbitrary size, so each is appended. Returning a count other
    // than the one offered would end the transfer as a write error.
    transfer.response.body.append(data, size * count);
    return size * count;
  });
}

size_t read_header(char* data, size_t size, size_t count, void* user) {
  auto& headers = static_cast<Transfer*>(user)->response.headers;
  std::string_view line(data, size * count);
  // libcurl delivers one whole header line per call, status lines included. Clearing here leaves
  // only the headers of the final response.
  if (line.starts_with("HTTP/")) {
    headers.clear();  // a new response after a redirect or an interim answer
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    auto value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) value.remove_suffix(1);
    headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  }
  return size * count;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
  return guarded(*static_cast<Transfer*>(user), size_t{0}, [&] { return read_header(data, size, count, user); });
}

int on_progress(void* user, curl_off_t download_total, curl_off_t download_now, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(user);
  // libcurl also calls this about once a second while nothing arrives, so a stop request is
  // noticed on an idle connection too. A non-zero return aborts the transfer.
  if (transfer->stop.stop_requested()) return 1;
  return guarded(*transfer, 1, [&] {
    if (transfer->progress && *transfer->progress && download_now > 0) {
      std::optional<std::uint64_t> total;
      // libcurl reports 0 while the length is unknown; the listener then gets no total instead of
      // a total of zero.
      if (download_total > 0) total = static_cast<std::uint64_t>(download_total);
      (*transfer->progress)(static_cast<std::uint64_t>(download_now), total);
    }
    return 0;
  });
}

}  // namespace

Result<HttpResponse> CurlHttpClient::send(const HttpRequest& request, const HttpProgress& progress) {
  if (auto started = start_curl(); !started) return fail(started.error());
  Easy easy(curl_easy_init());
  if (!easy) return fail("could not create an HTTP transfer");

  HeaderList headers;
  for (const auto& [name, value] : request.headers) {
    // A colon in the name would move the point where the receiver splits name from value, so it is
    // refused along with empty names.
    if (name.empty() || !base::is_header_text(name) || name.find(':') != std::string::npos) {
      return fail("invalid HTTP header name");
    }
    if (!base::is_header_text(value)) return fail(fmt::format("invalid HTTP header value for header `{}`", name));
    // libcurl reads "X-Tag:" as an order to drop that header; "X-Tag;" is its form for sending one
    // without a value. With the value "1" the line is "X-Tag: 1".
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    // Copies the line. On failure it returns null and leaves the old list alone, which `headers`
    // still owns and frees.
    curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
    if (!grown) return fail("out of memory while building the HTTP request");
    (void)headers.release();
    // After the first header `grown` is the same head pointer that `headers` held. Without the
    // release before it, reset would free the list it has just been given.
    headers.reset(grown);
  }

  Transfer transfer;
  transfer.progress = &progress;
  transfer.stop = stop_;
  char error_text[CURL_ERROR_SIZE] = {};
  CURL* handle = easy.get();
  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  // The first URL may be plain http, but a redirect is followed only to https; one to http fails
  // the request.
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
  // Keeps libcurl from using signals for timeouts, which would not suit a process with several
  // threads.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 30L);
  // A stalled server ends the transfer instead of holding a worker forever.
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // Together with the limit above: less than 1 byte per second for 60 seconds ends the transfer.
  // There is no cap on the total time, so a long download that keeps moving may finish.
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_text);
  if (trusted_authorities_) {
    curl_easy_setopt(handle, CURLOPT_CAINFO, trusted_authorities_->c_str());
    // Clears the default certificate directory, so that the given file is not merely added to it.
    curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
  }
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
  // The progress callback is also the way to stop a transfer, so it is enabled when there is
  // either a listener or a usable stop token.
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, progress || stop_.stop_possible() ? 0L : 1L);
  if (request.method == "GET") {
    // A GET leaves request.body unsent.
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  } else {
    if (request.method == "POST") {
      curl_easy_setopt(handle, CURLOPT_POST, 1L);
    } else {
      // Replaces only the method word. The body options below make libcurl send the request as a
      // POST, so "PUT" goes out as PUT with the body attached.
      curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    // With an explicit size the body may contain zero bytes; otherwise libcurl would measure it
    // with strlen.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    // libcurl keeps this pointer without copying, so request.body must stay unchanged until the
    // transfer ends.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
  }

  CURLcode code = curl_easy_perform(handle);
  if (code != CURLE_OK) {
    // The most specific cause wins. An exception in a callback or a stop reaches libcurl only as
    // an abort, so both are checked before its own texts; the general text for the code is the
    // last resort.
    std::string detail = !transfer.failure.empty()        ? transfer.failure
                         : transfer.stop.stop_requested() ? "the transfer was stopped"
                         : error_text[0]                  ? error_text
                                                          : curl_easy_strerror(code);
    return fail(fmt::format("error sending request for url ({}): {}", request.url, detail));
  }
  // Reads the status of the last response, after redirects. A 404 arrives here as well, so callers
  // must check `status` themselves.
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &transfer.response.status);
  return std::move(transfer.response);
}

}  // namespace vorne::platform
