#include "base/utf8_text.hpp"

#include <glib.h>
#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

size_t utf16_length(std::string_view bytes) {
  // Every character is one unit, except one above the Basic Multilingual Plane (a four-byte
  // sequence), which is two: count the bytes that do not begin a character and the four-byte
  // leads. Tens of megabytes of note text pass here on a snapshot, so sixteen bytes at a time.
  size_t continuations = 0;
  size_t four_byte_leads = 0;
  size_t at = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i top_two = _mm_set1_epi8(static_cast<char>(0xC0));
  const __m128i continuation = _mm_set1_epi8(static_cast<char>(0x80));
  const __m128i top_four = _mm_set1_epi8(static_cast<char>(0xF0));
  const auto sum_of_bytes = [&zero](__m128i counts) {
    const __m128i sums = _mm_sad_epu8(counts, zero);
    return static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
  };
  while (at + 16 <= bytes.size()) {
    // Byte-wide counters, summed before any can pass 255.
    __m128i counted_continuations = zero;
    __m128i counted_leads = zero;
    for (int step = 0; step < 255 && at + 16 <= bytes.size(); ++step, at += 16) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
      counted_continuations =
          _mm_sub_epi8(counted_continuations, _mm_cmpeq_epi8(_mm_and_si128(chunk, top_two), continuation));
      counted_leads = _mm_sub_epi8(counted_leads, _mm_cmpeq_epi8(_mm_and_si128(chunk, top_four), top_four));
    }
    continuations += sum_of_bytes(counted_continuations);
    four_byte_leads += sum_of_bytes(counted_leads);
  }
#endif
  for (; at < bytes.size(); ++at) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    continuations += (byte & 0xC0) == 0x80;
    four_byte_leads += byte >= 0xF0;
  }
  return bytes.size() - continuations + four_byte_leads;
}

void append_utf16le(std::string& out, std::string_view bytes) {
  const size_t start = out.size();
  const size_t total = start + 2 * utf16_length(bytes);
  // Grown by doubling: resizing past the room may reserve exactly the size asked for, and a text
  // appended after another would copy everything before it each time.
  if (out.capacity() < total) out.reserve(std::max(total, 2 * out.capacity()));
  // The operation's own size argument is not the size asked for in every library version.
  out.resize_and_overwrite(total, [&](char* data, size_t) {
    char* into = data + start;
    const auto put = [&into](std::uint32_t unit) {
      *into++ = static_cast<char>(unit & 0xFF);
      *into++ = static_cast<char>(unit >> 8);
    };
    for (size_t at = 0; at < bytes.size();) {
#if defined(__SSE2__)
      // Most note text is ASCII: the run of ASCII characters that begins here, up to sixteen at a
      // time, each byte widened to a little-endian unit. Whatever is stored past the run is written
      // over by what follows it.
      if (at + 16 <= bytes.size() && into + 32 <= data + total) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
        const int high = _mm_movemask_epi8(chunk);
        const int run = high == 0 ? 16 : std::countr_zero(static_cast<unsigned>(high));
        if (run > 0) {
          _mm_storeu_si128(reinterpret_cast<__m128i*>(into), _mm_unpacklo_epi8(chunk, _mm_setzero_si128()));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(into + 16), _mm_unpackhi_epi8(chunk, _mm_setzero_si128()));
          into += 2 * run;
          at += static_cast<size_t>(run);
          continue;
        }
      }
#endif
      const auto lead = static_cast<unsigned char>(bytes[at]);
      if (lead < 0x80) {
        put(lead);
        at += 1;
      } else if (lead < 0xE0) {
        put((lead & 0x1Fu) << 6 | (bytes[at + 1] & 0x3Fu));
        at += 2;
      } else if (lead < 0xF0) {
        put((lead & 0x0Fu) << 12 | (bytes[at + 1] & 0x3Fu) << 6 | (bytes[at + 2] & 0x3Fu));
        at += 3;
      } else {
        const std::uint32_t point = (lead & 0x07u) << 18 | (bytes[at + 1] & 0x3Fu) << 12 |
                                    (bytes[at + 2] & 0x3Fu) << 6 | (bytes[at + 3] & 0x3Fu);
        put(0xD800 + ((point - 0x10000) >> 10));
        put(0xDC00 + ((point - 0x10000) & 0x3FF));
        at += 4;
      }
    }
    return total;
  });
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
