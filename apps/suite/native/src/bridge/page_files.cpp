/*
 * Maps a requested path to an entry in a table of Brotli-compressed files, unpacks it and returns
 * it with its content type. The lookup falls back to /index.html, so an unknown path gets that
 * page, and an error arises only when the table lacks it too or the data does not unpack.
 */
#include "bridge/page_files.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

namespace vorne::bridge {

namespace {

const PageFile* exact(std::span<const PageFile> table, std::string_view path) {
  // The search is binary, so the table must be sorted by path in byte order; it may stop at a
  // greater path, hence the equality check.
  auto it = std::lower_bound(table.begin(), table.end(), path,
                             [](const PageFile& file, std::string_view key) { return file.path < key; });
  return it != table.end() && it->path == path ? &*it : nullptr;
}

}  // namespace

const PageFile* find_page_file(std::span<const PageFile> table, std::string_view requested) {
  std::string path(requested.substr(0, requested.find_first_of("?#")));
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  // "/notes/" is tried as "/notes/", "/notes.html", "/notes/index.html" and then "/index.html".
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  for (const auto& candidate : {path, trimmed + ".html", trimmed + "/index.html", std::string("/index.html")}) {
    if (const PageFile* file = exact(table, candidate)) return file;
  }
  return nullptr;
}

Result<ServedFile> serve_page_file(std::span<const PageFile> table, std::string_view path) {
  const PageFile* file = find_page_file(table, path);
  if (!file) return fail("The page is missing from this build.");
  // The type follows the entry found, not the request: "/notes" answered by "/notes.html" is HTML.
  ServedFile served{std::string(file->path), content_type_for(file->path), std::string(file->size, '\0')};
  // Holds the buffer's capacity going in and the number of bytes written coming out.
  size_t decoded = served.bytes.size();
  auto status = BrotliDecoderDecompress(file->compressed_size, file->compressed, &decoded,
                                        reinterpret_cast<uint8_t*>(served.bytes.data()));
  // Decoding to fewer bytes than the table states also succeeds, so the size is compared as well.
  if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != file->size) {
    return fail("The embedded file " + served.path + " is damaged.");
  }
  return served;
}

std::string content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 20> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".avif", "image/avif"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain; charset=utf-8"},
  }};
  auto dot = path.rfind('.');
  if (dot != std::string_view::npos) {
    // The extension runs from the last dot, so "app.js.map" gives ".map"; a dot in a folder name,
    // as in "/v1.2/readme", gives ".2/readme", which matches nothing.
    std::string extension(path.substr(dot));
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const auto& [ext, type] : kTypes) {
      if (ext == extension) return std::string(type);
    }
  }
  return "application/octet-stream";
}

}  // namespace vorne::bridge
