#pragma once
// The system opener: URLs in the default browser, items revealed in the file manager.
#include <filesystem>
#include <string>

#include "base/result.hpp"

namespace vorne::platform {

class Opener {
 public:
  virtual ~Opener() = default;
  virtual Result<void> open_url(const std::string& url) = 0;
  virtual Result<void> reveal(const std::filesystem::path& item) = 0;
};

}  // namespace vorne::platform
