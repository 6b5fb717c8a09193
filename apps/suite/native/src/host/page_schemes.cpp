/*
 * Answers WebKit's requests for the application's scheme and the asset scheme. The first yields
 * kept replies and embedded files from memory; the second yields files from disk, whole or as a
 * byte range. Each handler casts its registered data pointer, runs its work under `serve_guarded`,
 * and ends the request through one of the `finish_with_` functions, with bytes, a stream or an
 * error. Headers passed to the first two become the response's property, while GLib objects made
 * here are released once the request holds what it needs.
 */
#include "host/page_schemes.hpp"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <memory>
#include <string>

#include "bridge/byte_range.hpp"
#include "bridge/page_files.hpp"
#include "host/asset_file.hpp"

namespace vorne::host {

namespace {

void finish_with_bytes(WebKitURISchemeRequest* request, int status, const char* reason, std::string bytes,
                       const std::string& content_type, SoupMessageHeaders* headers = nullptr /* taken */) {
  // The string moves to the heap and the GBytes points straight into its buffer, so the body is
  // not copied. The callback deletes the string when the last reference to the GBytes goes, which
  // may be long after this function returns.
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
  // Replaced rather than appended, so headers that already carry a Content-Type do not end up with
  // two.
  soup_message_headers_replace(all, "Content-Type", content_type.c_str());
  webkit_uri_scheme_response_set_http_headers(response, all);
  webkit_uri_scheme_request_finish_with_response(request, response);
  // These drop only this function's references: the request keeps the response, the response its
  // stream, and the stream the bytes, until WebKit has read them.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(body);
}

void finish_with_error(WebKitURISchemeRequest* request, const char* text) {
  // Every failure carries the same NOT_FOUND code; only the text tells them apart. The page sees a
  // failed load, not a response with a status such as 404.
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, text);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void serve_app_file(WebKitURISchemeRequest* request, LargeReplies& large_replies) {
  const char* raw_path = webkit_uri_scheme_request_get_path(request);
  // A string_view must not be built from a null pointer, so a missing path becomes an empty one,
  // which does not match the prefix below.
  const std::string_view path = raw_path ? raw_path : "";
  // Tested before the embedded files, so a file embedded under this prefix would not be reached.
  // What follows the prefix is the token of the kept reply.
  if (path.starts_with(kLargeReplyPath)) {
    // Moved into the response's bytes: the reply is not copied again on its way out.
    auto reply = large_replies.take(path.substr(kLargeReplyPath.size()));
    if (!reply) {
      finish_with_error(request, "The reply is no longer kept.");
      return;
    }
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // The reply is handed out once, so no copy of it should linger in WebKit's cache.
    soup_message_headers_append(headers, "Cache-Control", "no-store");
    finish_with_bytes(request, 200, "OK", std::move(*reply), "application/json", headers);
    return;
  }
  auto file = bridge::serve_page_file(bridge::embedded_page_files(), webkit_uri_scheme_request_get_path(request));
  if (!file) {
    finish_with_error(request, file.error().c_str());
    return;
  }
  finish_with_bytes(request, 200, "OK", std::move(file->bytes), file->content_type);
}

std::string guess_content_type(const std::string& path) {
  gboolean uncertain = FALSE;
  // Without data the guess rests on the file name alone: `photo.png` normally gives `image/png`,
  // whatever the file holds. Both GLib strings are owned here and freed on return; a type with no
  // MIME name falls back to plain bytes.
  std::unique_ptr<char, decltype(&g_free)> type(g_content_type_guess(path.c_str(), nullptr, 0, &uncertain), g_free);
  std::unique_ptr<char, decltype(&g_free)> mime(g_content_type_get_mime_type(type.get()), g_free);
  return mime ? mime.get() : "application/octet-stream";
}

void finish_with_stream(WebKitURISchemeRequest* request, int status, const char* reason, GInputStream* stream,
                        std::uint64_t length, const std::string& content_type, SoupMessageHeaders* headers /* taken */) {
  // `length` must be the number of bytes the stream will give, since it is announced as the
  // response's size. Unlike in `finish_with_bytes`, `headers` may not be null, and the caller
  // still has to release its reference to `stream`.
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
  webkit_uri_scheme_response_set_status(response, status, reason);
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  soup_message_headers_replace(headers, "Content-Type", content_type.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

void serve_asset_file(WebKitURISchemeRequest* request, config::AssetScope& scope) {
  // The path arrives percent-encoded, so `/a%20b` becomes `/a b` before the asset is opened. A
  // malformed escape such as `%zz` yields null, which is refused with the same text as a path
  // outside the scope.
  std::unique_ptr<char, decltype(&g_free)> decoded(
      g_uri_unescape_string(webkit_uri_scheme_request_get_path(request), nullptr), g_free);
  if (!decoded) {
    finish_with_error(request, kOutsideScopeText);
    return;
  }
  const std::string path = decoded.get();
  auto file = open_asset(scope, path);
  if (!file) {
    finish_with_error(request, file.error().c_str());
    return;
  }
  // The size comes from the file already opened, and the range, the headers and the body length
  // are all worked out from this one number.
  const std::uint64_t size = file->size();
  const char* range_header = nullptr;
  if (SoupMessageHeaders* request_headers = webkit_uri_scheme_request_get_http_headers(request)) {
    // The string belongs to the request's headers and is only borrowed. With no headers or no
    // Range it stays null and is parsed as an empty text.
    range_header = soup_message_headers_get_one(request_headers, "Range");
  }
  auto range = bridge::parse_byte_range(range_header ? range_header : "", size);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Accept-Ranges", "bytes");
  // The page's origin differs from the asset scheme's, so without this header its script could not
  // read what it fetches from here.
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", kAppOrigin);
  const std::string type = guess_content_type(path);
  if (range.verdict == bridge::RangeVerdict::unsatisfiable) {
    soup_message_headers_append(headers, "Content-Range", ("bytes */" + std::to_string(size)).c_str());
    finish_with_bytes(request, 416, "Range Not Satisfiable", {}, type, headers);
    return;
  }
  // The bytes are streamed from the descriptor that was judged, in pieces as WebKit reads them.
  const bool partial = range.verdict == bridge::RangeVerdict::partial;
  const std::uint64_t first = partial ? range.range.first : 0;
  // With a 1000-byte file and a range of 200 to 499, `first` is 200, `length` is 300, and the
  // header below reads `bytes 200-499/1000`. `last` is inclusive there, as HTTP requires.
  const std::uint64_t length = partial ? range.range.length() : size;
  if (partial) {
    soup_message_headers_append(
        headers, "Content-Range",
        ("bytes " + std::to_string(range.range.first) + "-" + std::to_string(range.range.last) + "/" + std::to_string(size))
            .c_str());
  }
  GInputStream* stream = file->take_stream(first, length);
  finish_with_stream(request, partial ? 206 : 200, partial ? "Partial Content" : "OK", stream, length, type, headers);
  // Released only after the request is finished, when the response holds its own reference to the
  // stream.
  g_object_unref(stream);
}

// Scheme handlers are C entry points: a throw becomes a failed request.
template <class Serve>
void serve_guarded(WebKitURISchemeRequest* request, Serve serve) {
  try {
    serve();
  } catch (const std::exception& error) {
    finish_with_error(request, error.what());
  } catch (...) {
    finish_with_error(request, "The request could not be answered.");
  }
}

void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
  serve_guarded(request, [&] { serve_asset_file(request, *static_cast<config::AssetScope*>(data)); });
}

void serve_app(WebKitURISchemeRequest* request, gpointer data) {
  serve_guarded(request, [&] { serve_app_file(request, *static_cast<LargeReplies*>(data)); });
}

}  // namespace

void register_page_schemes(WebKitWebContext* context, config::AssetScope& scope, LargeReplies& large_replies) {
  // The data pointers are cast back from `void*` unchecked, so `serve_app` must be paired with the
  // replies and `serve_asset` with the scope. No destroy callback is given: both objects stay the
  // caller's and must outlive the context's use of these handlers.
  webkit_web_context_register_uri_scheme(context, kAppScheme, serve_app, &large_replies, nullptr);
  webkit_web_context_register_uri_scheme(context, kAssetScheme, serve_asset, &scope, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Secure: web crypto, crypto.randomUUID and the clipboard need a secure context.
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  // The page itself is secure, so media from a scheme not marked secure could be held back as
  // mixed content.
  webkit_security_manager_register_uri_scheme_as_secure(security, kAssetScheme);
  // The page fetches media from the asset scheme, which is another origin.
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAssetScheme);
}

}  // namespace vorne::host
