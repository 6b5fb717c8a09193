#include "commands/story_files.hpp"

#include <fmt/format.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>
#include <utility>

#include "bridge/args.hpp"
#include "commands/file_io.hpp"
#include "commands/file_kinds.hpp"
#include "commands/folder_walk.hpp"
#include "commands/path_rules.hpp"
#include "base/utf8_text.hpp"
#include "commands/vault_snapshot.hpp"
#include "platform/opener.hpp"
#include "platform/opener_linux.hpp"

namespace vorne::commands {

namespace {

constexpr std::string_view kDataFolder = ".orvanel";
// Folders of the data folder the story application reads; plain prefixes of the relative path.
constexpr std::array<std::string_view, 4> kStoryDataFolders = {".orvanel/.brindlewick", ".orvanel/templates",
                                                              ".orvanel/settings", ".orvanel/assets"};
// Compared as written: NOTE.MD is no story file.
constexpr std::array<std::string_view, 5> kStoryTextExtensions = {"md", "yml", "json", "yaml", "vesket"};

bool entered_by_universe_walk(const WalkEntry& entry) {
  // Version-control data is never story data, wherever it sits.
  if (entry.name == ".git" || !text::is_valid_utf8(entry.name)) return false;
  if (entry.name.front() != '.' || entry.relative == kDataFolder) return true;
  return std::ranges::any_of(kStoryDataFolders,
                             [&](std::string_view prefix) { return entry.relative.starts_with(prefix); });
}

bool read_by_universe_walk(std::string_view name) {
  auto extension = extension_of(name);
  return extension && std::ranges::find(kStoryTextExtensions, *extension) != kStoryTextExtensions.end();
}

struct Found {
  bool exists = false;
  bool folder = false;
};

Found stat_of(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  return {true, S_ISDIR(info.st_mode)};
}

Result<void> check_universe_root(const std::filesystem::path& root) {
  auto found = stat_of(root);
  if (!found.exists) return fail("Universe path does not exist: " + text::display_text(root));
  if (!found.folder) return fail("Universe path is not a directory: " + text::display_text(root));
  return {};
}

// A write refused because the file changed since the caller read it.
bool changed_since(const std::filesystem::path& path, std::optional<TimeMs> expected) {
  if (!expected) return false;
  auto current = fs::modified_ms(path);
  return current && *current != *expected;
}

}  // namespace

void to_json(Json& json, const UniverseReadError& error) {
  json = Json{{"relativePath", error.relative_path}, {"message", error.message}};
}

void to_json(Json& json, const ProjectFilePayload& payload) {
  json = Json{{"path", payload.path}, {"content", payload.content}, {"modifiedMs", json_time(payload.modified_ms)}};
}

void to_json(Json& json, const BridgeStatus& status) {
  json = Json{{"ok", status.ok}, {"runtime", status.runtime}, {"message", status.message}};
}

Json universe_json(UniverseReadResult&& result) {
  Json files = Json::array();
  files.get_ref<Json::array_t&>().reserve(result.files.size());
  for (auto& file : result.files) {
    Json relative_path = std::move(file.relative_path);
    Json absolute_path = std::move(file.absolute_path);
    Json content = std::move(file.content);
    Json modified_ms = json_time(file.modified_ms);
    files.push_back(record_of({{"relativePath", &relative_path},
                               {"absolutePath", &absolute_path},
                               {"content", &content},
                               {"modifiedMs", &modified_ms}}));
  }
  Json root_path = std::move(result.root_path);
  Json directories = std::move(result.directories);
  Json errors = result.errors;
  return record_of(
      {{"rootPath", &root_path}, {"files", &files}, {"directories", &directories}, {"errors", &errors}});
}

BridgeStatus bridge_status() { return {true, "gtkwv", "Orvanel Brindlewick desktop bridge is available."}; }

void walk_universe(const std::string& root, UniverseReadResult& result) {
  auto error = [&](const std::string& relative, std::string message) {
    result.errors.push_back({text::display_text(relative), std::move(message)});
  };
  walk_folder(root, FolderWalk{
                        .enter_folder =
                            [&](const WalkEntry& entry) {
                              if (!entered_by_universe_walk(entry)) return false;
                              result.directories.push_back(text::display_text(entry.relative));
                              return true;
                            },
                        .visit_file =
                            [&](const WalkEntry& entry) {
                              if (!read_by_universe_walk(entry.name)) return;
                              auto file = read_text_file(entry.path);
                              if (!file) return error(entry.relative, std::move(file.error()));
                              result.files.push_back({text::display_text(entry.relative),
                                                      std::move(file->absolute_path), std::move(file->content),
                                                      file->modified_ms});
                            },
                        .error = [&](const std::string& relative,
                                     int failure) { error(relative, fs::error_text(failure)); },
                        .cycle = [&](const WalkEntry& entry) { error(entry.relative, fs::error_text(ELOOP)); },
                    });
}

Result<UniverseReadResult> read_universe(const std::filesystem::path& root) {
  if (auto checked = check_universe_root(root); !checked) return fail(checked.error());
  UniverseReadResult result;
  result.root_path = text::display_text(root);
  std::string base = root.native();
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  walk_universe(base, result);
  std::ranges::stable_sort(result.files, {}, &UniverseFilePayload::relative_path);
  std::ranges::sort(result.directories);
  return result;
}

std::string relative_path(const std::filesystem::path& root, const std::filesystem::path& path) {
  auto relative = path.lexically_relative(root);
  if (relative.empty() || *relative.begin() == "..") return text::display_text(path);
  return text::display_text(relative.generic_string());
}

WriteResult write_text_file(const std::filesystem::path& path, std::string_view content) {
  if (auto done = fs::write_file_atomic(path, content); !done) return refused(path, std::move(done.error()));
  return written(path);
}

Result<WriteResult> save_universe_text_file(const std::filesystem::path& universe, std::string_view relative,
                                            std::string_view content, std::optional<TimeMs> expected) {
  if (auto checked = check_universe_root(universe); !checked) return fail(checked.error());
  if (auto checked = paths::check_story_relative_path(relative); !checked) return fail(checked.error());
  // Judged by where links lead, then written relative to the opened universe folder: a link
  // switched after the check cannot carry the write outside it.
  auto resolved = paths::open_vault_path(universe, relative);
  if (!resolved) return fail(resolved.error());
  if (changed_since(resolved->target, expected)) return refused(resolved->target, std::string(kUniverseFileChanged));
  if (auto done = resolved->root.replace_file(resolved->relative, content); !done) {
    return refused(resolved->target, std::move(done.error()));
  }
  return written(resolved->target);
}

void to_json(Json& json, const UniverseFilesWritten& result) {
  json = Json{{"written", result.written}, {"refusal", result.refusal ? Json(*result.refusal) : Json(nullptr)}};
}

Result<std::vector<UniverseTextFile>> decode_universe_text_files(const Json& json) {
  if (!json.is_array()) return fail(bridge::describe_mismatch(json, "a list of files"));
  std::vector<UniverseTextFile> files;
  files.reserve(json.size());
  for (const auto& item : json) {
    if (!item.is_object()) return fail(bridge::describe_mismatch(item, "a file"));
    UniverseTextFile file;
    for (auto [key, target] : {std::pair{"relativePath", &file.relative_path}, std::pair{"content", &file.content}}) {
      auto it = item.find(key);
      if (it == item.end()) return fail(fmt::format("missing field `{}`", key));
      if (!it->is_string()) return fail(bridge::describe_mismatch(*it, "a string"));
      *target = it->get<std::string>();
    }
    files.push_back(std::move(file));
  }
  return files;
}

Result<UniverseFilesWritten> save_universe_text_files(const std::filesystem::path& universe,
                                                      const std::vector<UniverseTextFile>& files) {
  if (auto checked = check_universe_root(universe); !checked) return fail(checked.error());
  std::vector<base::FileText> texts;
  texts.reserve(files.size());
  for (const auto& file : files) {
    if (auto checked = paths::check_story_relative_path(file.relative_path); !checked) return fail(checked.error());
    auto normal = paths::normalize_relative_path(file.relative_path);
    if (!normal) return fail(normal.error());
    if (auto inside = paths::ensure_inside(universe, paths::join(universe, *normal)); !inside) return fail(inside.error());
    texts.push_back({std::move(*normal), file.content});
  }
  auto root = paths::open_vault(universe);
  if (!root) return fail(root.error());
  // Written relative to the opened folder, as the single write does: a link switched after the
  // checks above cannot carry a write outside it.
  auto outcome = root->replace_files(texts);
  UniverseFilesWritten result{outcome.placed, std::nullopt};
  if (outcome.failure) result.refusal = refused(paths::join(universe, outcome.failed), std::move(*outcome.failure));
  return result;
}

WriteResult save_project_file(const std::filesystem::path& path, std::string_view content,
                              std::optional<TimeMs> expected) {
  if (changed_since(path, expected)) return refused(path, std::string(kProjectFileChanged));
  return write_text_file(path, content);
}

Result<ProjectFilePayload> read_project_file(const std::filesystem::path& path) {
  auto file = read_text_file(path.native());
  if (!file) return fail(std::move(file.error()));
  return ProjectFilePayload{text::display_text(path), std::move(file->content), file->modified_ms};
}

Result<WriteResult> reveal_universe(const std::filesystem::path& path, platform::Opener& opener) {
  auto found = stat_of(path);
  if (!found.folder) return fail("Universe path is not a directory: " + text::display_text(path));
  // Opening the folder shows it in the file manager.
  auto uri = platform::file_uri(path);
  if (!uri) return fail(uri.error());
  if (auto shown = opener.open_url(*uri); !shown) return fail(shown.error());
  return WriteResult{true, text::display_text(path), std::nullopt, std::nullopt};
}

}  // namespace vorne::commands
