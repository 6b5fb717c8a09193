/*
 * Converts between bytes and Base64 text through GLib, with the strictness added on the decoding
 * side. Decoding first runs the text past a validator, which returns a sentence for the first
 * problem it finds, and only text without one reaches GLib.
 */
#include "base/base64.hpp"

#include <fmt/format.h>
#include <glib.h>

#include <memory>
#include <optional>

namespace vorne::base64 {

namespace {

bool in_alphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// GLib's decoder skips anything outside the alphabet, so the text is checked first.
std::optional<std::string> problem_in(std::string_view text) {
  if (text.size() % 4 != 0) return fmt::format("length {} is not a multiple of 4", text.size());
  size_t padding = 0;
  // Two characters at most count as padding: "QQ==" gives 2, while for "Q===" the loop below
  // reports offset 1.
  if (!text.empty() && text.back() == '=') padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
  for (size_t at = 0; at < text.size() - padding; ++at) {
    if (!in_alphabet(text[at])) return fmt::format("invalid character at offset {}", at);
  }
  return std::nullopt;
}

}  // namespace

std::string encode(std::string_view bytes) {
  std::unique_ptr<gchar, decltype(&g_free)> encoded(
      g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size()), g_free);
  return encoded.get();
}

Result<std::string> decode(std::string_view text) {
  if (auto problem = problem_in(text)) return fail(*problem);
  if (text.empty()) return std::string();
  // GLib expects a C string, and a string_view need not end in NUL.
  std::string nul_terminated(text);
  gsize length = 0;
  std::unique_ptr<guchar, decltype(&g_free)> decoded(g_base64_decode(nul_terminated.c_str(), &length), g_free);
  return std::string(reinterpret_cast<const char*>(decoded.get()), length);
}

}  // namespace vorne::base64
