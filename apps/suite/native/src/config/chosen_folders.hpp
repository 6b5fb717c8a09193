#pragma once
// The folders the user chose in a native dialog (or the application created), and the project
// files the user chose in one, remembered across runs in a file of the configuration folder. A
// universe reopened from the recents in a later run is granted because it is one of these: a path
// merely sent by the page never adds to them.
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

namespace vorne::config {

class ChosenFolders {
 public:
  // An empty `file` remembers for this run only.
  explicit ChosenFolders(std::filesystem::path file = {});

  // `folder` as it resolves now (canonical); the newest first, at most `kLimit` kept.
  void remember(const std::filesystem::path& folder);
  bool contains(const std::filesystem::path& canonical) const;
  // The remembered folder that is `canonical` or holds it, compared component by component.
  std::optional<std::filesystem::path> folder_holding(const std::filesystem::path& canonical) const;

  // A single file chosen in a file dialog (canonical), kept the same way as the folders.
  void remember_file(const std::filesystem::path& file);
  bool contains_file(const std::filesystem::path& canonical) const;

  static constexpr std::size_t kLimit = 64;

 private:
  void load_locked() const;
  void save_locked() const;

  mutable std::mutex mutex_;  // the dialogs run on workers
  std::filesystem::path file_;
  mutable bool loaded_ = false;
  mutable std::vector<std::filesystem::path> folders_;
  mutable std::vector<std::filesystem::path> files_;
};

}  // namespace vorne::config
