#pragma once
// The floor: walk the folder and read every file the snapshot reads, into one reused buffer.
#include <cstddef>
#include <string>

struct RawReadTotals {
  std::size_t files = 0;
  std::size_t bytes = 0;
};

RawReadTotals raw_read(const std::string& folder);
