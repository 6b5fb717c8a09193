#pragma once
// A new universe folder with its profile, taxonomy, concept template and root note; new notes
// made from the universe's templates; and the writing of one template.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.hpp"
#include "base/result.hpp"
#include "commands/write_result.hpp"

namespace vorne::commands {

struct EntityRequest {
  std::string universe_path;
  std::string folder_path;
  std::string entity_type;
  std::string name;
};

Result<WriteResult> create_universe(const std::filesystem::path& parent, std::string_view name);

Result<WriteResult> create_entity(const std::filesystem::path& vault, const EntityRequest& request);

Result<WriteResult> save_template(const std::filesystem::path& vault, std::string_view entity_type,
                                  std::string_view content, std::optional<TimeMs> expected);

// The note text a template gives for one new note: {{id}}, {{type}}, {{name}}, {{status}}
// replaced literally, every occurrence, in that order.
std::string fill_template(std::string text, std::string_view id, std::string_view type, std::string_view name);

}  // namespace vorne::commands
