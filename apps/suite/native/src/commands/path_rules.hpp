#pragma once
// The path rules every universe command uses: which relative paths and new names are acceptable,
// and the confinement of a resolved path to the universe folder.
#include <filesystem>
#include <string>
#include <string_view>

#include "base/beneath.hpp"
#include "base/result.hpp"

namespace vorne::paths {

// The universe's own data folder (templates, themes, assets, settings).
inline constexpr std::string_view kDataFolder = ".orvanel";

inline constexpr std::string_view kUnsafeRelativePath = "Path must be a safe relative path inside the vault.";
inline constexpr std::string_view kUnsafeName =
    "Name must be a non-empty path segment without slashes, dots, or traversal.";
inline constexpr std::string_view kOutsideVault = "Resolved path is outside the vault.";

// A universe-relative path: blank text is the universe folder itself (the empty path); absolute
// paths, backslashes, colons, NUL bytes and ".." components are refused. "." components are
// dropped, so "." and "./" are the universe folder itself too.
Result<std::filesystem::path> normalize_relative_path(std::string_view text);

// A story file's path as the story application sends it. It names a file, so it is stricter than a
// universe-relative path: blank text is refused with the unsafe sentence, and empty or "." segments
// with the traversal one, like "..".
inline constexpr std::string_view kUnsafeUniversePath = "Universe paths must be safe relative paths.";
inline constexpr std::string_view kTraversalUniversePath = "Universe paths cannot contain empty or traversal segments.";
Result<void> check_story_relative_path(std::string_view text);

// A new file, folder, universe or entity-type name: trimmed, non-empty, no slash or backslash,
// no "..", not hidden, no NUL byte.
Result<std::string> sanitize_segment(std::string_view text);

// Confines `target` to `root`. A target that does not exist yet is judged by its nearest existing
// ancestor; a link on the way (dangling or not) is judged by where it leads.
Result<void> ensure_inside(const std::filesystem::path& root, const std::filesystem::path& target);

struct VaultTarget {
  std::filesystem::path vault;
  std::filesystem::path target;
};

// The universe folder joined with a checked relative path, confined to the universe folder.
Result<VaultTarget> resolve_vault_path(const std::filesystem::path& vault, std::string_view relative);

// The universe folder opened once, and a checked relative path below it: every later step works
// relative to that descriptor, so the item written is the item judged.
struct RootedTarget {
  base::Beneath root;
  std::filesystem::path relative;  // normalised; empty for the universe folder itself
  std::filesystem::path target;    // the universe path joined with it, for answers
};

// resolve_vault_path, then the universe folder opened for descriptor-relative work.
Result<RootedTarget> open_vault_path(const std::filesystem::path& vault, std::string_view relative);

// The universe folder opened for descriptor-relative work, with the outside sentence.
Result<base::Beneath> open_vault(const std::filesystem::path& vault);

// A path inside a git work tree as a request names it: "/"-separated, relative, never climbing.
// Backslashes are ordinary name characters on this system and stay as they are.
inline constexpr std::string_view kRepositoryPathRequired = "A relative repository path is required.";
inline constexpr std::string_view kRepositoryPathEscapes = "Repository paths may not escape the universe.";
Result<std::filesystem::path> normalize_repository_path(std::string_view text);

// `base` joined with `relative`, where the empty relative path is `base` itself.
std::filesystem::path join(const std::filesystem::path& base, const std::filesystem::path& relative);

}  // namespace vorne::paths
