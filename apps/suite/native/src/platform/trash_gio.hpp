#pragma once
// The freedesktop Trash through GIO.
#include "platform/trash.hpp"

namespace vorne::platform {

class GioTrash : public Trash {
 public:
  // Any failure is "Could not move item to Trash."; the item is then left where it was.
  Result<void> move_to_trash(const std::filesystem::path& item) override;
};

}  // namespace vorne::platform
