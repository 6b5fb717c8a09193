#pragma once
// Standard Base64 with padding, as media travels between the page and the back end.
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace vorne::base64 {

std::string encode(std::string_view bytes);

// Strict decoding: only the standard alphabet, padding only at the end, a length that is a
// multiple of four. The error names what is wrong and where.
Result<std::string> decode(std::string_view text);

}  // namespace vorne::base64
