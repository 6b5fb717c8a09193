#pragma once
#include <filesystem>

#include "base/result.hpp"

namespace vorne::platform {

class Trash {
 public:
  virtual ~Trash() = default;
  // Moves the item to the user's Trash; never deletes it outright.
  virtual Result<void> move_to_trash(const std::filesystem::path& item) = 0;
};

}  // namespace vorne::platform
