#include "commands/story_files.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <iterator>
#include <span>
#include <system_error>
#include <utility>

#include "base/shares.hpp"
#include "base/utf8_text.hpp"
#include "bridge/args.hpp"
#include "bridge/json_text.hpp"
#include "commands/file_io.hpp"
#include "commands/file_kinds.hpp"
#include "commands/folder_walk.hpp"
#include "commands/path_rules.hpp"
#include "commands/vault_snapshot.hpp"
#include "platform/opener.hpp"
#include "platform/opener_linux.hpp"

namespace vorne::commands {

namespace {

// Folders of the data folder the story application reads; plain prefixes of the relative path.
constexpr std::array<std::string_view, 4> kStoryDataFolders = {".orvanel/.brindlewick", ".orvanel/templates",
                                                               ".orvanel/settings", ".orvanel/assets"};
// Compared as written: NOTE.MD is no story file.
constexpr std::array<std::string_view, 5> kStoryTextExtensions = {"md", "yml", "json", "yaml", "vesket"};

bool entered_by_universe_walk(const WalkEntry& entry) {
  // Version-control data is never story data, wherever it sits.
  if (entry.name == ".git" || !text::is_valid_utf8(entry.name)) return false;
  if (entry.name.front() != '.' || entry.relative == paths::kDataFolder) return true;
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

struct ListedFile {
  std::string relative;  // as the page receives it
  std::string path;      // bytes, for the record
  std::string open;      // root-relative bytes, to open through the root
};

struct UniverseListing {
  std::vector<ListedFile> files;
  std::vector<std::string> directories;
  std::vector<UniverseReadError> errors;
};

// The walk alone: the folders and the files to read, nothing read yet.
UniverseListing list_universe(const base::Beneath& root) {
  UniverseListing listing;
  auto error = [&](const std::string& relative, std::string message) {
    listing.errors.push_back({text::display_text(relative), std::move(message)});
  };
  // A link out is reported where the walk would have read or entered what it names.
  const auto wanted = [](const WalkEntry& entry) {
    return entered_by_universe_walk(entry) || read_by_universe_walk(entry.name);
  };
  walk_folder(root,
              FolderWalk{
                  .enter_folder =
                      [&](const WalkEntry& entry) {
                        if (!entered_by_universe_walk(entry)) return false;
                        listing.directories.push_back(text::display_text(entry.relative));
                        return true;
                      },
                  .visit_file =
                      [&](const WalkEntry& entry) {
                        if (read_by_universe_walk(entry.name)) {
                          listing.files.push_back({text::display_text(entry.relative), entry.path, entry.relative});
                        }
                      },
                  .error = [&](const std::string& relative, const std::string& message) { error(relative, message); },
                  .cycle = [&](const WalkEntry& entry) { error(entry.relative, fs::error_text(ELOOP)); },
                  .leads_out =
                      [&](const WalkEntry& entry) {
                        if (wanted(entry)) error(entry.relative, root.outside_text());
                      },
              });
  return listing;
}

// One file's record, {relativePath, absolutePath, content, modifiedMs}, as JSON text.
void append_file_record(std::string& out, const ListedFile& file, std::string_view content, const struct stat& info) {
  using bridge::TextForm;
  out += "{\"relativePath\":";
  bridge::append_json_string(out, file.relative, TextForm::ascii);
  out += ",\"absolutePath\":";
  bridge::append_json_string(out, text::display_text(file.path), TextForm::ascii);
  out += ",\"content\":";
  bridge::append_valid_json_string(out, content, TextForm::ascii);
  out += ",\"modifiedMs\":";
  bridge::append_json_text(out, json_time(base::modified_ms(info)));
  out += '}';
}

// Files are written in batches of this many; the reply's lines may be cut between batches.
constexpr size_t kFilesPerBatch = 64;
// Threads that read at once on a large universe; the page cache feeds each at memory speed.
constexpr size_t kMaxReaders = 4;
constexpr size_t kFilesPerReader = 256;

struct ReadRange {
  std::vector<std::uint8_t> text;  // ready JSON text, batches separated by `bridge::kReadyCut`
  std::vector<UniverseReadError> errors;
};

// Reads `files` in order and writes their records while each text is still in the cache: the
// texts are never kept, only their JSON. A batch is written into a small reused buffer, then
// appended to the range's text, whose room is reserved once.
void read_range(const base::Beneath& root, std::span<const ListedFile> files, ReadRange& range) {
  std::string content;
  std::string batch;
  struct stat info {};
  // About 5 KiB of text a note; more grows the room, less leaves it untouched.
  bridge::reserve_ready_text(range.text, files.size() * 6 * 1024);
  for (size_t from = 0; from < files.size(); from += kFilesPerBatch) {
    batch.clear();
    for (const auto& file : files.subspan(from, std::min(kFilesPerBatch, files.size() - from))) {
      if (auto refused = read_text_into(root, file.open, content, info)) {
        range.errors.push_back({file.relative, std::move(*refused)});
        continue;
      }
      if (!batch.empty()) batch += ',';
      append_file_record(batch, file, content, info);
    }
    if (batch.empty()) continue;
    if (!range.text.empty()) range.text.insert(range.text.end(), bridge::kReadyCut.begin(), bridge::kReadyCut.end());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(batch.data());
    range.text.insert(range.text.end(), bytes, bytes + batch.size());
  }
}

struct ReadFiles {
  Json files = Json::array();
  std::vector<UniverseReadError> errors;
};

// A large universe is read by a few threads, each a contiguous share of the sorted list, joined in
// order: the reply is the same whichever thread read what.
ReadFiles read_listed_files(const base::Beneath& root, const std::vector<ListedFile>& files) {
  std::vector<ReadRange> ranges(base::share_count(files.size(), kFilesPerReader, kMaxReaders));
  base::run_shares(files.size(), ranges.size(), [&](size_t share, size_t from, size_t to) {
    read_range(root, std::span(files).subspan(from, to - from), ranges[share]);
  });

  ReadFiles result;
  for (auto& range : ranges) {
    if (!range.text.empty()) result.files.push_back(bridge::ready_json(std::move(range.text)));
    std::ranges::move(range.errors, std::back_inserter(result.errors));
  }
  return result;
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

BridgeStatus bridge_status() { return {true, "gtkwv", "Orvanel Brindlewick desktop bridge is available."}; }

Result<Json> read_universe(const std::filesystem::path& root) {
  if (auto checked = check_universe_root(root); !checked) return fail(checked.error());
  UniverseListing listing;
  ReadFiles read;
  if (auto opened = base::Beneath::open(root, std::string(paths::kOutsideVault)); !opened) {
    listing.errors.push_back({"", std::move(opened.error())});
  } else {
    listing = list_universe(*opened);
    std::ranges::stable_sort(listing.files, {}, &ListedFile::relative);
    std::ranges::sort(listing.directories);
    read = read_listed_files(*opened, listing.files);
  }
  std::ranges::move(read.errors, std::back_inserter(listing.errors));
  Json root_path = text::display_text(root);
  Json directories = std::move(listing.directories);
  Json errors = listing.errors;
  return record_of(
      {{"rootPath", &root_path}, {"files", &read.files}, {"directories", &directories}, {"errors", &errors}});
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
                                            std::string_view content, std::optional<TimeMs> expected,
                                            std::optional<bool> create_only) {
  if (auto checked = check_universe_root(universe); !checked) return fail(checked.error());
  if (auto checked = paths::check_story_relative_path(relative); !checked) return fail(checked.error());
  // Judged by where links lead, then written relative to the opened universe folder: a link
  // switched after the check cannot carry the write outside it.
  auto resolved = paths::open_vault_path(universe, relative);
  if (!resolved) return fail(resolved.error());
  if (changed_since(resolved->target, expected)) return refused(resolved->target, std::string(kUniverseFileChanged));
  if (create_only.value_or(false)) {
    auto created = resolved->root.create_file(resolved->relative, content);
    if (!created) return refused(resolved->target, std::move(created.error()));
    if (*created == base::RenameOutcome::target_exists) return refused(resolved->target, std::string(kUniverseFileExists));
    return written(resolved->target);
  }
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
    auto relative_path = bridge::record_text(item, "relativePath");
    if (!relative_path) return fail(relative_path.error());
    auto content = bridge::record_text(item, "content");
    if (!content) return fail(content.error());
    files.push_back({std::move(*relative_path), std::move(*content)});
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
    if (auto inside = paths::ensure_inside(universe, paths::join(universe, *normal)); !inside)
      return fail(inside.error());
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
