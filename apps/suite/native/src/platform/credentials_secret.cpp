/*
 * Reads, writes and erases secrets with libsecret's blocking calls. Each operation names its item
 * by the same schema and the same two attributes. The GError a call may allocate goes into an
 * owning pointer right after the call, so each return path frees it, and its message becomes the
 * failure text.
 */
#include "platform/credentials_secret.hpp"

#include <libsecret/secret.h>

#include <memory>

namespace vorne::platform {

namespace {

const SecretSchema* generic_password_schema() {
  // Lookups go by the attributes alone, so an item stored under another schema name is found too.
  // The null entry ends the attribute list.
  static const SecretSchema schema = {
      "org.freedesktop.Secret.Generic",
      SECRET_SCHEMA_DONT_MATCH_NAME,
      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
  };
  return &schema;
}

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, ErrorFree>;

struct PasswordFree {
  // Wipes the password's memory before freeing it, which a plain g_free would not do.
  void operator()(gchar* password) const { secret_password_free(password); }
};
using Password = std::unique_ptr<gchar, PasswordFree>;

// Accepts null because a store call may report FALSE without setting an error.
std::string error_text(const GError* error) { return error && error->message ? error->message : "unknown error"; }

}  // namespace

Result<std::optional<std::string>> SecretServiceCredentialStore::read(const std::string& service,
                                                                      const std::string& account) {
  GError* raw_error = nullptr;
  // The attributes are variadic name and value pairs; the last nullptr ends them and must stay.
  Password password(secret_password_lookup_sync(generic_password_schema(), nullptr, &raw_error, "service",
                                                service.c_str(), "account", account.c_str(), nullptr));
  Error error(raw_error);
  if (error) return fail(error_text(error.get()));
  // Null without an error means no such item, so this test has to come after the one for the
  // error.
  if (!password) return std::optional<std::string>{};
  return std::optional<std::string>{std::string(password.get())};
}

Result<void> SecretServiceCredentialStore::write(const std::string& service, const std::string& account,
                                                 const std::string& secret) {
  GError* raw_error = nullptr;
  // The label is only what keyring tools display, for example "mail (work)" for service "mail" and
  // account "work"; lookups do not use it.
  std::string label = service + " (" + account + ")";
  // An item with the same attributes in the default collection is updated, not duplicated.
  gboolean stored = secret_password_store_sync(generic_password_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                               secret.c_str(), nullptr, &raw_error, "service", service.c_str(),
                                               "account", account.c_str(), nullptr);
  Error error(raw_error);
  if (!stored || error) return fail(error_text(error.get()));
  return {};
}

Result<void> SecretServiceCredentialStore::erase(const std::string& service, const std::string& account) {
  GError* raw_error = nullptr;
  secret_password_clear_sync(generic_password_schema(), nullptr, &raw_error, "service", service.c_str(), "account",
                             account.c_str(), nullptr);
  Error error(raw_error);
  if (error) return fail(error_text(error.get()));  // nothing to remove is not an error
  return {};
}

}  // namespace vorne::platform
