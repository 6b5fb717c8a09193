#pragma once
// The credential store of the Linux build: the Secret Service through libsecret. Items are
// generic passwords found by the attributes `service` and `account`.
#include "platform/credentials.hpp"

namespace vorne::platform {

class SecretServiceCredentialStore : public CredentialStore {
 public:
  Result<std::optional<std::string>> read(const std::string& service, const std::string& account) override;
  Result<void> write(const std::string& service, const std::string& account, const std::string& secret) override;
  Result<void> erase(const std::string& service, const std::string& account) override;
};

}  // namespace vorne::platform
