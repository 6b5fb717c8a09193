/*
 * Lists the files of a universe folder as asset records and copies picked files into its asset
 * folders. Indexing checks the folder, opens it and walks it, while both imports check the folder,
 * ask a dialog for files and pass them to `import_copy`. All paths build their records in
 * `metadata_from`, so kind, extension and name follow the same rules whether a file was found or
 * just copied. Kinds come from the file name's extension alone; file contents are never inspected.
 * `assets_json` finally turns the records into the reply's list.
 */
#include "commands/canon_assets.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <system_error>
#include <utility>

#include "base/utf8_text.hpp"
#include "commands/file_io.hpp"
#include "commands/file_kinds.hpp"
#include "commands/folder_walk.hpp"
#include "commands/path_rules.hpp"
#include "commands/story_files.hpp"
#include "commands/vault_snapshot.hpp"
#include "platform/dialogs.hpp"

namespace vorne::commands {

namespace {

struct KindRule {
  std::string_view kind;
  std::array<std::string_view, 8> extensions;
};

// Rows with fewer than eight extensions leave empty views in the remaining slots. Entries must be
// lower case, because lookups compare against lowered text, and a ninth extension in a row needs a
// larger array in `KindRule`.
constexpr std::array<KindRule, 4> kKinds = {{
    {"document", {"md", "markdown", "txt", "pdf", "doc", "docx", "rtf", "odt"}},
    {"image", {"png", "jpg", "jpeg", "gif", "svg", "bmp", "webp", "avif"}},
    {"video", {"mp4", "mov", "mkv", "avi", "webm"}},
    {"audio", {"mp3", "wav", "ogg", "m4a", "aac", "flac"}},
}};

// Narrower than the "image" row above: a gif is an image asset but is not accepted as a scene
// image.
constexpr std::array<std::string_view, 3> kSceneImageExtensions = {"png", "jpg", "jpeg"};

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    // Setting bit 0x20 maps 'A' (0x41) to 'a' (0x61). Bytes outside A to Z stay as they are, so
    // UTF-8 sequences survive and the result does not depend on the locale.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c | 0x20);
  }
  return lower;
}

// The extension in ASCII lower case; none when the name has none or it is not UTF-8 text.
std::optional<std::string> lower_extension(std::string_view file_name) {
  auto extension = extension_of(file_name);
  if (!extension || !text::is_valid_utf8(*extension)) return std::nullopt;
  return ascii_lower(*extension);
}

std::string_view kind_of_extension(const std::optional<std::string>& extension) {
  // The empty test matters: an empty extension would otherwise match the unused slots of the
  // "video" row and be called a video.
  if (!extension || extension->empty()) return "other";
  for (const auto& rule : kKinds) {
    if (std::ranges::find(rule.extensions, *extension) != rule.extensions.end()) return rule.kind;
  }
  return "other";
}

// `relative` must already be text fit for the page, as it is stored unchanged. A null `info`
// leaves the size unset, which `assets_json` writes as null.
AssetMetadata metadata_from(std::string_view name, std::string relative, const struct stat* info) {
  AssetMetadata asset;
  // Only the shown name falls back to "asset"; extension and kind are still taken from the real
  // name.
  asset.name = name.empty() || !text::is_valid_utf8(name) ? "asset" : std::string(name);
  asset.path = std::move(relative);
  asset.extension = lower_extension(name);
  asset.kind = kind_of_extension(asset.extension);
  if (info) asset.size = static_cast<std::uint64_t>(info->st_size);
  return asset;
}

Result<void> check_universe(const std::filesystem::path& universe) {
  struct stat info {};
  // `stat` follows links, so a link to a folder is accepted as a universe.
  if (::stat(universe.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return fail(std::string(kNotAUniverseFolder));
  return {};
}

bool is_existing_file(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Copies `source` into `.orvanel/assets/<kind>/` (created when missing) under `first`, else under
// `numbered(1)`, `numbered(2)` ... Everything below the universe is reached through its opened
// folder, so a data or asset folder that is (or becomes) a link out of it receives nothing; the
// copy is named in one step that never replaces, so an existing entry (even a dangling link) is
// never overwritten and two imports at once cannot take the same name.
Result<AssetMetadata> import_copy(const std::filesystem::path& universe, const std::filesystem::path& source,
                                  std::string_view kind, const std::string& first,
                                  const std::function<std::string(unsigned)>& numbered) {
  auto root = paths::open_vault(universe);
  if (!root) return fail(root.error());
  auto in = base::open_regular_file(source);
  if (!in) return fail(in.error());
  struct stat info {};
  // Asks the opened descriptor rather than the path, so the mode belongs to the very file whose
  // bytes are copied, even if the path is replaced meanwhile.
  if (::fstat(in->get(), &info) != 0) return fail(fs::error_text(errno));
  const auto folder = std::filesystem::path(paths::kDataFolder) / "assets" / std::string(kind);
  // The mask keeps the source's permission bits and drops its file type. The content is streamed
  // in chunks, so a large video is never held whole in memory.
  auto copy = root->create_under_free_name(
      folder, info.st_mode & 07777,
      [&](int out) {
        return base::read_chunks(in->get(), [&](const char* data, size_t size) {
          return base::write_all(out, {data, size});
        });
      },
      [&](unsigned n) { return n == 0 ? first : numbered(n); });
  if (!copy) return fail(copy.error());
  // Name and size come from the finished copy, since the name may be a numbered one and not the
  // name that was picked.
  return metadata_from(copy->name, text::display_text((folder / copy->name).generic_string()), &copy->info);
}

struct NameParts {
  std::string stem;
  std::optional<std::string> extension;
};

// The stem and extension of a picked file; `fallback` stands in for a stem that is not UTF-8 text.
NameParts name_parts(const std::string& file_name, std::string_view fallback) {
  auto extension = extension_of(file_name);
  std::string_view stem = file_name;
  // The extra one is the dot: "map.png" has 7 bytes, and removing 3 + 1 leaves "map".
  if (extension) stem.remove_suffix(extension->size() + 1);
  NameParts parts{text::is_valid_utf8(stem) ? std::string(stem) : std::string(fallback), std::nullopt};
  if (extension) parts.extension = std::string(*extension);
  return parts;
}

// With the stem "map" and extension "png", 2 gives "map-2.png"; without an extension it gives
// "map-2".
std::string numbered_name(const NameParts& parts, unsigned n) {
  std::string name = parts.stem + "-" + std::to_string(n);
  if (parts.extension) name += "." + *parts.extension;
  return name;
}

}  // namespace

// Consumes the records: their strings are moved into the JSON values, so the caller must not read
// `assets` afterwards. A missing extension or size becomes null, so the key is present either way.
Json assets_json(std::vector<AssetMetadata>&& assets) {
  Json list = Json::array();
  list.get_ref<Json::array_t&>().reserve(assets.size());
  for (auto& asset : assets) {
    Json name = std::move(asset.name);
    Json path = std::move(asset.path);
    Json kind = asset.kind;
    Json extension = asset.extension ? Json(std::move(*asset.extension)) : Json(nullptr);
    Json size = asset.size ? Json(*asset.size) : Json(nullptr);
    list.push_back(
        record_of({{"name", &name}, {"path", &path}, {"kind", &kind}, {"extension", &extension}, {"size", &size}}));
  }
  return list;
}

std::string_view asset_kind(const std::filesystem::path& path) {
  return kind_of_extension(lower_extension(path.filename().native()));
}

// A file that cannot be examined still gets a record, with its size unknown.
AssetMetadata asset_metadata(const std::filesystem::path& universe, const std::filesystem::path& path) {
  struct stat info {};
  const bool known = ::stat(path.c_str(), &info) == 0;
  return metadata_from(path.filename().native(), relative_path(universe, path), known ? &info : nullptr);
}

std::vector<AssetMetadata> walk_canon_assets(const base::Beneath& universe) {
  std::vector<AssetMetadata> assets;
  // A link out of the universe is left out: its size would be read from outside, and the list
  // has no room for errors.
  walk_folder(universe, FolderWalk{
                            .enter_folder =
                                [](const WalkEntry& entry) {
                                  // The data folder is matched as a prefix of the whole relative
                                  // path, so only at the top level, whereas ".git" is matched by
                                  // name at any depth. Answering false keeps the walk out of that
                                  // folder.
                                  return !entry.relative.starts_with(paths::kDataFolder) && entry.name != ".git";
                                },
                            .visit_file =
                                [&](const WalkEntry& entry) {
                                  // Any top-level name that begins with the data folder's name.
                                  if (entry.relative.starts_with(paths::kDataFolder)) return;
                                  // A file whose metadata cannot be read stays in the list without
                                  // a size.
                                  auto info = entry_metadata(universe, entry);
                                  assets.push_back(metadata_from(entry.name, text::display_text(entry.relative),
                                                                 info ? &*info : nullptr));
                                },
                        });
  // Sorting by path makes the list independent of the order in which the walk meets the files.
  std::ranges::stable_sort(assets, {}, &AssetMetadata::path);
  return assets;
}

Result<std::vector<AssetMetadata>> index_canon_assets(const std::filesystem::path& universe) {
  // Checked before opening so that a missing path or a plain file gives the universe folder
  // message rather than an error from opening.
  if (auto checked = check_universe(universe); !checked) return fail(checked.error());
  auto opened = paths::open_vault(universe);
  if (!opened) return fail(opened.error());
  return walk_canon_assets(*opened);
}

// Copies the picked files one by one. The first failure ends the import with its error alone;
// files copied before it stay in the universe. With nothing picked, the list is empty.
Result<std::vector<AssetMetadata>> import_universe_assets(const std::filesystem::path& universe,
                                                          platform::Dialogs& dialogs) {
  if (auto checked = check_universe(universe); !checked) return fail(checked.error());
  std::vector<AssetMetadata> imported;
  for (const auto& picked : dialogs.pick_files("", {})) {
    // A pick that is gone or is not a regular file is skipped without an error, so the result may
    // be shorter than the selection.
    if (!is_existing_file(picked)) continue;
    const std::string file_name = picked.filename().native();
    if (file_name.empty()) return fail("Imported files need a file name.");
    const NameParts parts = name_parts(file_name, "asset");
    // The first try uses the picked name unchanged; the stem and extension matter only once that
    // name is taken.
    auto copy = import_copy(universe, picked, asset_kind(picked), file_name,
                            [&](unsigned n) { return numbered_name(parts, n); });
    if (!copy) return fail(copy.error());
    imported.push_back(std::move(*copy));
  }
  return imported;
}

// Imports at most one file. A cancelled dialog or an unsuitable pick answers an empty list, while
// a failed copy answers an error.
Result<std::vector<AssetMetadata>> import_scene_images(const std::filesystem::path& universe,
                                                       platform::Dialogs& dialogs) {
  if (auto checked = check_universe(universe); !checked) return fail(checked.error());
  auto picked = dialogs.pick_file("", {{"Scene images", {"png", "jpg", "jpeg"}}});
  if (!picked || !is_existing_file(*picked) || asset_kind(*picked) != "image") return std::vector<AssetMetadata>{};
  auto extension = lower_extension(picked->filename().native());
  // Repeats the dialog's filter on the actual name: "map.gif" passes the image test above but
  // stops here.
  if (!extension || std::ranges::find(kSceneImageExtensions, *extension) == kSceneImageExtensions.end()) {
    return std::vector<AssetMetadata>{};
  }
  const std::string file_name = picked->filename().native();
  if (file_name.empty()) return fail("Imported images need a file name.");
  NameParts parts = name_parts(file_name, "scene-image");
  // Numbered names take the lowered extension while the first try keeps the picked spelling:
  // "Map.PNG" is tried as is, then as "Map-1.png".
  parts.extension = *extension;
  auto copy = import_copy(universe, *picked, "image", file_name, [&](unsigned n) { return numbered_name(parts, n); });
  if (!copy) return fail(copy.error());
  return std::vector<AssetMetadata>{std::move(*copy)};
}

}  // namespace vorne::commands
