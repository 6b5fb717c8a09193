#pragma once
// Argument extraction for one bridge call. Each accessor names its JSON key; the first failing
// accessor's error is the call's rejection text, so commands extract in the order of their table row.
#include <optional>
#include <string>
#include <string_view>

#include "base/json.hpp"
#include "base/result.hpp"

namespace vorne::bridge {

class Args {
 public:
  Args(std::string_view command, const Json& payload);

  Result<std::string> text(std::string_view key) const;
  Result<bool> flag(std::string_view key) const;
  Result<std::optional<std::string>> optional_text(std::string_view key) const;
  Result<std::optional<bool>> optional_flag(std::string_view key) const;
  // A whole JSON number that fits 32 bits (or null / absent), such as an exit status.
  Result<std::optional<int>> optional_integer(std::string_view key) const;
  // Like record, but null or absent is none.
  Result<std::optional<Json>> optional_record(std::string_view key) const;
  // A non-negative JSON integer (or null / absent); 1.5 and -1 are rejected.
  Result<std::optional<TimeMs>> optional_time(std::string_view key) const;
  // A whole record, decoded by its owner's rules; the bridge only checks presence.
  Result<Json> record(std::string_view key) const;

  std::string_view command() const { return command_; }
  std::string invalid(std::string_view key, std::string_view description) const;

 private:
  const Json* find(std::string_view key) const;
  std::string missing(std::string_view key) const;

  std::string command_;
  const Json& payload_;
};

// "invalid type: integer `5`, expected a string" and the like.
std::string describe_mismatch(const Json& value, std::string_view expected);

// A field of a record inside the arguments: "missing field `key`" when absent, or when it is not a string.
Result<std::string> record_text(const Json& record, const char* key);

}  // namespace vorne::bridge
