#pragma once
// The page's files, carried inside the program Brotli-compressed and sorted by URL path.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace vorne::bridge {

struct PageFile {
  std::string_view path;  // "/index.html", "/assets/app-1a2b.js"
  const unsigned char* compressed;
  std::size_t compressed_size;
  std::size_t size;
};

struct ServedFile {
  std::string path;
  std::string content_type;
  std::string bytes;
};

// Exact path, then "<path>.html", then "<path>/index.html", then "/index.html".
const PageFile* find_page_file(std::span<const PageFile> table, std::string_view path);

Result<ServedFile> serve_page_file(std::span<const PageFile> table, std::string_view path);

std::string content_type_for(std::string_view path);

// The table the build generates from the page's output folder.
std::span<const PageFile> embedded_page_files();

}  // namespace vorne::bridge
