/*
 * Creates universes with their starter files, creates entity notes, and saves the templates those
 * notes are made from. Names and paths are checked first; the folder is then opened and files are
 * written relative to it. A name's slug serves as the note's id, and for an entity as its file
 * name too. Template text goes through `fill_template`, which escapes a value only where its
 * placeholder stands inside quoted front matter. An occupied folder or an existing note is
 * answered with `refused`, while bad input and failed steps return `fail`.
 */
#include "commands/universe_scaffold.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include <system_error>

#include "base/files.hpp"
#include "base/utf8_text.hpp"
#include "commands/file_io.hpp"
#include "commands/path_rules.hpp"
#include "commands/slug.hpp"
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

// The placeholders are the ones `fill_template` knows. `{{name}}` stands twice on purpose: the
// quoted one in the front matter receives escaped text, the heading receives the name as typed.
// For the name The "Red" Door they become "The \"Red\" Door" and # The "Red" Door.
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

// Built as a Json value rather than formatted text, so quotes and backslashes in the name are
// escaped by the serializer.
std::string profile_text(const std::string& name) {
  Json profile = {{"name", name}, {"icon", {{"type", "preset"}, {"value", "book"}}}};
  return fs::to_json_text(profile);
}

// `id` goes in unquoted, which holds as long as it is slug text (a-z, 0-9 and '-'); the free-form
// name is quoted in the front matter and left literal in the heading.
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

// `entity_type` becomes part of a file name here, so callers pass it through
// `paths::sanitize_segment` first.
std::filesystem::path template_relative(const std::string& entity_type) {
  return std::filesystem::path(".orvanel") / "templates" / (entity_type + ".md");
}

enum class Quoting { none, double_quoted, single_quoted };

// How the YAML front matter quotes the text at `at`: only the front matter (between the opening
// "---" line and the next "---" line) is YAML; the body is Markdown and stays literal.
Quoting quoting_at(const std::string& text, size_t at) {
  if (!text.starts_with("---\n") && !text.starts_with("---\r\n")) return Quoting::none;
  size_t first_line_end = text.find('\n');
  // Searching from the first line's own newline lets an empty front matter, "---" directly
  // followed by "---", find its closing line.
  size_t close = text.find("\n---", first_line_end);
  while (close != std::string::npos) {
    size_t after = close + 4;
    // Only a line that is exactly "---" closes the front matter; one such as "----" or "---x" is
    // passed over and the search goes on.
    if (after == text.size() || text[after] == '\n' || text[after] == '\r') break;
    close = text.find("\n---", after);
  }
  if (at <= first_line_end || close == std::string::npos || at > close) return Quoting::none;
  // `at` lies beyond the first newline here, so `at - 1` cannot underflow and `rfind` always finds
  // a line start. In the line name: "{{name}}" the scan covers name: " and ends in the
  // double-quoted state.
  size_t line_start = text.rfind('\n', at - 1) + 1;
  Quoting state = Quoting::none;
  for (size_t i = line_start; i < at; ++i) {
    char c = text[i];
    if (state == Quoting::double_quoted) {
      // The escaped character is skipped, so \" does not end the scalar.
      if (c == '\\') ++i;
      else if (c == '"') state = Quoting::none;
    } else if (state == Quoting::single_quoted) {
      if (c == '\'') state = Quoting::none;  // a doubled quote reopens at once
    } else if (c == '"') {
      state = Quoting::double_quoted;
    } else if (c == '\'') {
      state = Quoting::single_quoted;
    } else if (c == '#' && (i == line_start || text[i - 1] == ' ')) {
      return Quoting::none;  // a comment
    }
  }
  return state;
}

// The value as the inside of a double-quoted YAML scalar.
std::string double_quoted_inside(std::string_view value) {
  std::string escaped;
  // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for control characters below 0x20;
  // they are copied unchanged.
  for (unsigned char c : value) {
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case '"': escaped += "\\\""; break;
      case '\n': escaped += "\\n"; break;
      case '\r': escaped += "\\r"; break;
      case '\t': escaped += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          escaped += fmt::format("\\x{:02x}", c);
        } else {
          escaped.push_back(static_cast<char>(c));
        }
    }
  }
  return escaped;
}

std::string single_quoted_inside(std::string_view value) {
  std::string escaped;
  for (char c : value) {
    // YAML's only escape inside single quotes is the doubled quote: it's becomes it''s.
    if (c == '\'') escaped.push_back('\'');
    escaped.push_back(c);
  }
  return escaped;
}

// Every occurrence replaced, left to right; inside a quoted front-matter scalar the value is
// escaped for that quoting, so a name holding a quote or a backslash still gives valid YAML.
void substitute(std::string& text, std::string_view placeholder, std::string_view value) {
  for (size_t at = text.find(placeholder); at != std::string::npos;) {
    std::string replacement;
    // Judged anew for each occurrence, because the same placeholder can stand both in a quoted
    // scalar and in the body, and earlier replacements shift the offsets.
    switch (quoting_at(text, at)) {
      case Quoting::double_quoted: replacement = double_quoted_inside(value); break;
      case Quoting::single_quoted: replacement = single_quoted_inside(value); break;
      case Quoting::none: replacement = std::string(value); break;
    }
    text.replace(at, placeholder.size(), replacement);
    // Resuming behind the inserted text keeps a value that contains its own placeholder from being
    // replaced again without end.
    at = text.find(placeholder, at + replacement.size());
  }
}

}  // namespace

std::string fill_template(std::string text, std::string_view id, std::string_view type, std::string_view name) {
  substitute(text, "{{id}}", id);
  substitute(text, "{{type}}", type);
  substitute(text, "{{name}}", name);
  substitute(text, "{{status}}", "draft");
  return text;
}

// Accepts a folder that is absent or empty. The starter files are written in order and the first
// failure ends the call, leaving those already written in place.
Result<WriteResult> create_universe(const std::filesystem::path& parent, std::string_view requested_name) {
  auto name = paths::sanitize_segment(requested_name);
  if (!name) return fail(name.error());
  const auto folder = parent / *name;
  if (auto inside = paths::ensure_inside(parent, folder); !inside) return fail(inside.error());
  auto parent_root = paths::open_vault(parent);
  if (!parent_root) return fail(parent_root.error());

  if (parent_root->metadata(*name, true)) {
    auto listed = parent_root->open_at(*name, O_RDONLY | O_DIRECTORY);
    if (!listed) return fail(listed.error());
    auto names = base::list_names(listed->get());
    if (!names) return fail(names.error());
    // An occupied folder is a normal answer carrying `refused`, not a command error, and nothing
    // in it has been touched.
    if (!names->empty()) return refused(folder, "Universe folder already exists and is not empty.");
  } else if (auto made = parent_root->folder(*name, true); !made) {
    return fail(made.error());
  }
  auto universe = paths::open_vault(folder);
  if (!universe) return fail(universe.error());

  std::string id = slugify(*name);
  // A name with no ASCII letter or digit gives an empty slug, but the note still needs an id. The
  // folder and the root note's file name keep the full name.
  if (id.empty()) id = "universe";
  const std::filesystem::path data = ".orvanel";
  const std::pair<std::filesystem::path, std::string> files[] = {
      {data / "universe.json", profile_text(*name)},
      {data / "taxonomy.yaml", std::string(kTaxonomy)},
      {data / "templates" / "concept.md", std::string(kConceptTemplate)},
      {*name + ".md", root_note_text(id, *name)},
  };
  for (const auto& [relative, content] : files) {
    if (universe->metadata(relative, false)) continue;  // written only when missing
    if (auto done = universe->replace_file(relative, content); !done) return fail(done.error());
  }
  return written(folder);
}

// Every field of the request is checked before the vault is opened. With universe path "worlds",
// folder "people" and name "Ana Vale", the note is worlds/people/ana-vale.md with id ana-vale.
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
  // Unlike a universe, an entity has no fallback: its slug is also the file name, and a shared
  // default would make such names collide.
  if (slug.empty()) return fail("Entity name must contain at least one alphanumeric character.");

  const auto relative = paths::join(*universe, *folder) / (slug + ".md");
  const auto note = vault / relative;
  // The folder part may pass the text checks and still be a link leading elsewhere, so the joined
  // path is confined as well.
  if (auto inside = paths::ensure_inside(vault, note); !inside) return fail(inside.error());
  auto root = paths::open_vault(vault);
  if (!root) return fail(root.error());
  // Different names can share a slug: "Ana Vale" and "ana-vale" both give ana-vale.md, and the
  // second one is refused here.
  if (root->metadata(relative, true)) return refused(note, "Entity file already exists.");

  std::string content;
  const auto template_file = template_relative(*type);
  // Templates are looked up below the vault itself, not below `universe_path`. A template that is
  // present but cannot be read fails the call instead of falling back to the default note.
  if (root->metadata(template_file, true)) {
    auto in = root->open_regular(template_file);
    if (!in) return fail(in.error());
    auto text = base::read_all(in->get());
    if (!text) return fail(text.error());
    content = fill_template(std::move(*text), slug, *type, name);
  } else {
    content = default_note_text(slug, *type, name);
  }
  // `root` is moved into the target, so the note is written through the same opened folder that
  // was used for the existence check and the template.
  return write_file_checked(paths::RootedTarget{std::move(*root), relative, note}, content, std::nullopt);
}

// Writes to the path `create_entity` reads for the same type, so later notes of that type start
// from this content. `expected` is handed on to `write_file_checked`.
Result<WriteResult> save_template(const std::filesystem::path& vault, std::string_view entity_type,
                                  std::string_view content, std::optional<TimeMs> expected) {
  auto type = paths::sanitize_segment(entity_type);
  if (!type) return fail(type.error());
  auto file = paths::open_vault_path(vault, template_relative(*type).native());
  if (!file) return fail(file.error());
  return write_file_checked(*file, content, expected);
}

}  // namespace vorne::commands
