/*
 * Turns a Range header and a file size into inclusive offsets that lie inside the file. Text that
 * cannot be parsed yields a default request, which stands for the whole file, while a range that
 * selects no byte is unsatisfiable.
 */
#include "bridge/byte_range.hpp"

#include <charconv>

namespace vorne::bridge {

namespace {

std::optional<std::uint64_t> number(std::string_view text) {
  std::uint64_t value = 0;
  if (text.empty()) return std::nullopt;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing stops at the first non-digit, so "12x" reads as 12 and only the end check refuses it.
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

RangeRequest parse_byte_range(std::string_view header, std::uint64_t file_size) {
  constexpr std::string_view kPrefix = "bytes=";
  if (!header.starts_with(kPrefix)) return {};
  std::string_view ranges = header.substr(kPrefix.size());
  if (ranges.find(',') != std::string_view::npos) return {};
  auto dash = ranges.find('-');
  if (dash == std::string_view::npos) return {};
  auto first_text = ranges.substr(0, dash), last_text = ranges.substr(dash + 1);
  RangeRequest request{RangeVerdict::partial, {}};
  if (first_text.empty()) {
    auto suffix = number(last_text);
    if (!suffix) return {};
    if (*suffix == 0 || file_size == 0) return {RangeVerdict::unsatisfiable, {}};
    // For 1000 bytes, a suffix of 50 gives 950 to 999; a suffix of 5000 starts at 0, since
    // subtracting would wrap.
    request.range.first = *suffix >= file_size ? 0 : file_size - *suffix;
    request.range.last = file_size - 1;
    return request;
  }
  auto first = number(first_text);
  if (!first) return {};
  // This also catches an empty file, so the subtraction below cannot wrap.
  if (*first >= file_size) return {RangeVerdict::unsatisfiable, {}};
  request.range.first = *first;
  request.range.last = file_size - 1;
  if (!last_text.empty()) {
    auto last = number(last_text);
    if (!last || *last < *first) return {};
    if (*last < file_size) request.range.last = *last;
  }
  return request;
}

}  // namespace vorne::bridge
