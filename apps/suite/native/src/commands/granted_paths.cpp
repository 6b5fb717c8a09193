#include "commands/granted_paths.hpp"

#include <sys/stat.h>

#include <system_error>

#include "base/files.hpp"
#include "base/text.hpp"

namespace vorne::commands {

Result<paths::RootedTarget> open_granted(const config::AssetScope& scope, std::string_view requested) {
  const auto refused = [] { return fail(std::string(kNotGranted)); };
  if (!base::free_of_nul(requested)) return refused();
  std::filesystem::path path(requested);
  if (!path.is_absolute()) return refused();
  // The nearest existing ancestor in canonical form, and the rest as written: a ".." in the rest
  // could only climb, so it is refused.
  std::filesystem::path existing = path;
  std::filesystem::path rest;
  for (;;) {
    struct stat info {};
    if (::stat(existing.c_str(), &info) == 0) break;
    if (existing.filename() == "..") return refused();
    rest = rest.empty() ? existing.filename() : existing.filename() / rest;
    auto parent = existing.parent_path();
    if (parent == existing) return refused();
    existing = parent;
  }
  std::error_code ec;
  auto canonical = std::filesystem::canonical(existing, ec);
  if (ec) return refused();
  if (!rest.empty()) canonical /= rest;
  auto folder = scope.folder_holding(canonical);
  if (!folder) return refused();
  auto root = paths::open_vault(*folder);
  if (!root) return fail(root.error());
  return paths::RootedTarget{std::move(*root), canonical.lexically_relative(*folder), std::move(path)};
}

void grant_universe(config::AssetScope& scope, const std::filesystem::path& folder) {
  // Every save re-reads the universe: a folder already granted is not added again.
  std::error_code ec;
  auto canonical = std::filesystem::canonical(folder, ec);
  if (!ec && scope.folder_holding(canonical)) return;
  scope.allow_folder(folder);
}

void grant_chosen(config::AssetScope& scope, config::ChosenFolders* chosen, const std::filesystem::path& folder) {
  grant_universe(scope, folder);
  std::error_code ec;
  auto canonical = std::filesystem::canonical(folder, ec);
  if (!ec && chosen) chosen->remember(canonical);
}

bool grant_known(config::AssetScope& scope, const config::ChosenFolders* chosen, const std::filesystem::path& folder) {
  std::error_code ec;
  auto canonical = std::filesystem::canonical(folder, ec);
  if (ec || !base::is_folder(canonical)) return false;
  if (scope.folder_holding(canonical)) return true;
  const bool known = base::is_folder(canonical / ".orvanel") || (chosen && chosen->contains(canonical));
  if (known) scope.allow_folder(canonical);
  return known;
}

Result<void> check_granted(const config::AssetScope& scope, std::string_view folder) {
  if (!base::free_of_nul(folder)) return fail(std::string(kNotGranted));
  std::filesystem::path path(folder);
  if (!path.is_absolute()) return fail(std::string(kNotGranted));
  std::error_code ec;
  auto canonical = std::filesystem::canonical(path, ec);
  // A folder that does not exist is left to the command, which names it in its own sentence.
  if (ec) return {};
  if (!scope.folder_holding(canonical)) return fail(std::string(kNotGranted));
  return {};
}

}  // namespace vorne::commands
