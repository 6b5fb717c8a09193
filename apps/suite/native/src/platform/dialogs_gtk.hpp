#pragma once
// Native dialogs with GTK, asked from worker threads: each is shown on the main loop and answers
// in its response signal while the worker waits; no nested main loop runs.
#include <gtk/gtk.h>

#include "platform/dialogs.hpp"

namespace vorne::platform {

class GtkDialogs : public Dialogs {
 public:
  void set_parent(GtkWindow* parent) { parent_ = parent; }

  std::optional<std::filesystem::path> pick_folder(const std::string& title) override;
  std::optional<std::filesystem::path> pick_file(const std::string& title, const std::vector<FileFilter>& filters) override;
  std::vector<std::filesystem::path> pick_files(const std::string& title, const std::vector<FileFilter>& filters) override;
  std::optional<std::filesystem::path> save_file(const std::string& title, const std::string& suggested_name,
                                                 const std::vector<FileFilter>& filters) override;
  void message(const std::string& text) override;
  bool confirm(const std::string& text) override;

 private:
  GtkWindow* parent_ = nullptr;
};

}  // namespace vorne::platform
