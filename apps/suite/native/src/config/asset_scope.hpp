#pragma once
// Which files the local file scheme may serve. Matching happens on the canonical path (links and
// ".." resolved), so a link inside an allowed folder cannot serve a file from outside it.
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorne::config {

// Glob match over '/'-separated components: '*' and '?' within a component, '**' for any number of
// components. No wildcard matches a component that begins with '.'; such a component must be
// written literally in the pattern.
bool glob_matches(std::string_view pattern, std::string_view path);

class AssetScope {
 public:
  // Patterns may begin with "$HOME"; it is replaced by the canonical home folder.
  AssetScope(const std::vector<std::string>& patterns, const std::filesystem::path& home);

  // Widening at run time: everything below the folder under the rule of the patterns ("<folder>/**"
  // and "<folder>/**/.orvanel/**"), so hidden entries other than the data folder stay out. Never narrowed.
  void allow_folder(const std::filesystem::path& folder);

  // The granted folder (canonical) that holds the canonical path `canonical`, if any. Only folders
  // granted at run time count, never the patterns.
  std::optional<std::filesystem::path> folder_holding(const std::filesystem::path& canonical) const;

  // True when the file exists and its canonical path is inside the scope.
  bool allows(const std::filesystem::path& requested) const;

 private:
  mutable std::mutex mutex_;  // the scheme reads on the main loop; a worker's dialog may widen
  std::vector<std::string> patterns_;
  std::vector<std::filesystem::path> folders_;
};

}  // namespace vorne::config
