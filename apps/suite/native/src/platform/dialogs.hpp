#pragma once
// Native dialogs as the commands see them. Implementations may be called from a worker thread and
// must show the dialog on the main loop, blocking the caller until the user answers.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vorne::platform {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot: "json", "png"
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual std::optional<std::filesystem::path> pick_folder(const std::string& title) = 0;
  virtual std::optional<std::filesystem::path> pick_file(const std::string& title,
                                                         const std::vector<FileFilter>& filters) = 0;
  virtual std::vector<std::filesystem::path> pick_files(const std::string& title,
                                                        const std::vector<FileFilter>& filters) = 0;
  virtual std::optional<std::filesystem::path> save_file(const std::string& title,
                                                         const std::string& suggested_name,
                                                         const std::vector<FileFilter>& filters) = 0;
  virtual void message(const std::string& text) = 0;
  virtual bool confirm(const std::string& text) = 0;
};

}  // namespace vorne::platform
