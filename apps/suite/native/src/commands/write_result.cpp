/*
 * Builds the answer to a write and turns it into JSON, reading the modification time from disk at
 * the moment the answer is made.
 */
#include "commands/write_result.hpp"

#include "base/utf8_text.hpp"
#include "commands/file_io.hpp"

namespace vorne::commands {

WriteResult written(const std::filesystem::path& path) {
  return {true, text::display_text(path), fs::modified_ms(path), std::nullopt};
}

WriteResult refused(const std::filesystem::path& path, std::string message) {
  return {false, text::display_text(path), fs::modified_ms(path), std::move(message)};
}

void to_json(Json& json, const WriteResult& result) {
  // The message key is present on success too, as an explicit null.
  json = Json{{"ok", result.ok},
              {"path", result.path},
              {"modifiedMs", json_time(result.modified_ms)},
              {"message", result.message ? Json(*result.message) : Json(nullptr)}};
}

}  // namespace vorne::commands
