#pragma once
// The GTK menu bar built from the menu data. Custom items become page events; predefined items
// act on the window and on the web view's editing commands.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/app_menu.hpp"

namespace vorne::host {

class MenuBar {
 public:
  using OnCustom = std::function<void(const std::string& id)>;
  using OnQuit = std::function<void()>;

  MenuBar(const std::vector<config::Menu>& menus, GtkWindow* window, WebKitWebView* view, OnCustom on_custom,
          OnQuit on_quit);
  MenuBar(const MenuBar&) = delete;
  MenuBar& operator=(const MenuBar&) = delete;

  GtkWidget* widget() const { return bar_; }

  // For automation runs: the bar as the widgets show it ([{title, items: [{title, id}]}]), and
  // activating an item by id the way a click does.
  std::string describe() const;
  bool activate(const std::string& id) const;

 private:
  struct Binding {
    MenuBar* owner;
    config::MenuItem item;
  };
  GtkWidget* build_menu(const std::vector<config::MenuItem>& items);
  static void on_activate(GtkMenuItem*, gpointer binding);
  static void run_item(const Binding& binding);
  static gboolean on_key_press(GtkWidget* window, GdkEventKey* event, gpointer self);

  GtkWindow* window_;
  WebKitWebView* view_;
  OnCustom on_custom_;
  OnQuit on_quit_;
  GtkAccelGroup* accelerators_;
  GtkWidget* bar_;
  std::vector<std::unique_ptr<Binding>> bindings_;
};

}  // namespace vorne::host
