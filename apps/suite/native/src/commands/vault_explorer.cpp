/*
 * Carries out file operations on items named by a path relative to a universe folder, and shows
 * items in the file manager. An operation on an item first opens the universe and resolves the
 * path against it, then checks that the item exists and the new name is free, and acts through the
 * opened root where it can. Rename and move share one final step, while duplicate copies a file
 * directly or a folder by recursion. A taken name comes back as a refusal carrying the target
 * path, other failures as errors.
 */
#include "commands/vault_explorer.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fmt/format.h>
#include <memory>
#include <vector>

#include "base/utf8_text.hpp"
#include "commands/file_io.hpp"
#include "commands/file_kinds.hpp"
#include "commands/path_rules.hpp"
#include "platform/opener.hpp"
#include "platform/opener_linux.hpp"
#include "platform/trash.hpp"

namespace vorne::commands {

namespace {

using base::UniqueFd;
using paths::RootedTarget;

// The whole universe is never renamed, moved or duplicated: it is the root every path is judged by.
Result<RootedTarget> open_item(const std::filesystem::path& vault, std::string_view relative) {
  auto item = paths::open_vault_path(vault, relative);
  if (!item) return fail(item.error());
  if (item->relative.empty()) return fail(std::string(paths::kOutsideVault));
  return item;
}

// A link that leads nowhere counts as missing here, because its target is what gets looked up.
bool exists_through_links(const RootedTarget& item, const std::filesystem::path& relative) {
  return item.root.metadata(relative, true).has_value();
}

// Looks at the entry itself, so a link that leads nowhere still occupies its name.
bool entry_exists(const RootedTarget& item, const std::filesystem::path& relative) {
  return item.root.metadata(relative, false).has_value();
}

bool is_folder(const RootedTarget& item, const std::filesystem::path& relative) {
  auto info = item.root.metadata(relative, true);
  return info && S_ISDIR(info->st_mode);
}

// The last step of rename and move. Its own outcome decides whether the name was free, because
// another program may have taken it since the caller looked.
Result<WriteResult> rename_into(const RootedTarget& item, const std::filesystem::path& to_relative,
                                const std::filesystem::path& target) {
  auto outcome = item.root.rename_no_replace(item.relative, to_relative);
  if (!outcome) return fail(outcome.error());
  if (*outcome == fs::RenameOutcome::target_exists) return refused(target, std::string(kTargetExists));
  return written(target);
}

// Copies a folder's content entry by entry, every step relative to the open folders. Links are
// copied as links, so neither a link cycle nor a link out of the universe is ever followed; `skip`
// is the copy itself. Sockets, pipes and devices have no content to copy.
Result<void> copy_tree(int source, int target, const struct stat& skip) {
  // The names are gathered before anything is copied, so the loop works from a fixed list.
  auto names = base::list_names(source);
  if (!names) return fail(names.error());
  for (const auto& name : *names) {
    struct stat info {};
    if (::fstatat(source, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return fail(fs::error_text(errno));
    if (S_ISLNK(info.st_mode)) {
      // Some file systems report a size of 0 for links, hence the fallback room of 4096 bytes.
      std::string leads_to(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4096), '\0');
      ssize_t length = ::readlinkat(source, name.c_str(), leads_to.data(), leads_to.size());
      if (length < 0) return fail(fs::error_text(errno));
      // readlinkat adds no terminator and returns the length: a link to "../a.md" read into 4096
      // bytes is cut to 7, which drops the padding.
      leads_to.resize(static_cast<size_t>(length));
      if (::symlinkat(leads_to.c_str(), target, name.c_str()) != 0) return fail(fs::error_text(errno));
    } else if (S_ISDIR(info.st_mode)) {
      // The copy can lie inside its own source when the duplicated item is a link to a folder
      // above it. With a/link leading to a, the copy is made in a and would be copied into itself
      // without end. It is known by device and inode, which hold whatever path led there.
      if (info.st_dev == skip.st_dev && info.st_ino == skip.st_ino) continue;
      // The new folder gets the default permissions, not those of the source. A name that already
      // exists is accepted here, and the open below then fails unless it is a real folder.
      if (::mkdirat(target, name.c_str(), 0777) != 0 && errno != EEXIST) return fail(fs::error_text(errno));
      UniqueFd from(::openat(source, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (!from) return fail(fs::error_text(errno));
      UniqueFd to(::openat(target, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (!to) return fail(fs::error_text(errno));
      if (auto copied = copy_tree(from.get(), to.get(), skip); !copied) return copied;
    } else if (S_ISREG(info.st_mode)) {
      // The entry may have changed since it was examined: O_NOFOLLOW refuses a link in its place,
      // and O_NONBLOCK keeps a pipe from holding the open.
      UniqueFd from(::openat(source, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
      if (!from) return fail(fs::error_text(errno));
      // The mask drops the file type and keeps the permission bits: 0100644 becomes 0644.
      auto copied = base::replace_in_folder(target, name, info.st_mode & 07777, [&](int out) -> Result<void> {
        return base::read_chunks(from.get(), [&](const char* data, size_t size) { return base::write_all(out, {data, size}); });
      });
      if (!copied) return copied;
    }
  }
  return {};
}

// Tries numbered names beside the item and returns the first free one: "map.png" splits into "map"
// and "png" and gives "map copy 1.png", then "map copy 2.png" if that is taken. Returns nothing
// once all 999 are taken.
std::optional<std::filesystem::path> free_duplicate_name(const RootedTarget& item) {
  const std::string name = item.relative.filename().native();
  auto extension = extension_of(name);
  std::string stem = extension ? name.substr(0, name.size() - extension->size() - 1) : name;
  // Reached when the extension and its dot take up the whole name, which would otherwise make the
  // copy's name start with a space.
  if (stem.empty()) stem = "Copy";
  stem = text::display_text(stem);
  for (int n = 1; n <= 999; ++n) {
    std::string candidate = fmt::format("{} copy {}", stem, n);
    if (extension) candidate += "." + std::string(*extension);
    auto relative = item.relative.parent_path() / candidate;
    if (!entry_exists(item, relative)) return relative;
  }
  return std::nullopt;
}

}  // namespace

// Goes through open_vault_path directly, so the rule in open_item against the empty path does not
// apply here.
Result<WriteResult> create_folder(const std::filesystem::path& vault, std::string_view relative) {
  auto item = paths::open_vault_path(vault, relative);
  if (!item) return fail(item.error());
  if (auto made = item->root.folder(item->relative, true); !made) return fail(made.error());
  return written(item->target);
}

Result<WriteResult> rename_path(const std::filesystem::path& vault, std::string_view relative,
                                std::string_view new_name) {
  auto item = open_item(vault, relative);
  if (!item) return fail(item.error());
  if (!exists_through_links(*item, item->relative)) return fail("Path does not exist.");
  auto name = paths::sanitize_segment(new_name);
  if (!name) return fail(name.error());
  // The new name replaces only the last segment, so a rename keeps the item in its folder.
  auto to_relative = item->relative.parent_path() / *name;
  auto target = vault / to_relative;
  if (auto inside = paths::ensure_inside(vault, target); !inside) return fail(inside.error());
  // Renaming an item to the name it already has is refused here too, since the item itself is
  // found at the target.
  if (exists_through_links(*item, to_relative)) return refused(target, std::string(kTargetExists));
  return rename_into(*item, to_relative, target);
}

Result<WriteResult> move_path(const std::filesystem::path& vault, std::string_view from_relative,
                              std::string_view to_folder_relative) {
  auto item = open_item(vault, from_relative);
  if (!item) return fail(item.error());
  if (!exists_through_links(*item, item->relative)) return fail("Source path does not exist.");
  // Only the error of this call is used; the destination is built from the normalised relative
  // path below.
  auto folder = paths::resolve_vault_path(vault, to_folder_relative);
  if (!folder) return fail(folder.error());
  auto folder_relative = paths::normalize_relative_path(to_folder_relative);
  if (!folder_relative) return fail(folder_relative.error());
  // Looked up through the item's opened root, the same one the rename then works in.
  if (!is_folder(*item, *folder_relative)) return fail("Target folder does not exist.");
  // The item keeps its own name: "a/map.md" moved to "b" becomes "b/map.md". Moving it to the
  // folder it is already in gives its present path and ends as a refusal.
  auto to_relative = *folder_relative / item->relative.filename();
  auto target = vault / to_relative;
  if (auto inside = paths::ensure_inside(vault, target); !inside) return fail(inside.error());
  if (exists_through_links(*item, to_relative)) return refused(target, std::string(kTargetExists));
  return rename_into(*item, to_relative, target);
}

Result<WriteResult> duplicate_path(const std::filesystem::path& vault, std::string_view relative,
                                   const std::optional<std::string>& target_name) {
  auto item = open_item(vault, relative);
  if (!item) return fail(item.error());
  if (!exists_through_links(*item, item->relative)) return fail("Source path does not exist.");

  std::filesystem::path to_relative;
  if (target_name) {
    auto name = paths::sanitize_segment(*target_name);
    if (!name) return fail(name.error());
    to_relative = item->relative.parent_path() / *name;
  } else {
    auto free = free_duplicate_name(*item);
    if (!free) return fail("Could not find an available duplicate name.");
    to_relative = *free;
  }
  auto target = vault / to_relative;
  if (auto inside = paths::ensure_inside(vault, target); !inside) return fail(inside.error());
  // Checks the entry itself, unlike rename and move, so a link that leads nowhere also blocks the
  // name.
  if (entry_exists(*item, to_relative)) return refused(target, std::string(kTargetExists));

  // The item's own link is followed: a link to a folder is duplicated as a real folder, while
  // links found inside it stay links.
  if (is_folder(*item, item->relative)) {
    auto source = item->root.open_at(item->relative, O_RDONLY | O_DIRECTORY);
    if (!source) return fail(source.error());
    auto parent = item->root.folder(to_relative.parent_path(), false);
    if (!parent) return fail(parent.error());
    const std::string name = to_relative.filename().native();
    // Creating the folder is what claims the name, so EEXIST is a refusal like the one above, for
    // a name taken since that check.
    if (::mkdirat(parent->get(), name.c_str(), 0777) != 0) {
      if (errno == EEXIST) return refused(target, std::string(kTargetExists));
      return fail(fs::error_text(errno));
    }
    UniqueFd copy(::openat(parent->get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!copy) return fail(fs::error_text(errno));
    // The identity of the new folder, which copy_tree needs to recognise and pass over the copy.
    struct stat created {};
    if (::fstat(copy.get(), &created) != 0) return fail(fs::error_text(errno));
    if (auto copied = copy_tree(source->get(), copy.get(), created); !copied) return fail(copied.error());
  } else {
    auto source = item->root.open_regular(item->relative);
    if (!source) return fail(source.error());
    struct stat info {};
    // Taken from the open descriptor, so the permissions belong to the same file whose content is
    // read.
    if (::fstat(source->get(), &info) != 0) return fail(fs::error_text(errno));
    auto copied = item->root.replace_file(to_relative, info.st_mode & 07777, [&](int out) -> Result<void> {
      return base::read_chunks(source->get(), [&](const char* data, size_t size) { return base::write_all(out, {data, size}); });
    });
    if (!copied) return fail(copied.error());
  }
  return written(target);
}

Result<WriteResult> trash_path(const std::filesystem::path& vault, std::string_view relative, bool require_empty,
                               platform::Trash& trash) {
  // Judged on the normalised path: ".", "./" and "./." are the universe folder too.
  auto normal = paths::normalize_relative_path(relative);
  // A path that cannot be normalised passes this test and is left to open_vault_path.
  if (normal && normal->empty()) return fail("Cannot move the vault root to Trash.");
  auto item = paths::open_vault_path(vault, relative);
  if (!item) return fail(item.error());
  const auto& target = item->target;
  if (!exists_through_links(*item, item->relative)) return fail("Path does not exist.");
  // For an item that is not a folder, `require_empty` has no effect.
  if (require_empty && is_folder(*item, item->relative)) {
    auto folder = item->root.open_at(item->relative, O_RDONLY | O_DIRECTORY);
    if (!folder) return fail(folder.error());
    auto names = base::list_names(folder->get());
    if (!names) return fail(names.error());
    if (!names->empty()) return fail("Folder is not empty. Move or delete its contents first.");
  }
  if (auto moved = trash.move_to_trash(target); !moved) return fail(moved.error());
  // The item has left this path, so both optional fields stay empty.
  return WriteResult{true, text::display_text(target), std::nullopt, std::nullopt};
}

Result<WriteResult> reveal_path(const std::filesystem::path& path, platform::Opener& opener) {
  struct stat info {};
  // stat follows links, so a link that leads nowhere is reported as missing.
  if (::stat(path.c_str(), &info) != 0) return fail("Path does not exist.");
  if (auto shown = opener.reveal(path); !shown) return fail(shown.error());
  return written(path);
}

Result<WriteResult> reveal_vault(const std::filesystem::path& vault, platform::Opener& opener) {
  if (!base::is_folder(vault)) return fail("Vault path does not exist.");
  // Opening the folder itself shows it in the file manager.
  auto uri = platform::file_uri(vault);
  if (!uri) return fail(uri.error());
  if (auto shown = opener.open_url(*uri); !shown) return fail(shown.error());
  return written(vault);
}

}  // namespace vorne::commands
