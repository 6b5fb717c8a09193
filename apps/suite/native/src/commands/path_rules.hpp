#pragma once
// The path rules every universe command uses: which relative paths and new names are acceptable,
// and the confinement of a resolved path to the universe folder.
#include <filesystem>
#include <string>
#include <string_view>

#include "bridge/result.hpp"

namespace vorne::paths {

inline constexpr std::string_view kUnsafeRelativePath = "Path must be a safe relative path inside the vault.";
inline constexpr std::string_view kUnsafeName =
    "Name must be a non-empty path segment without slashes, dots, or traversal.";
inline constexpr std::string_view kOutsideVault = "Resolved path is outside the vault.";

// A universe-relative path: blank text is the universe folder itself (the empty path); absolute
// paths, backslashes, colons and ".." components are refused. "." components are dropped.
Result<std::filesystem::path> normalize_relative_path(std::string_view text);

// A new file, folder, universe or entity-type name: trimmed, non-empty, no slash or backslash,
// no "..", not hidden.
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

// `base` joined with `relative`, where the empty relative path is `base` itself.
std::filesystem::path join(const std::filesystem::path& base, const std::filesystem::path& relative);

}  // namespace vorne::paths
