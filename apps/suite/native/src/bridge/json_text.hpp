#pragma once
// Compact JSON text of a value, byte for byte what `value.dump(-1, ' ', false,
// Json::error_handler_t::replace)` gives (same key order, same escapes, invalid UTF-8 replaced by
// U+FFFD), written straight into `out` without the per-character work of the library's writer:
// a snapshot reply carries tens of megabytes of note text.
#include <string>

#include "bridge/json.hpp"

namespace vorne::bridge {

// `ascii`: every character outside ASCII is written as a \u escape (a surrogate pair above the
// Basic Multilingual Plane), as the library's `ensure_ascii` does. Pure ASCII text becomes a string
// in the page without decoding character by character.
enum class TextForm { utf8, ascii };

void append_json_text(std::string& out, const Json& value, TextForm form = TextForm::utf8);

// Room to reserve for the text so that writing it rarely has to move it.
size_t json_text_size_hint(const Json& value);

// Reserves room for `size` bytes of text. A reply of tens of megabytes is written into fresh memory,
// and first touching it page by page cost more than writing it: large room asks for huge pages.
void reserve_text(std::string& out, size_t size);

}  // namespace vorne::bridge
