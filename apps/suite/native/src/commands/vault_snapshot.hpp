#pragma once
// One read of a whole universe folder: its notes and data files as text, its images listed by
// name, its folders, and whatever could not be read.
#include <sys/stat.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "base/json.hpp"
#include "base/result.hpp"
#include "commands/path_rules.hpp"

namespace vorne::commands {

struct VaultFile {
  std::string relative_path;
  std::string absolute_path;
  std::string content;
  bool binary = false;
  std::optional<TimeMs> modified_ms;
};

struct VaultReadError {
  std::string relative_path;
  std::string message;
};

struct VaultReadResult {
  std::string root_path;
  std::vector<VaultFile> files;
  std::vector<std::string> directories;
  std::vector<VaultReadError> errors;
};

void to_json(Json& json, const VaultFile& file);
void to_json(Json& json, const VaultReadError& error);
// The reply, moving the file contents instead of copying them (a snapshot can be large).
Json snapshot_json(VaultReadResult&& result);

// The snapshot of `root`. Fails only when the root is missing or not a folder; everything below
// that could not be read is reported in `errors`.
Result<VaultReadResult> index_vault(const std::filesystem::path& root);

// A whole file (links followed) read as UTF-8 text, with its path as given and its modification
// time; `relative_path` is left empty for the caller. The error is the system's text.
Result<VaultFile> read_text_file(const std::string& path);
// The file at `relative` below `root` (links followed while they stay inside) read the same way
// into `content`, whose room is reused from call to call, and its metadata into `info`: nothing
// when the file was read as text, else the error.
std::optional<std::string> read_text_into(const base::Beneath& root, const std::string& relative, std::string& content,
                                          struct stat& info);

// An object whose members are moved into room reserved beforehand. Growing the member list would
// copy the members already in it (their keys are const, so they cannot be moved), file texts included.
Json record_of(std::initializer_list<std::pair<const char*, Json*>> members);

// One file read as UTF-8 text, named by its file name alone.
Result<VaultFile> read_vault_file(const std::filesystem::path& path);
// The same for a file inside an opened universe folder.
Result<VaultFile> read_vault_file(const paths::RootedTarget& file);

}  // namespace vorne::commands
