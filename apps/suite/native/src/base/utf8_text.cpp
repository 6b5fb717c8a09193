#include "base/utf8_text.hpp"

#include <glib.h>
#include <simdjson.h>

#include <memory>

namespace vorne::text {

namespace {

bool is_space_at(std::string_view text, size_t at, size_t* width) {
  const char* start = text.data() + at;
  gunichar c = g_utf8_get_char_validated(start, static_cast<gssize>(text.size() - at));
  if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) return false;
  *width = static_cast<size_t>(g_utf8_next_char(start) - start);
  return g_unichar_isspace(c);
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  // Every note of a universe passes here, on each snapshot and again when its reply is written:
  // the vectorised validator is several times faster than GLib's on text. NUL is valid text.
  return simdjson::validate_utf8(bytes.data(), bytes.size());
}

std::string display_text(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::unique_ptr<gchar, decltype(&g_free)> valid(
      g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size())), g_free);
  return valid.get();
}

std::string_view trim(std::string_view text) {
  size_t width = 0;
  size_t start = 0;
  while (start < text.size() && is_space_at(text, start, &width)) start += width;
  size_t end = text.size();
  while (end > start) {
    size_t last = end - 1;  // back to the first byte of the last character
    while (last > start && (static_cast<unsigned char>(text[last]) & 0xC0) == 0x80) --last;
    if (!is_space_at(text.substr(0, end), last, &width) || last + width != end) break;
    end = last;
  }
  return text.substr(start, end - start);
}

}  // namespace vorne::text
