/*
 * Decides whether a local file may be served, by matching its canonical path against glob patterns
 * and against folders granted at run time. Paths and patterns are split into components, which
 * match_from walks together while component_matches compares one pair at a time. The constructor
 * fixes the patterns, whereas allow_folder adds folders later under the mutex that the readers
 * also take. Folders are tested on the path below them, patterns on the full path.
 */
#include "config/asset_scope.hpp"

#include <system_error>

namespace vorne::config {

namespace {

// Empty components are dropped, so "/a//b/" gives a and b. The parts are views into path, which
// must outlive them.
std::vector<std::string_view> split_components(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

// Wildcards within one component; a leading dot must be matched literally.
bool component_matches(std::string_view pattern, std::string_view name) {
  if (!name.empty() && name.front() == '.' && (pattern.empty() || pattern.front() != '.')) return false;
  size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // Remembers the star and first lets it match nothing; resume is where the name continues if
      // that fails.
      star = p++, resume = n;
    } else if (star != std::string_view::npos) {
      // A mismatch goes back to the last star and lets it take one more character. For "a*c" and
      // "abcc" the star first takes "b", then "bc", and the final c matches.
      p = star + 1, n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Matches the pattern from pi on against the path from ni on. Both must run out together, so a
// pattern without "**" matches only paths of its own depth.
bool match_from(const std::vector<std::string_view>& pattern, size_t pi,
                const std::vector<std::string_view>& path, size_t ni) {
  if (pi == pattern.size()) return ni == path.size();
  if (pattern[pi] == "**") {
    // Zero components, or swallow one non-hidden component and try again.
    if (match_from(pattern, pi + 1, path, ni)) return true;
    return ni < path.size() && !path[ni].starts_with('.') && match_from(pattern, pi, path, ni + 1);
  }
  return ni < path.size() && component_matches(pattern[pi], path[ni]) &&
         match_from(pattern, pi + 1, path, ni + 1);
}

// A path that cannot be resolved, such as a missing folder, is only tidied as text.
std::filesystem::path canonical_or_self(const std::filesystem::path& path) {
  std::error_code ec;
  auto canonical = std::filesystem::canonical(path, ec);
  return ec ? path.lexically_normal() : canonical;
}

}  // namespace

bool glob_matches(std::string_view pattern, std::string_view path) {
  return match_from(split_components(pattern), 0, split_components(path), 0);
}

AssetScope::AssetScope(const std::vector<std::string>& patterns, const std::filesystem::path& home) {
  const std::string home_text = canonical_or_self(home).string();
  for (const auto& pattern : patterns) {
    if (pattern.starts_with("$HOME")) {
      // 5 is the length of "$HOME". The home is canonical because allows compares canonical paths;
      // a home reached through a link would otherwise never match.
      patterns_.push_back(home_text + pattern.substr(5));
    } else {
      patterns_.push_back(pattern);
    }
  }
}

void AssetScope::allow_folder(const std::filesystem::path& folder) {
  // Resolved before the lock is taken, so a slow disk does not hold up readers.
  auto canonical = canonical_or_self(folder);
  std::lock_guard lock(mutex_);
  folders_.push_back(std::move(canonical));
}

std::optional<std::filesystem::path> AssetScope::folder_holding(const std::filesystem::path& canonical) const {
  std::lock_guard lock(mutex_);
  for (const auto& folder : folders_) {
    auto relative = canonical.lexically_relative(folder);
    // The comparison goes by component, so /a/bc is not inside /a/b: its relative path starts with
    // "..". The folder itself gives "." and counts as held.
    if (!relative.empty() && *relative.begin() != "..") return folder;
  }
  return std::nullopt;
}

bool AssetScope::allows(const std::filesystem::path& requested) const {
  if (!requested.is_absolute()) return false;
  std::error_code ec;
  auto canonical = std::filesystem::canonical(requested, ec);
  // Folders and other non-files are turned down, and so is a path that does not resolve.
  if (ec || !std::filesystem::is_regular_file(canonical, ec)) return false;
  const std::string text = canonical.string();
  std::lock_guard lock(mutex_);
  for (const auto& folder : folders_) {
    auto relative = canonical.lexically_relative(folder);
    if (relative.empty() || *relative.begin() == "..") continue;
    // The rule of the start-up patterns below the folder: hidden entries (a `.git`, a key folder)
    // stay out, except the data folder's contents.
    const std::string below = relative.string();
    // Only the part below the folder is matched, so a granted folder may be hidden itself: with
    // /home/u/.notes granted, a.png inside it passes.
    if (glob_matches("**", below) || glob_matches("**/.orvanel/**", below)) return true;
  }
  for (const auto& pattern : patterns_) {
    if (glob_matches(pattern, text)) return true;
  }
  return false;
}

}  // namespace vorne::config
