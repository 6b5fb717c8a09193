/*
 * Decides which path texts are acceptable and whether the place they lead to lies inside a vault.
 * Vault paths pass two stages: `normalize_relative_path` judges the text alone, then
 * `ensure_inside` asks the file system where the joined path really ends up, links included.
 * `resolve_vault_path` stops there and returns plain paths, while `open_vault_path` also opens the
 * vault as a root for later work. Story paths, single names and repository paths have text rules
 * of their own and never touch the disk here.
 */
#include "commands/path_rules.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "base/utf8_text.hpp"
#include "commands/file_io.hpp"

namespace vorne::paths {

namespace {

// Canonical form; the error is the system's text.
Result<std::filesystem::path> canonical_form(const std::filesystem::path& path) {
  std::error_code ec;
  auto resolved = std::filesystem::canonical(path, ec);
  if (ec) return fail(ec.message());
  return resolved;
}

// Compared by components, so "/universe-other" is not inside "/universe".
bool starts_with_components(const std::filesystem::path& path, const std::filesystem::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    // The end test comes first, so a path shorter than the root is refused without dereferencing
    // its end.
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

// Bounds the dangling links followed in `ensure_inside`; two links that name each other would
// otherwise loop forever.
constexpr int kMaxLinkHops = 40;

// Absolute, or holding a byte no universe path may hold (a C path ends at NUL; the others are
// separators or drive marks on other systems). `text` is not empty.
bool unsafe_relative_text(std::string_view text) {
  // The explicit length 3 keeps the leading NUL in the set; without it the view would end there
  // and be empty.
  return text.front() == '/' || text.find_first_of(std::string_view("\0\\:", 3)) != std::string_view::npos;
}

// Calls `visit` with each "/"-separated segment, empty ones included, until it answers false.
template <class Visit>
bool every_segment(std::string_view text, Visit visit) {
  // With `<=`, a final slash still yields its empty segment: "a/" visits "a" and then "".
  for (size_t start = 0; start <= text.size();) {
    size_t slash = text.find('/', start);
    if (slash == std::string_view::npos) slash = text.size();
    if (!visit(text.substr(start, slash - start))) return false;
    start = slash + 1;
  }
  return true;
}

}  // namespace

// Blank text gives an empty path, meaning the vault itself. "a//./b" becomes "a/b", but "a/../b"
// is refused although it would stay inside.
Result<std::filesystem::path> normalize_relative_path(std::string_view text) {
  if (text::trim(text).empty()) return std::filesystem::path();
  const auto refused = [] { return fail(std::string(kUnsafeRelativePath)); };
  if (unsafe_relative_text(text)) return refused();
  std::filesystem::path normal;
  const bool climbs = !every_segment(text, [&](std::string_view component) {
    if (component == "..") return false;
    if (!component.empty() && component != ".") normal /= std::string(component);
    return true;
  });
  if (climbs) return refused();
  return normal;
}

// Stricter than `normalize_relative_path`: nothing is tidied up, so blank text, "a//b", "a/" and
// "./a" all fail.
Result<void> check_story_relative_path(std::string_view text) {
  if (text::trim(text).empty() || unsafe_relative_text(text)) return fail(std::string(kUnsafeUniversePath));
  const bool plain = every_segment(
      text, [](std::string_view segment) { return !segment.empty() && segment != "." && segment != ".."; });
  if (!plain) return fail(std::string(kTraversalUniversePath));
  return {};
}

// Accepts one name, not a path, and returns it trimmed: " Notes " gives "Notes". A leading dot is
// refused, and so is ".." anywhere, even in "a..b".
Result<std::string> sanitize_segment(std::string_view text) {
  std::string_view name = text::trim(text);
  if (name.empty() || name.find('\0') != std::string_view::npos || name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
      name.find("..") != std::string_view::npos || name.front() == '.') {
    return fail(std::string(kUnsafeName));
  }
  return std::string(name);
}

// Works for targets that do not exist yet. For "/v/new/a.md" with only "/v" present, the walk ends
// at "/v", and that ancestor is compared with the root.
Result<void> ensure_inside(const std::filesystem::path& root, const std::filesystem::path& target) {
  auto canonical_root = canonical_form(root);
  if (!canonical_root) return fail("Could not resolve vault path: " + canonical_root.error());

  // Walk up to the nearest existing ancestor. The components left behind are created later
  // below it, so a ".." among them could leave the universe: judged as outside.
  std::filesystem::path current = target;
  bool remainder_climbs = false;
  for (int hops = 0;;) {
    struct stat info {};
    if (::stat(current.c_str(), &info) == 0) break;
    // `stat` follows links and fails on a dangling one; `lstat` sees the link itself, which must
    // not be mistaken for a missing name.
    if (::lstat(current.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
      // A dangling link: whatever is written through it lands where it points.
      if (++hops > kMaxLinkHops) return fail("Could not resolve parent path: " + fs::error_text(ELOOP));
      std::error_code ec;
      auto leads_to = std::filesystem::read_symlink(current, ec);
      if (ec) return fail("Could not resolve parent path: " + ec.message());
      // A relative link target counts from the folder that holds the link.
      current = leads_to.is_absolute() ? leads_to : current.parent_path() / leads_to;
      continue;
    }
    if (current.filename() == "..") remainder_climbs = true;
    auto parent = current.parent_path();
    // A relative path runs out as empty, an absolute one at the root, which is its own parent.
    if (parent.empty() || parent == current) return fail("Could not find an existing parent path.");
    current = parent;
  }
  auto resolved = canonical_form(current);
  if (!resolved) return fail("Could not resolve parent path: " + resolved.error());
  if (remainder_climbs || !starts_with_components(*resolved, *canonical_root)) {
    return fail(std::string(kOutsideVault));
  }
  return {};
}

// Appending an empty path would add a trailing separator, so the base is returned unchanged.
std::filesystem::path join(const std::filesystem::path& base, const std::filesystem::path& relative) {
  return relative.empty() ? base : base / relative;
}

Result<VaultTarget> resolve_vault_path(const std::filesystem::path& vault, std::string_view relative) {
  auto normal = normalize_relative_path(relative);
  if (!normal) return fail(normal.error());
  VaultTarget resolved{vault, join(vault, *normal)};
  if (auto inside = ensure_inside(vault, resolved.target); !inside) return fail(inside.error());
  return resolved;
}

Result<base::Beneath> open_vault(const std::filesystem::path& vault) {
  auto opened = base::Beneath::open(vault, std::string(kOutsideVault));
  if (!opened) return fail("Could not resolve vault path: " + opened.error());
  return opened;
}

Result<RootedTarget> open_vault_path(const std::filesystem::path& vault, std::string_view relative) {
  auto normal = normalize_relative_path(relative);
  if (!normal) return fail(normal.error());
  auto target = join(vault, *normal);
  // The check runs on the joined path before the vault is opened, so a refused target never opens
  // a root.
  if (auto inside = ensure_inside(vault, target); !inside) return fail(inside.error());
  auto root = open_vault(vault);
  if (!root) return fail(root.error());
  return RootedTarget{std::move(*root), std::move(*normal), std::move(target)};
}

Result<std::filesystem::path> normalize_repository_path(std::string_view text) {
  const auto required = [] { return fail(std::string(kRepositoryPathRequired)); };
  // Judged as if backslashes were separators too, so a path written for another system can
  // neither name a drive nor climb; the name itself keeps them.
  std::string judged(text);
  std::replace(judged.begin(), judged.end(), '\\', '/');
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  // "C:\x" and "\x" are refused here, while a colon later in the text, as in "ab:c", is allowed.
  if (text::trim(text).empty() || judged.front() == '/' || (judged.size() >= 2 && letter(judged[0]) && judged[1] == ':') ||
      text.find('\0') != std::string_view::npos) {
    return required();
  }
  for (size_t start = 0; start <= judged.size();) {
    size_t slash = judged.find('/', start);
    if (slash == std::string::npos) slash = judged.size();
    // Only a whole ".." component counts: "a\..\b" is refused, "a..b" passes.
    if (std::string_view(judged).substr(start, slash - start) == "..") return fail(std::string(kRepositoryPathEscapes));
    start = slash + 1;
  }
  // Built from the original text, splitting at "/" only, so "a\b" remains a single component.
  std::filesystem::path normal;
  for (size_t start = 0; start <= text.size();) {
    size_t slash = text.find('/', start);
    if (slash == std::string_view::npos) slash = text.size();
    std::string_view component = text.substr(start, slash - start);
    if (!component.empty() && component != ".") normal /= std::string(component);
    start = slash + 1;
  }
  // Text such as "./" passes the earlier checks but names nothing.
  if (normal.empty()) return required();
  return normal;
}

}  // namespace vorne::paths
