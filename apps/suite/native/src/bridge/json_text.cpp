#include "bridge/json_text.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "base/utf8_text.hpp"

namespace vorne::bridge {

namespace {

static_assert(std::endian::native == std::endian::little, "the word scan reads the first byte from the low end");

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighs = 0x8080808080808080ULL;

// The high bit of each of the eight bytes that is a control character, '"' or '\\': the only bytes
// valid UTF-8 text needs escaped (multi-byte characters are copied as they are). Bits above the
// first hit may be spurious (borrows), so only the lowest one is trusted.
uint64_t escape_hits(uint64_t word) {
  const uint64_t control = (word - kOnes * 0x20) & ~word & kHighs;
  const uint64_t quote = word ^ (kOnes * '"');
  const uint64_t backslash = word ^ (kOnes * '\\');
  return control | ((quote - kOnes) & ~quote & kHighs) | ((backslash - kOnes) & ~backslash & kHighs);
}

bool byte_needs_escape(unsigned char byte) { return byte < 0x20 || byte == '"' || byte == '\\'; }

// In ASCII text, also every byte outside ASCII and DEL (0x7F), which the library escapes too.
uint64_t ascii_escape_hits(uint64_t word) {
  const uint64_t del = word ^ (kOnes * 0x7F);
  return (word & kHighs) | ((del - kOnes) & ~del & kHighs);
}

// Writes the character that starts at `from` (valid UTF-8, not ASCII) as \u escapes, a surrogate
// pair above the Basic Multilingual Plane; returns the end of the character.
const char* write_unicode_escape(char*& out, const char* from) {
  const auto lead = static_cast<unsigned char>(*from);
  const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  char32_t point = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) point = (point << 6) | (static_cast<unsigned char>(from[i]) & 0x3F);
  constexpr std::string_view kHex = "0123456789abcdef";
  const auto unit = [&out, kHex](char32_t value) {
    *out++ = '\\';
    *out++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4) *out++ = kHex[(value >> shift) & 0xF];
  };
  if (point > 0xFFFF) {
    point -= 0x10000;
    unit(0xD800 + (point >> 10));
    unit(0xDC00 + (point & 0x3FF));
  } else {
    unit(point);
  }
  return from + length;
}

// The longest escape, "\u001f", is six bytes.
constexpr size_t kWorstEscape = 6;

char* write_escape(char* out, unsigned char byte) {
  *out++ = '\\';
  switch (byte) {
    case '"': *out++ = '"'; return out;
    case '\\': *out++ = '\\'; return out;
    case '\b': *out++ = 'b'; return out;
    case '\t': *out++ = 't'; return out;
    case '\n': *out++ = 'n'; return out;
    case '\f': *out++ = 'f'; return out;
    case '\r': *out++ = 'r'; return out;
    default: {
      constexpr std::string_view kHex = "0123456789abcdef";
      *out++ = 'u';
      *out++ = '0';
      *out++ = '0';
      *out++ = kHex[byte >> 4];
      *out++ = kHex[byte & 0xF];
      return out;
    }
  }
}

#if defined(__SSE2__)
// Which of the sixteen bytes at `from` need escaping, one bit each, lowest bit first: in ASCII
// text also every byte outside ASCII and DEL.
template <TextForm Form>
unsigned escape_mask16(const char* from) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(bytes, _mm_set1_epi8(0x1F)), _mm_set1_epi8(0x1F));
  const __m128i quote = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'));
  const __m128i backslash = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'));
  __m128i hits = _mm_or_si128(control, _mm_or_si128(quote, backslash));
  if constexpr (Form == TextForm::ascii) hits = _mm_or_si128(hits, _mm_or_si128(bytes, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7F))));
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

// Valid UTF-8 text, quoted and escaped. Sixteen (without SSE2: eight) bytes are copied at a time; a
// block with a byte to escape is copied up to that byte, which is then written escaped.
template <TextForm Form>
void append_valid_string(std::string& out, std::string_view text) {
  const size_t start = out.size();
  out.resize_and_overwrite(start + text.size() * kWorstEscape + 2, [&](char* buffer, size_t) {
    char* to = buffer + start;
    const char* from = text.data();
    const char* const end = from + text.size();
    *to++ = '"';
    // The byte at `from` needs escaping: written so, and `from` moved past it.
    const auto escape_one = [&] {
      if (Form == TextForm::ascii && static_cast<unsigned char>(*from) >= 0x80) {
        from = write_unicode_escape(to, from);
      } else {  // includes DEL in ASCII text, which write_escape writes as \u007f
        to = write_escape(to, static_cast<unsigned char>(*from++));
      }
    };
#if defined(__SSE2__)
    while (end - from >= 16) {
      std::memcpy(to, from, 16);
      const unsigned hits = escape_mask16<Form>(from);
      if (hits == 0) {
        from += 16;
        to += 16;
        continue;
      }
      const int plain = std::countr_zero(hits);
      from += plain;
      to += plain;
      escape_one();
    }
#endif
    while (end - from >= 8) {
      uint64_t word;
      std::memcpy(&word, from, 8);
      std::memcpy(to, &word, 8);
      const uint64_t hits = Form == TextForm::ascii ? escape_hits(word) | ascii_escape_hits(word) : escape_hits(word);
      if (hits == 0) {
        from += 8;
        to += 8;
        continue;
      }
      const int plain = std::countr_zero(hits) / 8;
      from += plain;
      to += plain;
      escape_one();
    }
    while (from < end) {
      const auto byte = static_cast<unsigned char>(*from);
      if (Form == TextForm::ascii && byte >= 0x80) {
        from = write_unicode_escape(to, from);
      } else if (byte_needs_escape(byte) || (Form == TextForm::ascii && byte == 0x7F)) {
        to = write_escape(to, byte);
        ++from;
      } else {
        *to++ = static_cast<char>(byte);
        ++from;
      }
    }
    *to++ = '"';
    return static_cast<size_t>(to - buffer);
  });
}

template <TextForm Form>
void append_string(std::string& out, std::string_view text) {
  if (text::is_valid_utf8(text)) {
    append_valid_string<Form>(out, text);
  } else {
    // Rare (a file name that is not UTF-8): the library's own replacement rules, exactly.
    out += Json(text).dump(-1, ' ', Form == TextForm::ascii, Json::error_handler_t::replace);
  }
}

// The subtype that marks a binary value as ready JSON text; no command answers other binary values.
constexpr std::uint8_t kReadyJson = 0x4A;

template <class Number>
void append_number(std::string& out, Number number) {
  std::array<char, 24> digits;
  auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
  out.append(digits.data(), end);
}

template <TextForm Form>
void append_text(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, member] : value.get_ref<const Json::object_t&>()) {
        if (!first) out += ',';
        first = false;
        append_string<Form>(out, key);
        out += ':';
        append_text<Form>(out, member);
      }
      out += '}';
      return;
    }
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& element : value.get_ref<const Json::array_t&>()) {
        if (!first) out += ',';
        first = false;
        append_text<Form>(out, element);
      }
      out += ']';
      return;
    }
    case Json::value_t::string: append_string<Form>(out, value.get_ref<const Json::string_t&>()); return;
    case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
    case Json::value_t::null: out += "null"; return;
    case Json::value_t::number_integer: append_number(out, value.get<Json::number_integer_t>()); return;
    case Json::value_t::number_unsigned: append_number(out, value.get<Json::number_unsigned_t>()); return;
    case Json::value_t::binary:
      if (is_ready_json(value)) {
        const auto& bytes = value.get_binary();
        out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return;
      }
      [[fallthrough]];
    default:
      // Floating-point numbers and other binary values keep the library's own formatting.
      out += value.dump(-1, ' ', Form == TextForm::ascii, Json::error_handler_t::replace);
      return;
  }
}

}  // namespace

void append_json_text(std::string& out, const Json& value, TextForm form) {
  if (form == TextForm::ascii) {
    append_text<TextForm::ascii>(out, value);
  } else {
    append_text<TextForm::utf8>(out, value);
  }
}

void append_json_string(std::string& out, std::string_view text, TextForm form) {
  if (form == TextForm::ascii) {
    append_string<TextForm::ascii>(out, text);
  } else {
    append_string<TextForm::utf8>(out, text);
  }
}

void append_valid_json_string(std::string& out, std::string_view text, TextForm form) {
  if (form == TextForm::ascii) {
    append_valid_string<TextForm::ascii>(out, text);
  } else {
    append_valid_string<TextForm::utf8>(out, text);
  }
}

Json ready_json(std::vector<std::uint8_t> text) { return Json::binary(std::move(text), kReadyJson); }

Json ready_json(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  return ready_json(std::vector<std::uint8_t>(bytes, bytes + text.size()));
}

bool is_ready_json(const Json& value) {
  return value.is_binary() && value.get_binary().has_subtype() && value.get_binary().subtype() == kReadyJson;
}

namespace {

struct SizeHint {
  size_t total = 0;
  size_t longest_string = 0;
};

void add_size(SizeHint& hint, const Json& value) {
  switch (value.type()) {
    case Json::value_t::object:
      hint.total += 2;
      for (const auto& [key, member] : value.get_ref<const Json::object_t&>()) {
        hint.total += key.size() + 4;
        hint.longest_string = std::max(hint.longest_string, key.size());
        add_size(hint, member);
      }
      return;
    case Json::value_t::array:
      hint.total += 2;
      for (const auto& element : value.get_ref<const Json::array_t&>()) {
        hint.total += 1;
        add_size(hint, element);
      }
      return;
    case Json::value_t::string: {
      // Escapes make text longer; one in eight bytes is a generous allowance for notes.
      const size_t size = value.get_ref<const Json::string_t&>().size();
      hint.total += size + size / 8 + 2;
      hint.longest_string = std::max(hint.longest_string, size);
      return;
    }
    case Json::value_t::binary:
      hint.total += is_ready_json(value) ? value.get_binary().size() : value.get_binary().size() * 4 + 64;
      return;
    default: hint.total += 24; return;
  }
}

}  // namespace

namespace {

// Large room is written once, front to back, right after it is reserved: first touching it 4 KiB
// page by page cost more than writing it. Only the whole huge pages inside the room are asked for;
// a refusal leaves ordinary pages, which also work.
void ask_huge_pages([[maybe_unused]] const void* data, [[maybe_unused]] size_t capacity) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr uintptr_t kHugePage = 2 << 20;
  if (capacity < 4 * kHugePage) return;
  const auto begin = (reinterpret_cast<uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
  const auto end = (reinterpret_cast<uintptr_t>(data) + capacity) & ~(kHugePage - 1);
  if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

}  // namespace

void reserve_text(std::string& out, size_t size) {
  out.reserve(size);
  ask_huge_pages(out.data(), out.capacity());
}

void reserve_ready_text(std::vector<std::uint8_t>& text, size_t size) {
  text.reserve(size);
  ask_huge_pages(text.data(), text.capacity());
}

size_t json_text_size_hint(const Json& value) {
  // Each string is written into room for its worst case: keep that much spare at the end, so
  // the last strings do not make the whole text move.
  SizeHint hint;
  add_size(hint, value);
  return hint.total + hint.longest_string * kWorstEscape + 2;
}

}  // namespace vorne::bridge
