#pragma once
// The checks every version-control command makes before it touches git, and opening the
// repository whose work tree is exactly the universe folder.
#include <filesystem>
#include <optional>
#include <string>

#include "base/result.hpp"
#include "base/git_handles.hpp"

namespace vorne::vcs {

inline constexpr const char* kNotInitialized = "This universe is not initialized as a Git repository.";

// The canonical universe folder, or the sentence saying why `path` is none.
Result<std::filesystem::path> require_root(const std::string& path);

Result<git::Repository> open_repository(const std::filesystem::path& folder);

// As open_repository, but "no repository found" is an answer (nullopt), not an error: callers
// branch on it rather than on the sentence.
Result<std::optional<git::Repository>> find_repository(const std::filesystem::path& folder);

// The repository's git folder (".git" of a work tree).
std::filesystem::path git_folder(git_repository* repository);

}  // namespace vorne::vcs
