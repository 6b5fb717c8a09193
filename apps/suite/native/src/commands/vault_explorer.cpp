#include "commands/vault_explorer.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fmt/format.h>
#include <memory>
#include <vector>

#include "commands/file_io.hpp"
#include "commands/file_kinds.hpp"
#include "commands/path_rules.hpp"
#include "commands/utf8_text.hpp"
#include "platform/opener.hpp"
#include "platform/opener_linux.hpp"
#include "platform/trash.hpp"

namespace vorne::commands {

namespace {

bool metadata_readable(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// An entry of that name is there, even a dangling link.
bool entry_exists(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

bool is_folder(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

Result<std::vector<std::string>> list_names(const std::filesystem::path& folder) {
  struct CloseDir {
    void operator()(DIR* dir) const { ::closedir(dir); }
  };
  std::unique_ptr<DIR, CloseDir> dir(::opendir(folder.c_str()));
  if (!dir) return fail(fs::error_text(errno));
  std::vector<std::string> names;
  for (;;) {
    errno = 0;
    dirent* entry = ::readdir(dir.get());
    if (!entry) {
      if (errno != 0) return fail(fs::error_text(errno));
      return names;
    }
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
}

Result<WriteResult> rename_into(const std::filesystem::path& source, const std::filesystem::path& target) {
  auto outcome = fs::rename_no_replace(source, target);
  if (!outcome) return fail(outcome.error());
  if (*outcome == fs::RenameOutcome::target_exists) return refused(target, std::string(kTargetExists));
  return written(target);
}

// Copies a folder's content entry by entry. Links inside it are copied as links, so a link cycle
// is never followed; `skip` is the copy itself, in case the source reaches it through a link.
Result<void> copy_tree(const std::filesystem::path& source, const std::filesystem::path& target,
                       const struct stat& skip) {
  auto names = list_names(source);
  if (!names) return fail(names.error());
  for (const auto& name : *names) {
    auto from = source / name;
    auto to = target / name;
    struct stat info {};
    if (::lstat(from.c_str(), &info) != 0) return fail(fs::error_text(errno));
    if (S_ISLNK(info.st_mode)) {
      std::error_code ec;
      auto leads_to = std::filesystem::read_symlink(from, ec);
      if (!ec) std::filesystem::create_symlink(leads_to, to, ec);
      if (ec) return fail(ec.message());
    } else if (S_ISDIR(info.st_mode)) {
      if (info.st_dev == skip.st_dev && info.st_ino == skip.st_ino) continue;
      if (::mkdir(to.c_str(), 0777) != 0 && errno != EEXIST) return fail(fs::error_text(errno));
      if (auto copied = copy_tree(from, to, skip); !copied) return copied;
    } else if (S_ISREG(info.st_mode)) {
      if (auto copied = fs::copy_file_atomic(from, to); !copied) return copied;
    }
    // Sockets, pipes and devices have no content to copy.
  }
  return {};
}

std::optional<std::filesystem::path> free_duplicate_name(const std::filesystem::path& source) {
  const std::string name = source.filename().native();
  auto extension = extension_of(name);
  std::string stem = extension ? name.substr(0, name.size() - extension->size() - 1) : name;
  if (stem.empty()) stem = "Copy";
  stem = text::display_text(stem);
  for (int n = 1; n <= 999; ++n) {
    std::string candidate = fmt::format("{} copy {}", stem, n);
    if (extension) candidate += "." + std::string(*extension);
    auto path = source.parent_path() / candidate;
    if (!entry_exists(path)) return path;
  }
  return std::nullopt;
}

}  // namespace

Result<WriteResult> create_folder(const std::filesystem::path& vault, std::string_view relative) {
  auto resolved = paths::resolve_vault_path(vault, relative);
  if (!resolved) return fail(resolved.error());
  std::error_code ec;
  std::filesystem::create_directories(resolved->target, ec);
  if (ec) return fail(ec.message());
  if (!is_folder(resolved->target)) return fail(fs::error_text(EEXIST));
  return written(resolved->target);
}

Result<WriteResult> rename_path(const std::filesystem::path& vault, std::string_view relative,
                                std::string_view new_name) {
  auto resolved = paths::resolve_vault_path(vault, relative);
  if (!resolved) return fail(resolved.error());
  const auto& source = resolved->target;
  if (!metadata_readable(source)) return fail("Path does not exist.");
  auto name = paths::sanitize_segment(new_name);
  if (!name) return fail(name.error());
  if (!source.has_parent_path()) return fail("Path has no parent directory.");
  auto target = source.parent_path() / *name;
  if (auto inside = paths::ensure_inside(vault, target); !inside) return fail(inside.error());
  if (metadata_readable(target)) return refused(target, std::string(kTargetExists));
  return rename_into(source, target);
}

Result<WriteResult> move_path(const std::filesystem::path& vault, std::string_view from_relative,
                              std::string_view to_folder_relative) {
  auto resolved = paths::resolve_vault_path(vault, from_relative);
  if (!resolved) return fail(resolved.error());
  const auto& source = resolved->target;
  if (!metadata_readable(source)) return fail("Source path does not exist.");
  auto folder = paths::resolve_vault_path(vault, to_folder_relative);
  if (!folder) return fail(folder.error());
  if (!is_folder(folder->target)) return fail("Target folder does not exist.");
  if (!source.has_filename()) return fail("Source path has no file name.");
  auto target = folder->target / source.filename();
  if (auto inside = paths::ensure_inside(vault, target); !inside) return fail(inside.error());
  if (metadata_readable(target)) return refused(target, std::string(kTargetExists));
  return rename_into(source, target);
}

Result<WriteResult> duplicate_path(const std::filesystem::path& vault, std::string_view relative,
                                   const std::optional<std::string>& target_name) {
  auto resolved = paths::resolve_vault_path(vault, relative);
  if (!resolved) return fail(resolved.error());
  const auto& source = resolved->target;
  if (!metadata_readable(source)) return fail("Source path does not exist.");
  if (!source.has_parent_path()) return fail("Path has no parent directory.");

  std::filesystem::path target;
  if (target_name) {
    auto name = paths::sanitize_segment(*target_name);
    if (!name) return fail(name.error());
    target = source.parent_path() / *name;
  } else {
    auto free = free_duplicate_name(source);
    if (!free) return fail("Could not find an available duplicate name.");
    target = *free;
  }
  if (auto inside = paths::ensure_inside(vault, target); !inside) return fail(inside.error());
  if (entry_exists(target)) return refused(target, std::string(kTargetExists));

  if (is_folder(source)) {
    std::error_code ec;
    std::filesystem::create_directories(target, ec);
    if (ec) return fail(ec.message());
    struct stat created {};
    if (::stat(target.c_str(), &created) != 0) return fail(fs::error_text(errno));
    if (auto copied = copy_tree(source, target, created); !copied) return fail(copied.error());
  } else if (auto copied = fs::copy_file_atomic(source, target); !copied) {
    return fail(copied.error());
  }
  return written(target);
}

Result<WriteResult> trash_path(const std::filesystem::path& vault, std::string_view relative, bool require_empty,
                               platform::Trash& trash) {
  if (text::trim(relative).empty()) return fail("Cannot move the vault root to Trash.");
  auto resolved = paths::resolve_vault_path(vault, relative);
  if (!resolved) return fail(resolved.error());
  const auto& target = resolved->target;
  if (!metadata_readable(target)) return fail("Path does not exist.");
  if (require_empty && is_folder(target)) {
    auto names = list_names(target);
    if (!names) return fail(names.error());
    if (!names->empty()) return fail("Folder is not empty. Move or delete its contents first.");
  }
  if (auto moved = trash.move_to_trash(target); !moved) return fail(moved.error());
  return WriteResult{true, text::display_text(target), std::nullopt, std::nullopt};
}

Result<WriteResult> reveal_path(const std::filesystem::path& path, platform::Opener& opener) {
  if (!metadata_readable(path)) return fail("Path does not exist.");
  if (auto shown = opener.reveal(path); !shown) return fail(shown.error());
  return written(path);
}

Result<WriteResult> reveal_vault(const std::filesystem::path& vault, platform::Opener& opener) {
  if (!is_folder(vault)) return fail("Vault path does not exist.");
  // Opening the folder itself shows it in the file manager.
  auto uri = platform::file_uri(vault);
  if (!uri) return fail(uri.error());
  if (auto shown = opener.open_url(*uri); !shown) return fail(shown.error());
  return written(vault);
}

}  // namespace vorne::commands
