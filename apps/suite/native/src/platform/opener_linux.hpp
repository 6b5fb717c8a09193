#pragma once
// The desktop's own handlers: URLs through the default application for their scheme, items shown
// in the file manager over its D-Bus interface (else their folder is opened). Nothing goes
// through a shell.
#include "platform/opener.hpp"

namespace vorne::platform {

class LinuxOpener : public Opener {
 public:
  Result<void> open_url(const std::string& url) override;
  Result<void> reveal(const std::filesystem::path& item) override;
};

// The file:// URI of a local path (made absolute), with every reserved byte escaped.
Result<std::string> file_uri(const std::filesystem::path& path);

}  // namespace vorne::platform
