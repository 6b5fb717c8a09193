#pragma once
// The application menu bar as data: built once at start, never changed. The host turns it into
// GTK menus; the routing of a chosen item's id to a page event lives here too.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorne::config {

enum class Predefined { none, quit, undo, redo, cut, copy, paste, select_all, minimize, zoom, close_window };

struct MenuItem {
  enum class Kind { custom, separator, predefined, submenu } kind = Kind::custom;
  std::string id;           // custom items: "hm:file:save"
  std::string title;
  std::string accelerator;  // GTK accelerator text, "<Primary>s"; empty for none
  Predefined action = Predefined::none;
  std::vector<MenuItem> children;  // submenus
};

struct Menu {
  std::string title;
  std::vector<MenuItem> items;
};

std::vector<Menu> build_app_menu(const std::string& product_name);

// "suite-menu", "halvenmoor-menu" or "brindlewick-menu" for a custom id; nothing for any other id.
std::optional<std::string_view> menu_event_for(std::string_view id);

}  // namespace vorne::config
