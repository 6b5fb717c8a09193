#pragma once
// Compact JSON text of a value, byte for byte what `value.dump(-1, ' ', false,
// Json::error_handler_t::replace)` gives (same key order, same escapes, invalid UTF-8 replaced by
// U+FFFD), written straight into `out` without the per-character work of the library's writer:
// a snapshot reply carries tens of megabytes of note text.
#include <string>
#include <string_view>
#include <vector>
#include <cstdint>

#include "base/json.hpp"

namespace vorne::bridge {

// `ascii`: every character outside ASCII is written as a \u escape (a surrogate pair above the
// Basic Multilingual Plane), as the library's `ensure_ascii` does. Pure ASCII text becomes a string
// in the page without decoding character by character.
enum class TextForm { utf8, ascii };

void append_json_text(std::string& out, const Json& value, TextForm form = TextForm::utf8);

// `text` as a JSON string; text that is not UTF-8 gets the library's replacements.
void append_json_string(std::string& out, std::string_view text, TextForm form);
// The same for text already checked to be valid UTF-8.
void append_valid_json_string(std::string& out, std::string_view text, TextForm form);

// A value whose JSON text is already written, copied by the writers as it is: a whole-folder command
// writes each file's record while the file is still in the cache, instead of keeping every text
// and writing them all afterwards. The text is ASCII (`TextForm::ascii`), so it reads the same
// in either form. As an array element it may hold several elements, comma-separated: the page
// gets them as separate elements; where the separator is `kReadyCut` (",\n", whitespace to
// JSON) `reply_lines` may cut the line.
inline constexpr std::string_view kReadyCut = ",\n";
Json ready_json(std::vector<std::uint8_t> text);
Json ready_json(std::string_view text);
// Room for ready text of about `size` bytes, on huge pages when large (see `reserve_text`).
void reserve_ready_text(std::vector<std::uint8_t>& text, size_t size);
bool is_ready_json(const Json& value);

// Room to reserve for the text so that writing it rarely has to move it.
size_t json_text_size_hint(const Json& value);

// Reserves room for `size` bytes of text. A reply of tens of megabytes is written into fresh memory,
// and first touching it page by page cost more than writing it: large room asks for huge pages.
void reserve_text(std::string& out, size_t size);

}  // namespace vorne::bridge
