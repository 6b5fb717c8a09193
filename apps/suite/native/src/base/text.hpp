#pragma once
// Small text operations every layer uses.
#include <string>
#include <string_view>

namespace vorne::base {

// Every occurrence of `from` replaced by `to`, left to right; a replacement is never rescanned.
void replace_all(std::string& text, std::string_view from, std::string_view to);

// ASCII letters lower-cased; every other byte kept.
inline char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string ascii_lower(std::string_view text);

// Equal when ASCII letters are compared without case; every other byte must match exactly.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

// Whether `text` holds no NUL byte (a C path would be cut there).
inline bool free_of_nul(std::string_view text) { return text.find('\0') == std::string_view::npos; }

// Text that may stand in an HTTP header: no control character but the tab, so a value can never
// end its header line and start another.
bool is_header_text(std::string_view text);

}  // namespace vorne::base
