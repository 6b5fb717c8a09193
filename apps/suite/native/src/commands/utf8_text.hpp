#pragma once
// UTF-8 checks for names and contents that git hands over as raw bytes.
#include <string>
#include <string_view>

namespace vorne::text {

bool is_valid_utf8(std::string_view bytes);

// Decodes `bytes`, putting U+FFFD in place of every invalid sequence.
std::string utf8_lossy(std::string_view bytes);

// Without leading and trailing whitespace (ASCII and the Unicode spaces a page may send).
std::string trim(std::string_view text);

}  // namespace vorne::text
