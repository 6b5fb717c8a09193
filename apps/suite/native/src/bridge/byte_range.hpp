#pragma once
// One byte range of an HTTP Range header ("bytes=0-99", "bytes=100-", "bytes=-50"), for media
// served by the local file scheme.
#include <cstdint>
#include <optional>
#include <string_view>

namespace vorne::bridge {

struct ByteRange {
  std::uint64_t first = 0;
  std::uint64_t last = 0;  // inclusive
  std::uint64_t length() const { return last - first + 1; }
};

enum class RangeVerdict { whole_file, partial, unsatisfiable };

struct RangeRequest {
  RangeVerdict verdict = RangeVerdict::whole_file;
  ByteRange range;
};

// Anything but a single well-formed range is answered with the whole file.
RangeRequest parse_byte_range(std::string_view header, std::uint64_t file_size);

}  // namespace vorne::bridge
