#pragma once
// Dialog answers read from a file, so end-to-end tests can answer native dialogs without a person.
// Only the host's automation mode uses this; a normal run never reads the file.
//
// The file holds a JSON array consumed from the front, one entry per dialog:
//   {"path": "/chosen/folder"}  {"paths": ["/a", "/b"]}  {"cancel": true}  {"confirm": true}
// An empty or missing file answers every dialog with cancel (and confirm with no).
#include <filesystem>
#include <mutex>

#include "base/json.hpp"
#include "platform/dialogs.hpp"

namespace vorne::platform {

class PresetAnswerDialogs : public Dialogs {
 public:
  explicit PresetAnswerDialogs(std::filesystem::path answers_file) : file_(std::move(answers_file)) {}

  std::optional<std::filesystem::path> pick_folder(const std::string& title) override;
  std::optional<std::filesystem::path> pick_file(const std::string& title, const std::vector<FileFilter>& filters) override;
  std::vector<std::filesystem::path> pick_files(const std::string& title, const std::vector<FileFilter>& filters) override;
  std::optional<std::filesystem::path> save_file(const std::string& title, const std::string& suggested_name,
                                                 const std::vector<FileFilter>& filters) override;
  void message(const std::string& text) override;
  bool confirm(const std::string& text) override;

 private:
  Json next_answer();
  std::optional<std::filesystem::path> next_path();

  std::filesystem::path file_;
  std::mutex mutex_;
};

}  // namespace vorne::platform
