#include "config/chosen_folders.hpp"

#include <algorithm>

#include "base/beneath.hpp"
#include "base/json_values.hpp"

namespace vorne::config {

ChosenFolders::ChosenFolders(std::filesystem::path file) : file_(std::move(file)) {}

void ChosenFolders::load_locked() const {
  if (loaded_) return;
  loaded_ = true;
  if (file_.empty()) return;
  auto text = base::read_file_bytes(file_);
  if (!text) return;
  // A damaged file is as good as none: the user picks the folder again.
  const auto document = nlohmann::ordered_json::parse(*text, nullptr, false);
  if (!document.is_object() || !document.contains("folders") || !document["folders"].is_array()) return;
  for (const auto& entry : document["folders"]) {
    if (!entry.is_string()) continue;
    std::filesystem::path folder(entry.get<std::string>());
    if (folder.is_absolute() && folders_.size() < kLimit) folders_.push_back(std::move(folder));
  }
}

void ChosenFolders::remember(const std::filesystem::path& folder) {
  std::lock_guard lock(mutex_);
  load_locked();
  std::erase(folders_, folder);
  folders_.insert(folders_.begin(), folder);
  if (folders_.size() > kLimit) folders_.resize(kLimit);
  if (file_.empty()) return;
  auto document = nlohmann::ordered_json::object();
  document["version"] = 1;
  document["folders"] = nlohmann::ordered_json::array();
  for (const auto& entry : folders_) document["folders"].push_back(entry.string());
  // Not remembering only costs a second pick in a later run; the grant of this run stands.
  (void)base::write_file_atomic(file_, base::to_json_text(document));
}

bool ChosenFolders::contains(const std::filesystem::path& canonical) const {
  std::lock_guard lock(mutex_);
  load_locked();
  return std::ranges::find(folders_, canonical) != folders_.end();
}

}  // namespace vorne::config
