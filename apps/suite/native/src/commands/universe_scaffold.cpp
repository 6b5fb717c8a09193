#include "commands/universe_scaffold.hpp"

#include <fmt/format.h>
#include <sys/stat.h>

#include <system_error>

#include "commands/file_io.hpp"
#include "commands/path_rules.hpp"
#include "commands/slug.hpp"
#include "commands/utf8_text.hpp"
#include "commands/vault_files.hpp"

namespace vorne::commands {

namespace {

constexpr std::string_view kTaxonomy =
    "specVersion: \"0.1\"\n"
    "types:\n"
    "  universe:\n"
    "    label: Universe\n"
    "    description: Top-level world or project folder opened by Halvenmoor.\n"
    "  concept:\n"
    "    label: Concept\n"
    "    description: Flexible note for lore, ideas, rules, or planning.\n"
    "    properties:\n"
    "      related:\n"
    "        type: entityRefList\n"
    "  character:\n"
    "    label: Character\n"
    "    description: Person, creature, or actor in the universe.\n"
    "  location:\n"
    "    label: Location\n"
    "    description: Place, region, settlement, room, or landmark.\n"
    "  item:\n"
    "    label: Item\n"
    "    description: Portable object, relic, tool, artifact, or inventory-relevant entity.\n";

constexpr std::string_view kConceptTemplate =
    "---\n"
    "id: {{id}}\n"
    "type: concept\n"
    "name: \"{{name}}\"\n"
    "status: {{status}}\n"
    "tags: []\n"
    "aliases: []\n"
    "---\n"
    "\n"
    "# {{name}}\n"
    "\n";

// A double-quoted YAML scalar needs its backslashes and double quotes escaped.
std::string quoted_yaml(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') quoted.push_back('\\');
    quoted.push_back(c);
  }
  return quoted + "\"";
}

std::string profile_text(const std::string& name) {
  Json profile = {{"name", name}, {"icon", {{"type", "preset"}, {"value", "book"}}}};
  return fs::to_json_text(profile);
}

std::string root_note_text(std::string_view id, std::string_view name) {
  return fmt::format(
      "---\nid: {}\ntype: universe\nname: {}\nstatus: draft\ntags: []\naliases: []\n---\n\n# {}\n\n"
      "Start shaping this universe here.\n\n- [[First Concept]]\n",
      id, quoted_yaml(name), name);
}

// The note written when the universe has no template for the type. The name is quoted so that a
// name such as "Battle: Aftermath" still gives valid front matter.
std::string default_note_text(std::string_view id, std::string_view type, std::string_view name) {
  return fmt::format("---\nid: {}\ntype: {}\nname: {}\nstatus: draft\n---\n\n# {}\n", id, type, quoted_yaml(name),
                     name);
}

Result<void> write_if_missing(const std::filesystem::path& path, std::string_view content) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) return {};
  return fs::write_file_atomic(path, content);
}

std::filesystem::path template_path(const std::filesystem::path& vault, const std::string& entity_type) {
  return vault / ".orvanel" / "templates" / (entity_type + ".md");
}

void replace_all(std::string& text, std::string_view placeholder, std::string_view value) {
  for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

}  // namespace

std::string fill_template(std::string text, std::string_view id, std::string_view type, std::string_view name) {
  replace_all(text, "{{id}}", id);
  replace_all(text, "{{type}}", type);
  replace_all(text, "{{name}}", name);
  replace_all(text, "{{status}}", "draft");
  return text;
}

Result<WriteResult> create_universe(const std::filesystem::path& parent, std::string_view requested_name) {
  auto name = paths::sanitize_segment(requested_name);
  if (!name) return fail(name.error());
  const auto folder = parent / *name;
  if (auto inside = paths::ensure_inside(parent, folder); !inside) return fail(inside.error());

  std::error_code ec;
  if (std::filesystem::exists(folder, ec)) {
    std::filesystem::directory_iterator entries(folder, ec);
    if (ec) return fail(ec.message());
    if (entries != std::filesystem::directory_iterator()) {
      return refused(folder, "Universe folder already exists and is not empty.");
    }
  } else {
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail(ec.message());
  }

  std::string id = slugify(*name);
  if (id.empty()) id = "universe";
  const auto data = folder / ".orvanel";
  const std::pair<std::filesystem::path, std::string> files[] = {
      {data / "universe.json", profile_text(*name)},
      {data / "taxonomy.yaml", std::string(kTaxonomy)},
      {data / "templates" / "concept.md", std::string(kConceptTemplate)},
      {folder / (*name + ".md"), root_note_text(id, *name)},
  };
  for (const auto& [path, content] : files) {
    if (auto done = write_if_missing(path, content); !done) return fail(done.error());
  }
  return written(folder);
}

Result<WriteResult> create_entity(const std::filesystem::path& vault, const EntityRequest& request) {
  auto universe = paths::normalize_relative_path(request.universe_path);
  if (!universe) return fail(universe.error());
  auto folder = paths::normalize_relative_path(request.folder_path);
  if (!folder) return fail(folder.error());
  auto type = paths::sanitize_segment(request.entity_type);
  if (!type) return fail(type.error());

  const std::string name(text::trim(request.name));
  if (name.empty()) return fail("Entity name is required.");
  const std::string slug = slugify(name);
  if (slug.empty()) return fail("Entity name must contain at least one alphanumeric character.");

  const auto note = paths::join(paths::join(vault, *universe), *folder) / (slug + ".md");
  if (auto inside = paths::ensure_inside(vault, note); !inside) return fail(inside.error());
  std::error_code ec;
  if (std::filesystem::exists(note, ec)) return refused(note, "Entity file already exists.");

  std::string content;
  const auto template_file = template_path(vault, *type);
  if (std::filesystem::exists(template_file, ec)) {
    auto text = fs::read_file_bytes(template_file);
    if (!text) return fail(text.error());
    content = fill_template(std::move(*text), slug, *type, name);
  } else {
    content = default_note_text(slug, *type, name);
  }
  return write_file_checked(note, content, std::nullopt);
}

Result<WriteResult> save_template(const std::filesystem::path& vault, std::string_view entity_type,
                                  std::string_view content, std::optional<TimeMs> expected) {
  auto type = paths::sanitize_segment(entity_type);
  if (!type) return fail(type.error());
  const auto path = template_path(vault, *type);
  if (auto inside = paths::ensure_inside(vault, path); !inside) return fail(inside.error());
  return write_file_checked(path, content, expected);
}

}  // namespace vorne::commands
