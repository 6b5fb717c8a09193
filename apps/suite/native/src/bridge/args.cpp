/*
 * Turns one call's JSON payload into typed values or a rejection sentence. Each accessor looks its
 * key up through find and, where it wants a certain kind, checks that before converting, so a
 * wrong kind becomes an error text rather than an exception from the JSON library. Required
 * accessors fail through missing when the key is absent, while optional ones treat absent and null
 * alike as empty.
 */
#include "bridge/args.hpp"

#include <cmath>
#include <cstdint>
#include <fmt/format.h>

namespace vorne::bridge {

// The command name is copied but the payload is held by reference, so it must outlive this object.
Args::Args(std::string_view command, const Json& payload) : command_(command), payload_(payload) {}

// The pointer leads into the payload. A key present with null still gives a non-null pointer, so
// text() reports a type mismatch for it, not a missing key.
const Json* Args::find(std::string_view key) const {
  if (!payload_.is_object()) return nullptr;
  auto it = payload_.find(std::string(key));
  return it == payload_.end() ? nullptr : &*it;
}

std::string Args::missing(std::string_view key) const {
  // A binary payload is not an object, so find fails for every key; this names that cause instead.
  if (payload_.is_binary()) {
    return fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload",
                       command_, key);
  }
  return fmt::format("command {} missing required key {}", command_, key);
}

std::string Args::invalid(std::string_view key, std::string_view description) const {
  return fmt::format("invalid args `{}` for command `{}`: {}", key, command_, description);
}

std::string describe_mismatch(const Json& value, std::string_view expected) {
  std::string found;
  switch (value.type()) {
    case Json::value_t::null: found = "null"; break;
    case Json::value_t::boolean: found = fmt::format("boolean `{}`", value.get<bool>()); break;
    case Json::value_t::number_integer: found = fmt::format("integer `{}`", value.get<std::int64_t>()); break;
    case Json::value_t::number_unsigned: found = fmt::format("integer `{}`", value.get<std::uint64_t>()); break;
    case Json::value_t::number_float: found = fmt::format("floating point `{}`", value.get<double>()); break;
    // dump keeps the quotes and escapes, so the text 5 reads string "5" and the number reads
    // integer `5`.
    case Json::value_t::string: found = fmt::format("string {}", value.dump()); break;
    case Json::value_t::array: found = "sequence"; break;
    case Json::value_t::object: found = "map"; break;
    default: found = "bytes"; break;
  }
  return fmt::format("invalid type: {}, expected {}", found, expected);
}

Result<std::string> record_text(const Json& record, const char* key) {
  // On a record that is not an object, find answers end(), so the error is the missing field.
  auto it = record.find(key);
  if (it == record.end()) return fail(fmt::format("missing field `{}`", key));
  if (!it->is_string()) return fail(describe_mismatch(*it, "a string"));
  return it->get<std::string>();
}

Result<std::string> Args::text(std::string_view key) const {
  const Json* value = find(key);
  if (!value) return fail(missing(key));
  if (!value->is_string()) return fail(invalid(key, describe_mismatch(*value, "a string")));
  return value->get<std::string>();
}

Result<bool> Args::flag(std::string_view key) const {
  const Json* value = find(key);
  if (!value) return fail(missing(key));
  if (!value->is_boolean()) return fail(invalid(key, describe_mismatch(*value, "a boolean")));
  return value->get<bool>();
}

Result<std::optional<std::string>> Args::optional_text(std::string_view key) const {
  const Json* value = find(key);
  if (!value || value->is_null()) return std::optional<std::string>{};
  if (!value->is_string()) return fail(invalid(key, describe_mismatch(*value, "a string")));
  return std::optional<std::string>{value->get<std::string>()};
}

Result<std::optional<bool>> Args::optional_flag(std::string_view key) const {
  const Json* value = find(key);
  if (!value || value->is_null()) return std::optional<bool>{};
  if (!value->is_boolean()) return fail(invalid(key, describe_mismatch(*value, "a boolean")));
  return std::optional<bool>{value->get<bool>()};
}

Result<std::optional<int>> Args::optional_integer(std::string_view key) const {
  const Json* value = find(key);
  if (!value || value->is_null()) return std::optional<int>{};
  // is_number_integer also holds for unsigned values. They are kept out here because
  // 18446744073709551615 read as int64 would become -1 and pass the range check.
  if (value->is_number_integer() && !value->is_number_unsigned()) {
    const auto whole = value->get<std::int64_t>();
    if (whole >= INT32_MIN && whole <= INT32_MAX) return std::optional<int>{static_cast<int>(whole)};
  } else if (value->is_number_unsigned() && value->get<std::uint64_t>() <= INT32_MAX) {
    return std::optional<int>{static_cast<int>(value->get<std::uint64_t>())};
  }
  // Out-of-range integers land here too: 3000000000 gives "invalid type: integer `3000000000`,
  // expected i32".
  return fail(invalid(key, describe_mismatch(*value, "i32")));
}

Result<std::optional<Json>> Args::optional_record(std::string_view key) const {
  const Json* value = find(key);
  if (!value || value->is_null()) return std::optional<Json>{};
  // The kind is not checked, so a number or an array passes as well.
  return std::optional<Json>{*value};
}

Result<std::optional<TimeMs>> Args::optional_time(std::string_view key) const {
  const Json* value = find(key);
  if (!value || value->is_null()) return std::optional<TimeMs>{};
  // Tested before is_number_integer, which is true for unsigned values too; those above the int64
  // range keep their value this way.
  if (value->is_number_unsigned()) return std::optional<TimeMs>{value->get<std::uint64_t>()};
  if (value->is_number_integer()) {
    // A signed value may still be non-negative when the JSON was built in code rather than parsed.
    // A negative one is the right type with a wrong value, hence "invalid value" and not
    // describe_mismatch.
    if (auto whole = value->get<std::int64_t>(); whole >= 0) return std::optional<TimeMs>{static_cast<std::uint64_t>(whole)};
    return fail(invalid(key, fmt::format("invalid value: integer `{}`, expected u128",
                                         value->get<std::int64_t>())));
  }
  return fail(invalid(key, describe_mismatch(*value, "u128")));
}

Result<Json> Args::record(std::string_view key) const {
  const Json* value = find(key);
  if (!value) return fail(missing(key));
  // A present null is returned as it is; only an absent key fails.
  return *value;
}

}  // namespace vorne::bridge
