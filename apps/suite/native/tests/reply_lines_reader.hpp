#pragma once
// What the page's bridge does with a large reply's lines (the envelope, then lines that append to
// its members, long texts after their line), so tests can read the lines back the way the page does.
#include <glib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.hpp"

namespace vorne::testing {

// The bytes of the first `units` UTF-16 units of UTF-8 `text`, or of UTF-16 `text`.
inline size_t bytes_of_units(std::string_view text, size_t units, bool utf16) {
  if (utf16) return 2 * units;
  size_t at = 0;
  for (; units > 0; --units) {
    const auto lead = static_cast<unsigned char>(text.at(at));
    const size_t width = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (width == 4) --units;  // a surrogate pair
    at += width;
  }
  return at;
}

// UTF-16LE back to UTF-8, through GLib.
inline std::string utf8_of_utf16le(std::string_view bytes) {
  if (bytes.empty()) return "";
  std::vector<gunichar2> units(bytes.size() / 2);
  std::memcpy(units.data(), bytes.data(), units.size() * 2);
  std::unique_ptr<gchar, decltype(&g_free)> text(
      g_utf16_to_utf8(units.data(), static_cast<glong>(units.size()), nullptr, nullptr, nullptr), g_free);
  return text ? text.get() : "(not UTF-16)";
}

// What the page's bridge does with the lines: the first is the envelope, each later one
// ["<member>",element,…] appends to that member of the value; a line whose first element is an
// array is followed by its texts, put in their places by UTF-16 length.
inline Json joined_lines(const std::string& text) {
  Json envelope;
  size_t from = 0;
  while (from <= text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    Json line = Json::parse(text.substr(from, end - from));
    from = end + 1;
    if (envelope.is_null()) {
      envelope = std::move(line);
      continue;
    }
    Json member = line[0];
    if (member.is_array()) {
      const bool utf16 = member[2] == "utf-16";
      if (utf16) {
        EXPECT_EQ(from % 2, 0u);
      }
      std::string_view texts = std::string_view(text).substr(from, member[1].get<size_t>());
      from += texts.size() + 1;
      for (size_t i = 3; i < member.size(); i += 3) {
        auto& slot = line[member[i].get<size_t>()][member[i + 1].get<std::string>()];
        EXPECT_EQ(slot, "");
        const size_t bytes = bytes_of_units(texts, member[i + 2].get<size_t>(), utf16);
        slot = utf16 ? utf8_of_utf16le(texts.substr(0, bytes)) : std::string(texts.substr(0, bytes));
        texts.remove_prefix(bytes);
      }
      EXPECT_TRUE(texts.empty());
      member = member[0];
    }
    auto& into = envelope["value"][member.get<std::string>()];
    for (size_t i = 1; i < line.size(); ++i) into.push_back(std::move(line[i]));
  }
  return envelope;
}

}  // namespace vorne::testing
