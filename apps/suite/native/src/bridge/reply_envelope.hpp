#pragma once
// The text the page receives for one reply: {"ok":true,"value":…} or {"ok":false,"error":"…"},
// compact, with invalid UTF-8 in any string replaced by U+FFFD.
#include <string>

#include "bridge/command.hpp"

namespace vorne::bridge {

std::string reply_envelope(const Reply& reply);

}  // namespace vorne::bridge
