/*
 * Sets the interface through which secrets are read, replaced and removed, with failures returned
 * as Result values.
 */
#pragma once
// Generic-password items by service and account.
#include <optional>
#include <string>

#include "base/result.hpp"

namespace vorne::platform {

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  // A missing item is a success holding an empty optional; a failure means the store could not
  // answer.
  virtual Result<std::optional<std::string>> read(const std::string& service, const std::string& account) = 0;
  virtual Result<void> write(const std::string& service, const std::string& account, const std::string& secret) = 0;
  virtual Result<void> erase(const std::string& service, const std::string& account) = 0;
};

}  // namespace vorne::platform
