#pragma once
// Text as the page receives it: file names and contents are bytes, JSON wants UTF-8.
#include <filesystem>
#include <string>
#include <string_view>

namespace vorne::text {

// Invalid UTF-8 replaced with U+FFFD.
std::string display_text(std::string_view bytes);
inline std::string display_text(const std::string& bytes) { return display_text(std::string_view(bytes)); }
inline std::string display_text(const std::filesystem::path& path) { return display_text(path.native()); }

// Strict UTF-8 check; NUL characters are valid text.
bool is_valid_utf8(std::string_view bytes);

// How many UTF-16 code units valid UTF-8 `bytes` make: the length the page's string will have.
size_t utf16_length(std::string_view bytes);
// Valid UTF-8 `bytes` appended to `out` as UTF-16, little-endian.
void append_utf16le(std::string& out, std::string_view bytes);

// Unicode white space trimmed from both ends.
std::string_view trim(std::string_view text);

}  // namespace vorne::text
