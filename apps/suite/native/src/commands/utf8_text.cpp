/*
 * Decodes UTF-8 by hand to check it, repair it and trim white space from it. One helper measures
 * the sequence at an index, and both the check and the repair walk the bytes by the lengths it
 * returns. Trimming uses a separate matcher that compares raw bytes, so it also works on text that
 * is not valid UTF-8.
 */
#include "commands/utf8_text.hpp"

#include <cstdint>

namespace vorne::text {

namespace {

// Length of the valid UTF-8 sequence starting at `i`, or 0 when it is invalid.
size_t valid_sequence_length(std::string_view s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<std::uint8_t>(s[k]); };
  std::uint8_t lead = byte(i);
  if (lead < 0x80) return 1;
  size_t length = 0;
  std::uint32_t min = 0, value = 0;
  // C0 and C1 are left out because they could only start overlong forms; `min` catches the rest.
  // E0 80 80 decodes to 0, below 0x800, and is refused.
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, min = 0x80, value = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, min = 0x800, value = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, min = 0x10000, value = lead & 0x07;
  else return 0;
  if (i + length > s.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  // Surrogates are refused too: ED A0 80 has the right shape but decodes to 0xD800.
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  return length;
}

// Needs `i` inside `s`, and sets `width` only when it returns true.
bool is_space(std::string_view s, size_t i, size_t& width) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c == ' ' || (c >= '\t' && c <= '\r')) return width = 1, true;
  // U+00A0, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000, U+0085, U+1680
  static constexpr std::string_view kWide[] = {"\xC2\xA0", "\xC2\x85", "\xE1\x9A\x80", "\xE2\x80\xA8",
                                               "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
  for (auto wide : kWide) {
    if (s.substr(i, wide.size()) == wide) return width = wide.size(), true;
  }
  if (s.size() >= i + 3 && c == 0xE2 && static_cast<unsigned char>(s[i + 1]) == 0x80) {
    unsigned char third = static_cast<unsigned char>(s[i + 2]);
    if (third >= 0x80 && third <= 0x8A) return width = 3, true;
  }
  return false;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    size_t length = valid_sequence_length(bytes, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    size_t length = valid_sequence_length(bytes, i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      // Only one byte is passed over, so the next is judged afresh: C3 41 gives U+FFFD and then
      // "A".
      ++i;
    } else {
      out.append(bytes.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::string trim(std::string_view text) {
  size_t begin = 0, width = 0;
  while (begin < text.size() && is_space(text, begin, width)) begin += width;
  size_t end = text.size();
  while (end > begin) {
    // Step back to the start of the last character, then test it.
    size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    // The width must reach exactly to `end`. In a space followed by a stray 0x80, the step back
    // lands on the space, but its width of 1 falls short, so the stray byte is kept.
    if (!is_space(text, start, width) || start + width != end) break;
    end = start;
  }
  return std::string(text.substr(begin, end - begin));
}

}  // namespace vorne::text
