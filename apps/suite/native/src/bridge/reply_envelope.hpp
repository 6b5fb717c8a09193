#pragma once
// The text the page receives for one reply: {"ok":true,"value":…} or {"ok":false,"error":"…"},
// compact, with invalid UTF-8 in any string replaced by U+FFFD.
#include <cstddef>
#include <string>

#include "bridge/command.hpp"

namespace vorne::bridge {

std::string reply_envelope(const Reply& reply);

// About this much text per line of `reply_lines`: the page parses one line between two frames.
inline constexpr std::size_t kReplyLineBytes = 512 * 1024;

// The same reply as lines the page can parse one at a time while it reads them: the envelope first,
// with each array member of the value whose text is larger than `line_bytes` written empty, then
// that member's elements, a few per line, as ["<member>",element,…]. Appending them in order gives
// the envelope back. Compact JSON holds no raw line end, so "\n" separates the lines. Written in
// ASCII (`TextForm::ascii`): the page turns ASCII bytes into strings much faster than UTF-8. An
// element written ahead (`ready_json`) is also cut where its text allows.
std::string reply_lines(const Reply& reply, std::size_t line_bytes = kReplyLineBytes);

}  // namespace vorne::bridge
