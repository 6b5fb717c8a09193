/*
 * Remembers the folders and files the user picked, in memory and in a small JSON file, so that
 * later runs know them too. The file is read on first use, and each new pick moves to the front of
 * its list and rewrites the file. Public methods take the mutex and then call load_locked before
 * touching a list; the two methods ending in _locked rely on that lock being held. With an empty
 * file path the lists last only for this run.
 */
#include "config/chosen_folders.hpp"

#include <algorithm>

#include "base/beneath.hpp"
#include "base/json_values.hpp"

namespace vorne::config {

namespace {

// Skips what it cannot use, such as relative paths and entries that are not text, and keeps the
// rest in file order up to kLimit. The contains test comes first because indexing a const document
// with a missing key is undefined.
void read_paths(const nlohmann::ordered_json& document, const char* key, std::vector<std::filesystem::path>& into) {
  if (!document.contains(key) || !document[key].is_array()) return;
  for (const auto& entry : document[key]) {
    if (!entry.is_string()) continue;
    std::filesystem::path path(entry.get<std::string>());
    if (path.is_absolute() && into.size() < ChosenFolders::kLimit) into.push_back(std::move(path));
  }
}

// Moves a known path to the front without duplicating it: b put into a, b, c gives b, a, c. Past
// kLimit the path picked longest ago drops out.
void put_first(std::vector<std::filesystem::path>& paths, const std::filesystem::path& path) {
  std::erase(paths, path);
  paths.insert(paths.begin(), path);
  if (paths.size() > ChosenFolders::kLimit) paths.resize(ChosenFolders::kLimit);
}

bool holds(const std::filesystem::path& folder, const std::filesystem::path& canonical) {
  auto relative = canonical.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

ChosenFolders::ChosenFolders(std::filesystem::path file) : file_(std::move(file)) {}

void ChosenFolders::load_locked() const {
  if (loaded_) return;
  // Set before reading, so an absent or damaged file is tried once and not on each call.
  loaded_ = true;
  if (file_.empty()) return;
  auto text = base::read_file_bytes(file_);
  if (!text) return;
  // A damaged file is as good as none: the user picks the folder again.
  const auto document = nlohmann::ordered_json::parse(*text, nullptr, false);
  if (!document.is_object()) return;
  read_paths(document, "folders", folders_);
  read_paths(document, "files", files_);
}

void ChosenFolders::save_locked() const {
  if (file_.empty()) return;
  auto document = nlohmann::ordered_json::object();
  document["version"] = 1;
  document["folders"] = nlohmann::ordered_json::array();
  for (const auto& entry : folders_) document["folders"].push_back(entry.string());
  document["files"] = nlohmann::ordered_json::array();
  for (const auto& entry : files_) document["files"].push_back(entry.string());
  // Not remembering only costs a second pick in a later run; the grant of this run stands.
  (void)base::write_file_atomic(file_, base::to_json_text(document));
}

void ChosenFolders::remember(const std::filesystem::path& folder) {
  std::lock_guard lock(mutex_);
  // Loading must come before the change, or saving would replace the stored list with this single
  // folder.
  load_locked();
  put_first(folders_, folder);
  save_locked();
}

bool ChosenFolders::contains(const std::filesystem::path& canonical) const {
  std::lock_guard lock(mutex_);
  load_locked();
  // Needs an exact match: a subfolder of a remembered folder does not count here, but it does in
  // folder_holding.
  return std::ranges::find(folders_, canonical) != folders_.end();
}

std::optional<std::filesystem::path> ChosenFolders::folder_holding(const std::filesystem::path& canonical) const {
  std::lock_guard lock(mutex_);
  load_locked();
  // The search runs from the latest pick, so with nested folders the more recent one is returned,
  // not the deepest.
  auto found = std::ranges::find_if(folders_, [&](const auto& folder) { return holds(folder, canonical); });
  if (found == folders_.end()) return std::nullopt;
  return *found;
}

void ChosenFolders::remember_file(const std::filesystem::path& file) {
  std::lock_guard lock(mutex_);
  load_locked();
  put_first(files_, file);
  save_locked();
}

bool ChosenFolders::contains_file(const std::filesystem::path& canonical) const {
  std::lock_guard lock(mutex_);
  load_locked();
  return std::ranges::find(files_, canonical) != files_.end();
}

}  // namespace vorne::config
