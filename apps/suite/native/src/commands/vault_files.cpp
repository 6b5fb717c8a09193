#include "commands/vault_files.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "commands/base64.hpp"
#include "commands/file_io.hpp"
#include "commands/path_rules.hpp"

namespace vorne::commands {

namespace {

bool is_folder(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

Result<void> write_bytes(const std::filesystem::path& path, std::string_view bytes) {
  if (is_folder(path)) return fail("Cannot write file content to a directory.");
  if (path.empty() || !path.has_filename()) return fail("Path has no parent directory.");
  return fs::write_file_atomic(path, bytes);
}

}  // namespace

Result<WriteResult> write_file_checked(const std::filesystem::path& path, std::string_view content,
                                       std::optional<TimeMs> expected) {
  if (is_folder(path)) return fail("Cannot write file content to a directory.");
  if (expected) {
    auto current = fs::modified_ms(path);
    if (current && *current != *expected) return refused(path, std::string(kChangedExternally));
  }
  if (auto done = write_bytes(path, content); !done) return fail(done.error());
  return written(path);
}

Result<std::string> read_file_base64(const std::filesystem::path& vault, std::string_view relative) {
  auto resolved = paths::resolve_vault_path(vault, relative);
  if (!resolved) return fail(resolved.error());
  struct stat info {};
  if (::stat(resolved->target.c_str(), &info) != 0) return fail(fs::error_text(errno));
  if (!S_ISREG(info.st_mode)) return fail("Path is not a file.");
  if (static_cast<std::uint64_t>(info.st_size) > kMediaLimitBytes) {
    return fail("File is too large to preview (limit 10 MB).");
  }
  auto bytes = fs::read_file_bytes(resolved->target);
  if (!bytes) return fail(bytes.error());
  if (bytes->size() > kMediaLimitBytes) return fail("File is too large to preview (limit 10 MB).");
  return base64::encode(*bytes);
}

Result<WriteResult> save_binary_file(const std::filesystem::path& vault, std::string_view relative,
                                     std::string_view base64_content) {
  auto resolved = paths::resolve_vault_path(vault, relative);
  if (!resolved) return fail(resolved.error());
  auto bytes = base64::decode(base64_content);
  if (!bytes) return fail("Invalid base64 content: " + bytes.error());
  if (bytes->size() > kMediaLimitBytes) return fail("File is too large (limit 10 MB).");
  if (auto done = write_bytes(resolved->target, *bytes); !done) return fail(done.error());
  return written(resolved->target);
}

}  // namespace vorne::commands
