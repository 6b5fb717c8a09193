#pragma once
// Which files the universe commands treat as images and which as readable text, by extension
// (ASCII case ignored).
#include <filesystem>
#include <optional>
#include <string_view>

namespace vorne::commands {

// The extension of a file name: the text after its last dot, none for a name without a dot or
// whose only dot leads it (".profile").
std::optional<std::string_view> extension_of(std::string_view file_name);

// avif, webp, jpeg, bmp, gif, jpg, png, svg.
bool is_image_extension(std::string_view extension);
bool is_image_file(const std::filesystem::path& path);

// md, json, yaml: the text files a universe snapshot reads (not yml).
bool is_snapshot_text_extension(std::string_view extension);

}  // namespace vorne::commands
