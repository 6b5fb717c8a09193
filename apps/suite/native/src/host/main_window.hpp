#pragma once
// The one window "main": its configured size and limits, saved geometry, and the page's
// alert and confirm boxes.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>

#include "config/app_config.hpp"
#include "platform/window_state.hpp"

namespace vorne::host {

class MainWindow {
 public:
  MainWindow(const config::WindowConfig& config, WebKitWebView* view, std::filesystem::path state_file);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  GtkWindow* window() const { return window_; }
  GtkBox* layout() const { return layout_; }
  GtkOverlay* overlay() const { return overlay_; }
  // Writes the geometry file; called when the application quits or restarts.
  void save_geometry();

 private:
  static gboolean on_configure(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self);
  static gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer self);

  config::WindowConfig config_;
  std::filesystem::path state_file_;
  platform::WindowGeometry geometry_;  // the last normal (not maximised) geometry
  GtkWindow* window_ = nullptr;
  GtkBox* layout_ = nullptr;
  GtkOverlay* overlay_ = nullptr;
};

}  // namespace vorne::host
