#pragma once
// The text the page receives for one reply: {"ok":true,"value":…} or {"ok":false,"error":"…"},
// compact, with invalid UTF-8 in any string replaced by U+FFFD.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "bridge/command.hpp"

namespace vorne::bridge {

std::string reply_envelope(const Reply& reply);

// About this much text per line of `reply_lines`: the page parses one line between two frames.
inline constexpr std::size_t kReplyLineBytes = 512 * 1024;

// The same reply as lines the page can parse one at a time while it reads them: the envelope first,
// with each array member of the value whose text is larger than `line_bytes` written empty, then
// that member's elements, a few per line, as ["<member>",element,…]. Appending them in order gives
// the envelope back. Compact JSON holds no raw line end, so "\n" separates the lines. Written in
// ASCII (`TextForm::ascii`): the page turns ASCII bytes into strings much faster than UTF-8. A
// member holding elements written ahead (`ready_json`) is cut where their text allows once it is
// larger than a line; written whole, their separators' line ends become spaces.
//
// Long texts (a note's content) are not escaped into a line but follow it: turning UTF-8 or UTF-16
// into the page's strings costs a fraction of parsing the same text out of JSON. Such a line begins
// [["<member>",<bytes>,"<form>",<element>,"<key>",<length>,…],element,…] and is followed by "\n"
// and <bytes> bytes of text in <form>, "utf-8" or "utf-16" (little-endian, at an even offset of
// the reply): the texts in the order listed, each <length> UTF-16 units long, to be put in place
// of the "" that member <key> of element <element> (its index in the line) holds. Lines whose texts
// are all ASCII are sent as "utf-8" whatever `wide` asks.
//
// A large member's lines are written by a few threads side by side, as pieces that join in order
// to the text; each piece has an even length (padded with a space or an empty line of its member),
// which keeps the UTF-16 blocks after it at even offsets.
enum class WideText { utf8, utf16 };
//
// `sink`, when given, is handed each piece on the thread writing it, as it is written: its text in
// parts, in order, `last` set on the final one (the host writes them on from there). A piece of
// tens of MiB then never stands whole in memory; the pieces returned are empty.
using PieceSink = std::function<void(std::size_t index, std::string& part, bool last)>;
std::vector<std::string> reply_line_pieces(const Reply& reply, std::size_t line_bytes = kReplyLineBytes,
                                           WideText wide = WideText::utf8, const PieceSink& sink = {});
std::string reply_lines(const Reply& reply, std::size_t line_bytes = kReplyLineBytes,
                        WideText wide = WideText::utf8);

}  // namespace vorne::bridge
