#pragma once
// The story application's universe files: a text snapshot of a universe folder, writes of single
// text files inside it, free-standing project files, revealing the universe and the asset-scope
// grant that lets the page show its images.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.hpp"
#include "base/result.hpp"
#include "commands/write_result.hpp"

namespace vorne::platform {
class Opener;
}

namespace vorne::commands {

struct UniverseReadError {
  std::string relative_path;
  std::string message;
};

struct ProjectFilePayload {
  std::string path;
  std::string content;
  std::optional<TimeMs> modified_ms;
};

struct BridgeStatus {
  bool ok = true;
  std::string runtime;
  std::string message;
};

inline constexpr std::string_view kUniverseFileChanged = "Universe file changed on disk. Reopen before overwriting.";
inline constexpr std::string_view kUniverseFileExists = "A file already exists at this universe path.";
inline constexpr std::string_view kProjectFileChanged =
    "Project file changed on disk. Save into a universe or reopen before overwriting.";

void to_json(Json& json, const UniverseReadError& error);
void to_json(Json& json, const ProjectFilePayload& payload);
void to_json(Json& json, const BridgeStatus& status);

BridgeStatus bridge_status();

// The snapshot of the universe folder `root`, as the reply {rootPath, files, directories, errors}:
// the story files (sorted by relative path) with their texts, the data folder's story, template,
// settings and asset folders, and every folder whose name has no leading dot. Never loops on a
// link cycle; unreadable entries go to `errors`. The file records are written as JSON text while
// each file is read (`bridge::ready_json`), across a few threads on a large universe.
Result<Json> read_universe(const std::filesystem::path& root);

// `path` relative to `root` as the page receives it ('/'-separated text); the whole path when it
// is not below `root`.
std::string relative_path(const std::filesystem::path& root, const std::filesystem::path& path);

// The one writer: whole-file replacement, never half a file. A failure is `ok` false with the
// system's text, never a command error.
WriteResult write_text_file(const std::filesystem::path& path, std::string_view content);

// `create_only`: a file that already exists is refused and left as it is, for writers that never
// read it (a first publication, a note whose time was never recorded).
Result<WriteResult> save_universe_text_file(const std::filesystem::path& universe, std::string_view relative,
                                            std::string_view content, std::optional<TimeMs> expected,
                                            std::optional<bool> create_only = std::nullopt);

// Story files written in one call, in order, as save_universe_text_file writes each one but
// without a conflict check. Every path is checked before anything is written; then the first
// write that fails stops the call: `written` files (the first ones) hold their new content, the
// rest their old, and `refusal` says why.
struct UniverseTextFile {
  std::string relative_path;
  std::string content;
};

struct UniverseFilesWritten {
  size_t written = 0;
  std::optional<WriteResult> refusal;
};

void to_json(Json& json, const UniverseFilesWritten& result);
// A list of {relativePath, content} records.
Result<std::vector<UniverseTextFile>> decode_universe_text_files(const Json& json);

Result<UniverseFilesWritten> save_universe_text_files(const std::filesystem::path& universe,
                                                      const std::vector<UniverseTextFile>& files);

WriteResult save_project_file(const std::filesystem::path& path, std::string_view content,
                              std::optional<TimeMs> expected);

Result<ProjectFilePayload> read_project_file(const std::filesystem::path& path);

Result<WriteResult> reveal_universe(const std::filesystem::path& path, platform::Opener& opener);

}  // namespace vorne::commands
