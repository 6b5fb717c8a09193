#include "host/page_schemes.hpp"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <fstream>
#include <memory>
#include <string>

#include "bridge/byte_range.hpp"
#include "bridge/page_files.hpp"

namespace vorne::host {

namespace {

void finish_with_bytes(WebKitURISchemeRequest* request, int status, const char* reason, std::string bytes,
                       const std::string& content_type, SoupMessageHeaders* headers = nullptr /* taken */) {
  auto* owned = new std::string(std::move(bytes));
  GBytes* body = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                            [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  webkit_uri_scheme_response_set_status(response, status, reason);
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  // The page reads Content-Type from the headers; the response's own field does not show there.
  // The response takes ownership of the headers.
  SoupMessageHeaders* all = headers ? headers : soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(all, "Content-Type", content_type.c_str());
  webkit_uri_scheme_response_set_http_headers(response, all);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(body);
}

void finish_with_error(WebKitURISchemeRequest* request, const char* text) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, text);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void serve_app_file(WebKitURISchemeRequest* request, gpointer) {
  auto file = bridge::serve_page_file(bridge::embedded_page_files(), webkit_uri_scheme_request_get_path(request));
  if (!file) {
    finish_with_error(request, file.error().c_str());
    return;
  }
  finish_with_bytes(request, 200, "OK", std::move(file->bytes), file->content_type);
}

std::string guess_content_type(const std::string& path) {
  gboolean uncertain = FALSE;
  std::unique_ptr<char, decltype(&g_free)> type(g_content_type_guess(path.c_str(), nullptr, 0, &uncertain), g_free);
  std::unique_ptr<char, decltype(&g_free)> mime(g_content_type_get_mime_type(type.get()), g_free);
  return mime ? mime.get() : "application/octet-stream";
}

void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
  auto& scope = *static_cast<config::AssetScope*>(data);
  std::unique_ptr<char, decltype(&g_free)> decoded(
      g_uri_unescape_string(webkit_uri_scheme_request_get_path(request), nullptr), g_free);
  if (!decoded || !scope.allows(decoded.get())) {
    finish_with_error(request, "The file is outside the allowed folders.");
    return;
  }
  const std::string path = decoded.get();
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    finish_with_error(request, "The file could not be read.");
    return;
  }
  const auto size = static_cast<std::uint64_t>(in.tellg());
  const char* range_header = nullptr;
  if (SoupMessageHeaders* request_headers = webkit_uri_scheme_request_get_http_headers(request)) {
    range_header = soup_message_headers_get_one(request_headers, "Range");
  }
  auto range = bridge::parse_byte_range(range_header ? range_header : "", size);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Accept-Ranges", "bytes");
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", kAppOrigin);
  const std::string type = guess_content_type(path);
  if (range.verdict == bridge::RangeVerdict::unsatisfiable) {
    soup_message_headers_append(headers, "Content-Range", ("bytes */" + std::to_string(size)).c_str());
    finish_with_bytes(request, 416, "Range Not Satisfiable", {}, type, headers);
  } else {
    bridge::ByteRange span = range.verdict == bridge::RangeVerdict::partial ? range.range
                                                                            : bridge::ByteRange{0, size ? size - 1 : 0};
    std::string bytes(size ? span.length() : 0, '\0');
    in.seekg(static_cast<std::streamoff>(span.first));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (range.verdict == bridge::RangeVerdict::partial) {
      soup_message_headers_append(headers, "Content-Range",
                                  ("bytes " + std::to_string(span.first) + "-" + std::to_string(span.last) + "/" +
                                   std::to_string(size))
                                      .c_str());
      finish_with_bytes(request, 206, "Partial Content", std::move(bytes), type, headers);
    } else {
      finish_with_bytes(request, 200, "OK", std::move(bytes), type, headers);
    }
  }
}

}  // namespace

void register_page_schemes(WebKitWebContext* context, config::AssetScope& scope) {
  webkit_web_context_register_uri_scheme(context, kAppScheme, serve_app_file, nullptr, nullptr);
  webkit_web_context_register_uri_scheme(context, kAssetScheme, serve_asset, &scope, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Secure: web crypto, crypto.randomUUID and the clipboard need a secure context.
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAssetScheme);
  // The page fetches media from the asset scheme, which is another origin.
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAssetScheme);
}

}  // namespace vorne::host
