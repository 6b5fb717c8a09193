/*
 * Loads and saves the explorer's icon map as raw text, and collects the universe's theme files
 * with their full content. The icon calls report every failure inside their response, with `ok`
 * false and a message, while the theme listing fails as a whole on the first entry it cannot
 * confine or read. The icon text is never parsed here: a read only checks that it is valid UTF-8,
 * and a save writes what it is given.
 */
#include "commands/explorer_icons.hpp"

#include <algorithm>
#include <system_error>

#include "commands/file_io.hpp"
#include "commands/path_rules.hpp"
#include "base/utf8_text.hpp"

namespace vorne::commands {

namespace stdfs = std::filesystem;

void to_json(Json& json, const ExplorerIconsResponse& response) {
  json = Json::object();
  json["ok"] = response.ok;
  // An absent text is written as an explicit null, so the reply has all three keys whatever the
  // outcome.
  json["content"] = response.content ? Json(*response.content) : Json(nullptr);
  json["message"] = response.message ? Json(*response.message) : Json(nullptr);
}

void to_json(Json& json, const ThemeManifest& theme) {
  json = Json::object();
  json["name"] = theme.name;
  json["relativePath"] = theme.relative_path;
  json["absolutePath"] = theme.absolute_path;
  json["content"] = theme.content;
  json["kind"] = theme.kind;
}

namespace {

ExplorerIconsResponse failed(std::string message) { return {false, std::nullopt, std::move(message)}; }

}  // namespace

ExplorerIconsResponse read_explorer_icons(const stdfs::path& vault) {
  // Confined like every other universe read: a link planted in the data folder
  // must not expose a file elsewhere on the machine.
  auto file = paths::resolve_vault_path(vault, kIconsFileRelative);
  if (!file) return failed(std::string(kIconsFileNotFound));
  auto bytes = fs::read_file_bytes(file->target);
  // A missing file, an unreadable one and one that is not valid UTF-8 all give the same message;
  // the text goes into a JSON string, which must be UTF-8.
  if (!bytes || !text::is_valid_utf8(*bytes)) return failed(std::string(kIconsFileNotFound));
  return {true, std::move(*bytes), std::nullopt};
}

ExplorerIconsResponse save_explorer_icons(const stdfs::path& vault, std::string_view content) {
  const std::string folder_relative = stdfs::path(kIconsFileRelative).parent_path().string();
  auto folder = paths::resolve_vault_path(vault, folder_relative);
  if (!folder) return failed("Could not create icons directory: " + folder.error());
  std::error_code error;
  // An existing folder is no error for this call, so the second and later saves pass through it as
  // well.
  stdfs::create_directories(folder->target, error);
  if (error) return failed("Could not create icons directory: " + fs::error_text(error.value()));
  // Checked again once the folder exists: a link could lead out at the file
  // itself.
  auto file = paths::resolve_vault_path(vault, kIconsFileRelative);
  if (!file) return failed("Could not save icons file: " + file.error());
  if (auto written = fs::write_file_atomic(file->target, content); !written)
    return failed("Could not save icons file: " + written.error());
  return {true, std::nullopt, std::nullopt};
}

Result<std::vector<ThemeManifest>> list_theme_files(const stdfs::path& vault) {
  const stdfs::path themes = vault / ".orvanel" / "themes";
  std::error_code error;
  const auto status = stdfs::status(themes, error);
  // A universe without a themes folder, or one whose status cannot be read, has no themes; that is
  // an empty list and not a failure.
  if (error || !stdfs::exists(status)) return std::vector<ThemeManifest>{};
  if (auto inside = paths::ensure_inside(vault, themes); !inside) return fail(std::move(inside.error()));

  std::vector<ThemeManifest> found;
  stdfs::directory_iterator entries(themes, error);
  if (error) return fail(fs::error_text(error.value()));
  for (; entries != stdfs::directory_iterator(); entries.increment(error)) {
    const stdfs::path& entry = entries->path();
    const std::string extension = entry.extension().string();
    // The comparison is exact, so "dusk.CSS" is skipped.
    if (!text::is_valid_utf8(extension) || (extension != ".css" && extension != ".json")) continue;
    // A theme file that is a link leading out of the universe is refused like
    // the folder itself.
    if (auto inside = paths::ensure_inside(vault, entry); !inside) return fail(std::move(inside.error()));
    auto content = fs::read_file_bytes(entry);
    if (!content) return fail(std::move(content.error()));

    // The relative path is empty when none can be formed from `vault`; the entry's full path is
    // shown then.
    const stdfs::path relative = entry.lexically_relative(vault);
    std::string relative_text = relative.empty() ? entry.string() : relative.string();
    std::ranges::replace(relative_text, '\\', '/');
    const std::string stem = entry.stem().string();
    // ".orvanel/themes/dusk.css" becomes the name "dusk" and the kind "css", without its dot.
    found.push_back({text::display_text(stem.empty() ? relative_text : stem), text::display_text(relative_text),
                     text::display_text(entry), text::display_text(*content), extension.substr(1)});
  }
  // A failed increment leaves the iterator at the end, so the loop stops as if it had finished;
  // this check tells a broken-off listing from a complete one.
  if (error) return fail(fs::error_text(error.value()));
  // "dusk.css" and "dusk.json" share the name "dusk"; the stable sort leaves such pairs in listing
  // order.
  std::ranges::stable_sort(found, {}, &ThemeManifest::name);
  return found;
}

}  // namespace vorne::commands
