/*
 * Checks how a Range header and a file size become one of three verdicts: a partial range with
 * inclusive ends, an unsatisfiable one, or the whole file.
 */
#include <gtest/gtest.h>

#include "bridge/byte_range.hpp"

namespace vorne::bridge {
namespace {

TEST(ByteRange, ParsesSingleRangesAndFallsBackToTheWholeFile) {
  struct Case {
    const char* header;
    std::uint64_t size;
    RangeVerdict verdict;
    std::uint64_t first, last;
  };
  // For 1000 bytes, "-50" means the last 50, so 1000 - 50 = 950 to 999; "-5000" is cut to start at
  // 0. A start at the size is unsatisfiable, but a reversed, multiple or malformed range gives the
  // whole file.
  for (auto c : std::initializer_list<Case>{
           {"bytes=0-99", 1000, RangeVerdict::partial, 0, 99},
           {"bytes=100-", 1000, RangeVerdict::partial, 100, 999},
           {"bytes=-50", 1000, RangeVerdict::partial, 950, 999},
           {"bytes=-5000", 1000, RangeVerdict::partial, 0, 999},
           {"bytes=900-5000", 1000, RangeVerdict::partial, 900, 999},
           {"bytes=1000-", 1000, RangeVerdict::unsatisfiable, 0, 0},
           {"bytes=-0", 1000, RangeVerdict::unsatisfiable, 0, 0},
           {"bytes=5-2", 1000, RangeVerdict::whole_file, 0, 0},
           {"bytes=0-1,5-6", 1000, RangeVerdict::whole_file, 0, 0},
           {"items=0-1", 1000, RangeVerdict::whole_file, 0, 0},
           {"bytes=a-b", 1000, RangeVerdict::whole_file, 0, 0},
           {"", 1000, RangeVerdict::whole_file, 0, 0},
       }) {
    auto request = parse_byte_range(c.header, c.size);
    EXPECT_EQ(request.verdict, c.verdict) << c.header;
    // The bounds count for partial verdicts only; the zeros in the other rows are never compared.
    if (c.verdict == RangeVerdict::partial) {
      EXPECT_EQ(request.range.first, c.first) << c.header;
      EXPECT_EQ(request.range.last, c.last) << c.header;
    }
  }
}

}  // namespace
}  // namespace vorne::bridge
