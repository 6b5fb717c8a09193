#include "commands/granted_paths.hpp"

#include <sys/stat.h>

#include <system_error>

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

}  // namespace vorne::commands
