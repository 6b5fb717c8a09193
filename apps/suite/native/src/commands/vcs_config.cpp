/*
 * Reads, checks and writes a universe's version-control settings as JSON. Decoding goes field by
 * field and stops at the first bad one, so callers get a whole config or an error. Reading and
 * saving both resolve the root first and then reach the file through the opened universe folder.
 * The encoder and the decoder spell the same keys separately, so a key changed in one must change
 * in the other.
 */
#include "commands/vcs_config.hpp"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "base/files.hpp"
#include "bridge/args.hpp"
#include "commands/file_io.hpp"
#include "commands/path_rules.hpp"
#include "commands/vcs_remote.hpp"
#include "commands/vcs_repository.hpp"

namespace vorne::vcs {

namespace {

// An absent value is written as null, so its key stays in the file; optional_field_text reads that
// null back as absent.
Json optional_text(const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); }

// Gives an error for a missing required key, a null pointer for a missing optional one, and
// otherwise a pointer into `object`, which is valid only while that object lives unchanged.
Result<const Json*> field(const Json& object, const char* key, bool required) {
  auto it = object.find(key);
  if (it == object.end()) {
    if (required) return fail(fmt::format("missing field `{}`", key));
    return nullptr;
  }
  return &*it;
}

Result<std::optional<std::string>> optional_field_text(const Json& object, const char* key) {
  auto value = field(object, key, false);
  if (!value) return fail(value.error());
  // The pointer is tested first because a missing key yields a null one, which must not be
  // dereferenced.
  if (!*value || (*value)->is_null()) return std::optional<std::string>{};
  if (!(*value)->is_string()) return fail(bridge::describe_mismatch(**value, "a string"));
  return std::optional<std::string>{(*value)->get<std::string>()};
}

}  // namespace

void to_json(Json& json, const VersionControlConfig& config) {
  json = Json::object();
  json["version"] = config.version;
  json["provider"] = config.provider;
  json["remoteUrl"] = optional_text(config.remote_url);
  json["defaultBranch"] = config.default_branch;
  json["lastSyncAt"] = optional_text(config.last_sync_at);
}

// A missing `version` is an error and does not fall back to the struct's 1, while `remoteUrl` and
// `lastSyncAt` may be missing or null. Unknown keys are ignored, so they are gone once the config
// is saved again.
Result<VersionControlConfig> decode_config(const Json& json) {
  if (!json.is_object()) return fail(bridge::describe_mismatch(json, "struct VersionControlConfig"));
  VersionControlConfig config;
  auto version = field(json, "version", true);
  if (!version) return fail(version.error());
  const Json& number = **version;
  // The type is tested first because get would throw on a string. So 256 and -1 are reported as
  // invalid values, 1.5 as a type mismatch. An integer too large for int64 wraps to a negative
  // number and is refused as well.
  if (!number.is_number_integer() || number.get<std::int64_t>() < 0 || number.get<std::int64_t>() > 255) {
    if (number.is_number_integer()) {
      return fail(fmt::format("invalid value: integer `{}`, expected u8", number.dump()));
    }
    return fail(bridge::describe_mismatch(number, "u8"));
  }
  config.version = static_cast<int>(number.get<std::int64_t>());
  auto provider = bridge::record_text(json, "provider");
  if (!provider) return fail(provider.error());
  config.provider = std::move(*provider);
  auto remote_url = optional_field_text(json, "remoteUrl");
  if (!remote_url) return fail(remote_url.error());
  config.remote_url = std::move(*remote_url);
  auto branch = bridge::record_text(json, "defaultBranch");
  if (!branch) return fail(branch.error());
  config.default_branch = std::move(*branch);
  auto last_sync = optional_field_text(json, "lastSyncAt");
  if (!last_sync) return fail(last_sync.error());
  config.last_sync_at = std::move(*last_sync);
  return config;
}

std::filesystem::path config_file(const std::filesystem::path& universe) {
  return universe / ".orvanel" / "version-control.json";
}

std::string config_text(const VersionControlConfig& config) { return fs::to_json_text(Json(config)); }

// A universe without the file gets the default config, and nothing is written.
Result<VersionControlConfig> vcs_read_config(const std::string& path) {
  auto root = require_root(path);
  if (!root) return fail(root.error());
  auto file = config_file(*root);
  std::error_code ec;
  // The look follows links, so a link to a missing target also counts as no file. The error code
  // keeps a failed look from throwing.
  if (!std::filesystem::exists(std::filesystem::status(file, ec))) return VersionControlConfig{};
  // Inside the universe only, and never blocking on a pipe in the file's place.
  auto universe = paths::open_vault(*root);
  if (!universe) return fail(universe.error());
  auto in = universe->open_regular(file.lexically_relative(*root));
  if (!in) return fail(in.error());
  auto text = base::read_all(in->get());
  if (!text) return fail(text.error());
  Json parsed;
  try {
    parsed = Json::parse(*text);
  } catch (const Json::parse_error& error) {
    return fail(std::string("Invalid version control configuration: ") + error.what());
  }
  auto config = decode_config(parsed);
  // Has the same prefix as a parse error, as in "Invalid version control configuration: missing
  // field `version`".
  if (!config) return fail("Invalid version control configuration: " + config.error());
  return config;
}

// The remote address is checked before the folder is opened, so a refused one leaves the saved
// file as it was. A config without an address skips that check.
Result<void> vcs_save_config(const std::string& path, const VersionControlConfig& config) {
  auto root = require_root(path);
  if (!root) return fail(root.error());
  if (config.remote_url) {
    if (auto valid = validate_remote_url(*config.remote_url); !valid) return fail(valid.error());
  }
  auto universe = paths::open_vault(*root);
  if (!universe) return fail(universe.error());
  return universe->replace_file(config_file(*root).lexically_relative(*root), config_text(config));
}

}  // namespace vorne::vcs
