/*
 * Sorts files into kinds by the text after the last dot of their name, compared with short fixed
 * lists; the content plays no part.
 */
#include "commands/file_kinds.hpp"

#include "base/text.hpp"

#include <algorithm>
#include <array>

namespace vorne::commands {

namespace {

template <size_t N>
bool one_of(std::string_view extension, const std::array<std::string_view, N>& names) {
  return std::ranges::any_of(names, [&](std::string_view name) { return base::equals_ignoring_ascii_case(extension, name); });
}

}  // namespace

std::optional<std::string_view> extension_of(std::string_view file_name) {
  size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  // "map.tar.gz" gives "gz". A name that ends in a dot, such as "notes.", gives an empty extension
  // rather than none, and that matches no list below.
  return file_name.substr(dot + 1);
}

bool is_image_extension(std::string_view extension) {
  static constexpr std::array<std::string_view, 8> kImages = {"avif", "webp", "jpeg", "bmp",
                                                              "gif",  "jpg",  "png",  "svg"};
  return one_of(extension, kImages);
}

bool is_image_file(const std::filesystem::path& path) {
  auto extension = extension_of(path.filename().native());
  return extension && is_image_extension(*extension);
}

bool is_snapshot_text_extension(std::string_view extension) {
  static constexpr std::array<std::string_view, 3> kText = {"md", "json", "yaml"};
  return one_of(extension, kText);
}

}  // namespace vorne::commands
