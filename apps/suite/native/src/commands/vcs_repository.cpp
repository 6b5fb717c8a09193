/*
 * Turns a caller's path into a canonical folder and then into an open repository. The folder check
 * has to come first, because the lookup compares its argument with the canonical work tree and a
 * path still holding links would not match. The lookup keeps failure and absence apart; opening
 * makes both an error.
 */
#include "commands/vcs_repository.hpp"

#include <system_error>

#include "commands/git_error_text.hpp"

namespace vorne::vcs {

Result<std::filesystem::path> require_root(const std::string& path) {
  std::error_code ec;
  auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) return fail("The universe folder does not exist.");
  if (!std::filesystem::is_directory(status)) return fail("The universe path is not a folder.");
  auto canonical = std::filesystem::canonical(path, ec);
  if (ec) return fail(ec.message());
  return canonical;
}

Result<git::Repository> open_repository(const std::filesystem::path& folder) {
  auto found = find_repository(folder);
  if (!found) return fail(found.error());
  if (!*found) return fail(kNotInitialized);
  // The outer layer tells success from failure and the inner one whether a repository exists; both
  // are checked above, so the handle can be moved out.
  return std::move(**found);
}

Result<std::optional<git::Repository>> find_repository(const std::filesystem::path& folder) {
  if (auto started = git::ensure_library(); !started) return fail(started.error());
  git::clear_error();
  git::Buffer found;
  // Discovery also climbs to parent folders: for /data/world it may find /data/.git, which the
  // work tree comparison below refuses, as /data is not /data/world.
  if (int code = git_repository_discover(&found.value, folder.c_str(), 0, nullptr); code != 0) {
    if (code != GIT_ENOTFOUND) return git::failure(code);
    git::clear_error();
    return std::nullopt;
  }
  git::Repository repository;
  git::clear_error();
  if (int code = git::make(repository, git_repository_open, found.value.ptr); code != 0) return git::failure(code);
  const char* workdir = git_repository_workdir(repository.get());
  if (!workdir) return fail("Bare Git repositories are not supported for universes.");
  std::error_code ec;
  auto canonical_workdir = std::filesystem::canonical(workdir, ec);
  if (ec) return fail(ec.message());
  if (canonical_workdir != folder) return fail("The Git repository is outside this universe folder.");
  return std::optional<git::Repository>(std::move(repository));
}

std::filesystem::path git_folder(git_repository* repository) { return git_repository_path(repository); }

}  // namespace vorne::vcs
