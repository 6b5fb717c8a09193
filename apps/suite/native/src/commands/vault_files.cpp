/*
 * Saves text with an optional check against outside changes, and carries binary files in and out
 * as Base64 under a size limit. Saves inside a universe work relative to its opened root and share
 * one helper that refuses folders and paths without a file name; the overload for a plain path
 * makes the same checks itself. Media size is judged before the costly step and again on the
 * actual bytes.
 */
#include "commands/vault_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "base/base64.hpp"
#include "base/files.hpp"
#include "commands/file_io.hpp"
#include "commands/path_rules.hpp"

namespace vorne::commands {

namespace {

constexpr std::string_view kIntoFolder = "Cannot write file content to a directory.";
constexpr std::string_view kNoParent = "Path has no parent directory.";

// A missing file passes the folder check, so the write can create it. A path such as "notes/" has
// no file name and is refused.
Result<void> write_bytes(const paths::RootedTarget& file, std::string_view bytes) {
  auto info = file.root.metadata(file.relative, true);
  if (info && S_ISDIR(info->st_mode)) return fail(std::string(kIntoFolder));
  if (file.relative.empty() || !file.relative.has_filename()) return fail(std::string(kNoParent));
  return file.root.replace_file(file.relative, bytes);
}

// Base64 grows data by a third: text longer than this cannot decode to less than the limit.
constexpr std::size_t kMediaLimitBase64 = (kMediaLimitBytes + 2) / 3 * 4;

}  // namespace

Result<WriteResult> write_file_checked(const paths::RootedTarget& file, std::string_view content,
                                       std::optional<TimeMs> expected) {
  auto info = file.root.metadata(file.relative, true);
  if (info && S_ISDIR(info->st_mode)) return fail(std::string(kIntoFolder));
  // The check needs both an expected time and an existing file: a file deleted in the meantime is
  // written again, not refused.
  if (expected && info) {
    auto current = base::modified_ms(*info);
    // Any difference refuses the save, an older time as well as a newer one. If no time can be
    // had, the write goes ahead.
    if (current && *current != *expected) return refused(file.target, std::string(kChangedExternally));
  }
  if (auto done = write_bytes(file, content); !done) return fail(done.error());
  return written(file.target);
}

Result<WriteResult> write_file_checked(const std::filesystem::path& path, std::string_view content,
                                       std::optional<TimeMs> expected) {
  if (base::is_folder(path)) return fail(std::string(kIntoFolder));
  if (expected) {
    auto current = fs::modified_ms(path);
    if (current && *current != *expected) return refused(path, std::string(kChangedExternally));
  }
  if (path.empty() || !path.has_filename()) return fail(std::string(kNoParent));
  if (auto done = fs::write_file_atomic(path, content); !done) return fail(done.error());
  return written(path);
}

Result<std::string> read_file_base64(const std::filesystem::path& vault, std::string_view relative) {
  auto file = paths::open_vault_path(vault, relative);
  if (!file) return fail(file.error());
  auto info = file->root.metadata(file->relative, true);
  // Whatever made the lookup fail, the caller is told that the file was not found.
  if (!info) return fail(fs::error_text(ENOENT));
  if (!S_ISREG(info->st_mode)) return fail("Path is not a file.");
  // Spares reading a file already known to be too large.
  if (static_cast<std::uint64_t>(info->st_size) > kMediaLimitBytes) {
    return fail("File is too large to preview (limit 10 MB).");
  }
  auto in = file->root.open_regular(file->relative);
  if (!in) return fail(in.error());
  auto bytes = base::read_all(in->get());
  if (!bytes) return fail(bytes.error());
  // Judged again on the bytes read, since the file may have grown after its size was taken.
  if (bytes->size() > kMediaLimitBytes) return fail("File is too large to preview (limit 10 MB).");
  return base64::encode(*bytes);
}

Result<WriteResult> save_binary_file(const std::filesystem::path& vault, std::string_view relative,
                                     std::string_view base64_content) {
  auto file = paths::open_vault_path(vault, relative);
  if (!file) return fail(file.error());
  // Judged before decoding, so an oversized text is never decoded into memory.
  if (base64_content.size() > kMediaLimitBase64 + 4) return fail("File is too large (limit 10 MB).");
  auto bytes = base64::decode(base64_content);
  if (!bytes) return fail("Invalid base64 content: " + bytes.error());
  // The exact limit. The test on the text is coarser: 10,485,761 bytes encode to 13,981,016
  // characters, which passes there and is refused here.
  if (bytes->size() > kMediaLimitBytes) return fail("File is too large (limit 10 MB).");
  if (auto done = write_bytes(*file, *bytes); !done) return fail(done.error());
  return written(file->target);
}

}  // namespace vorne::commands
