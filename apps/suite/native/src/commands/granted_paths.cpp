/*
 * Turns a path named by a command into a grant decision. `resolved_now` makes the existing part
 * canonical, and `granted_folder_holding` looks the result up in this run's asset scope first,
 * then in the remembered folders. The admit functions answer only yes or a refusal, while
 * `open_granted` repeats the resolution and returns an opened root to work from. The grant
 * functions fill the same two stores in canonical form too, so both sides of a lookup are spelled
 * alike.
 */
#include "commands/granted_paths.hpp"

#include <sys/stat.h>

#include <system_error>

#include "base/text.hpp"

namespace vorne::commands {

namespace {

auto refused() { return fail(std::string(kNotGranted)); }

}  // namespace

std::optional<std::filesystem::path> resolved_now(std::string_view requested) {
  // A C path ends at NUL, so `stat` would judge only the part before it.
  if (!base::free_of_nul(requested)) return std::nullopt;
  std::filesystem::path path(requested);
  if (!path.is_absolute()) return std::nullopt;
  // The nearest existing ancestor in canonical form, and the rest as written: a ".." in the rest
  // could only climb, so it is refused.
  std::filesystem::path existing = path;
  std::filesystem::path rest;
  for (;;) {
    struct stat info {};
    if (::stat(existing.c_str(), &info) == 0) break;
    if (existing.filename() == "..") return std::nullopt;
    if (!existing.filename().empty() && existing.filename() != ".") {
      // Names are prepended while climbing: with only "/u" present, "/u/new/a.md" gives "a.md",
      // then "new/a.md".
      rest = rest.empty() ? existing.filename() : existing.filename() / rest;
    }
    auto parent = existing.parent_path();
    // The root is its own parent, so the climb ends here.
    if (parent == existing) return std::nullopt;
    existing = parent;
  }
  std::error_code ec;
  auto canonical = std::filesystem::canonical(existing, ec);
  if (ec) return std::nullopt;
  // Appending an empty path would leave a trailing separator.
  if (!rest.empty()) canonical /= rest;
  return canonical;
}

std::optional<std::filesystem::path> granted_folder_holding(const bridge::CommandEnv& env,
                                                            const std::filesystem::path& resolved) {
  if (auto folder = env.asset_scope.folder_holding(resolved)) return folder;
  if (env.chosen_folders) return env.chosen_folders->folder_holding(resolved);
  return std::nullopt;
}

Result<void> admit_inside_granted(bridge::CommandEnv& env, const std::string& requested) {
  auto resolved = resolved_now(requested);
  if (!resolved || !granted_folder_holding(env, *resolved)) return refused();
  return {};
}

Result<void> admit_project_file(bridge::CommandEnv& env, const std::string& requested) {
  auto resolved = resolved_now(requested);
  if (!resolved) return refused();
  if (granted_folder_holding(env, *resolved)) return {};
  if (env.chosen_folders && env.chosen_folders->contains_file(*resolved)) return {};
  return refused();
}

Result<paths::RootedTarget> open_granted(const bridge::CommandEnv& env, std::string_view requested) {
  auto resolved = resolved_now(requested);
  if (!resolved) return refused();
  auto folder = granted_folder_holding(env, *resolved);
  if (!folder) return refused();
  auto root = paths::open_vault(*folder);
  if (!root) return fail(root.error());
  // With folder "/u" and resolved "/u/a/b.md", the relative part is "a/b.md".
  return paths::RootedTarget{std::move(*root), resolved->lexically_relative(*folder), std::filesystem::path(requested)};
}

void grant_universe(config::AssetScope& scope, const std::filesystem::path& folder) {
  // Every save re-reads the universe: a folder already granted is not added again.
  std::error_code ec;
  auto canonical = std::filesystem::canonical(folder, ec);
  // A folder that does not exist has no canonical form and is silently left ungranted.
  if (ec || scope.folder_holding(canonical)) return;
  scope.allow_folder(canonical);
}

void grant_chosen(bridge::CommandEnv& env, const std::filesystem::path& folder) {
  grant_universe(env.asset_scope, folder);
  std::error_code ec;
  auto canonical = std::filesystem::canonical(folder, ec);
  // Reached even when `grant_universe` returned early because a granted folder already holds this
  // one.
  if (!ec && env.chosen_folders) env.chosen_folders->remember(canonical);
}

void grant_chosen_file(bridge::CommandEnv& env, const std::filesystem::path& file) {
  std::error_code ec;
  auto canonical = std::filesystem::canonical(file, ec);
  if (!ec && env.chosen_folders) env.chosen_folders->remember_file(canonical);
}

}  // namespace vorne::commands
