#include "host/menu_bar.hpp"

#include <cstdio>
#include <exception>
#include <memory>

#include "base/json.hpp"

namespace vorne::host {

MenuBar::MenuBar(const std::vector<config::Menu>& menus, GtkWindow* window, WebKitWebView* view, OnCustom on_custom,
                 OnQuit on_quit)
    : window_(window), view_(view), on_custom_(std::move(on_custom)), on_quit_(std::move(on_quit)) {
  accelerators_ = gtk_accel_group_new();
  gtk_window_add_accel_group(window_, accelerators_);
  g_object_unref(accelerators_);  // the window holds it
  bar_ = gtk_menu_bar_new();
  for (const auto& menu : menus) {
    GtkWidget* top = gtk_menu_item_new_with_label(menu.title.c_str());
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), build_menu(menu.items));
    gtk_menu_shell_append(GTK_MENU_SHELL(bar_), top);
  }
  // The page gets the first chance at a key; an accelerator fires only for a key it left alone,
  // so Ctrl+Z or Ctrl+B in an editor is neither stolen nor run twice.
  g_signal_connect(window_, "key-press-event", G_CALLBACK(on_key_press), this);
}

GtkWidget* MenuBar::build_menu(const std::vector<config::MenuItem>& items) {
  GtkWidget* menu = gtk_menu_new();
  gtk_menu_set_accel_group(GTK_MENU(menu), accelerators_);
  for (const auto& item : items) {
    if (item.kind == config::MenuItem::Kind::separator) {
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
      continue;
    }
    GtkWidget* entry = gtk_menu_item_new_with_label(item.title.c_str());
    if (item.kind == config::MenuItem::Kind::submenu) {
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(entry), build_menu(item.children));
    } else {
      if (!item.accelerator.empty()) {
        guint key = 0;
        GdkModifierType modifiers{};
        gtk_accelerator_parse(item.accelerator.c_str(), &key, &modifiers);
        gtk_widget_add_accelerator(entry, "activate", accelerators_, key, modifiers, GTK_ACCEL_VISIBLE);
      }
      if (!item.id.empty()) gtk_widget_set_name(entry, item.id.c_str());
      bindings_.push_back(std::make_unique<Binding>(Binding{this, item}));
      g_signal_connect(entry, "activate", G_CALLBACK(on_activate), bindings_.back().get());
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), entry);
  }
  return menu;
}

// A signal handler: nothing thrown (by the page's event, say) may leave it.
void MenuBar::on_activate(GtkMenuItem*, gpointer data) {
  try {
    run_item(*static_cast<Binding*>(data));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "a menu item failed: %s\n", error.what());
  } catch (...) {
    std::fputs("a menu item failed\n", stderr);
  }
}

void MenuBar::run_item(const Binding& binding_ref) {
  const Binding* binding = &binding_ref;
  MenuBar& self = *binding->owner;
  const config::MenuItem& item = binding->item;
  if (item.kind == config::MenuItem::Kind::custom) {
    self.on_custom_(item.id);
    return;
  }
  using config::Predefined;
  const char* editing = nullptr;
  switch (item.action) {
    case Predefined::quit:
    case Predefined::close_window:  // the only window: closing it ends the application
      self.on_quit_();
      return;
    case Predefined::minimize:
      gtk_window_iconify(self.window_);
      return;
    case Predefined::zoom:
      gtk_window_is_maximized(self.window_) ? gtk_window_unmaximize(self.window_) : gtk_window_maximize(self.window_);
      return;
    case Predefined::undo: editing = WEBKIT_EDITING_COMMAND_UNDO; break;
    case Predefined::redo: editing = WEBKIT_EDITING_COMMAND_REDO; break;
    case Predefined::cut: editing = WEBKIT_EDITING_COMMAND_CUT; break;
    case Predefined::copy: editing = WEBKIT_EDITING_COMMAND_COPY; break;
    case Predefined::paste: editing = WEBKIT_EDITING_COMMAND_PASTE; break;
    case Predefined::select_all: editing = WEBKIT_EDITING_COMMAND_SELECT_ALL; break;
    case Predefined::none: return;
  }
  webkit_web_view_execute_editing_command(self.view_, editing);
}

// The web view takes every key for the page and answers TRUE; a key the page leaves alone comes
// back to this window as a second emission, which the view lets pass once. That one reaches the
// accelerators and the window's own bindings here. The handler always answers TRUE: the window's
// default handler would give the returned key to the view again, and the view would send it to
// the page again, for ever.
gboolean MenuBar::on_key_press(GtkWidget* window, GdkEventKey* event, gpointer) {
  if (gtk_window_propagate_key_event(GTK_WINDOW(window), event)) return TRUE;
  if (gtk_window_activate_key(GTK_WINDOW(window), event)) return TRUE;
  gtk_bindings_activate_event(G_OBJECT(window), event);
  return TRUE;
}

namespace {

std::vector<GtkWidget*> children_of(GtkWidget* container) {
  std::vector<GtkWidget*> out;
  GList* list = gtk_container_get_children(GTK_CONTAINER(container));
  for (GList* it = list; it; it = it->next) out.push_back(GTK_WIDGET(it->data));
  g_list_free(list);
  return out;
}

Json describe_menu(GtkWidget* menu) {
  Json items = Json::array();
  for (GtkWidget* child : children_of(menu)) {
    if (GTK_IS_SEPARATOR_MENU_ITEM(child)) {
      items.push_back({{"separator", true}});
      continue;
    }
    Json entry = {{"title", gtk_menu_item_get_label(GTK_MENU_ITEM(child))}};
    const char* name = gtk_widget_get_name(child);
    if (name && std::string_view(name).find(':') != std::string_view::npos) entry["id"] = name;
    if (GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(child))) entry["items"] = describe_menu(sub);
    items.push_back(std::move(entry));
  }
  return items;
}

GtkWidget* find_item(GtkWidget* shell, const std::string& id) {
  for (GtkWidget* child : children_of(shell)) {
    if (!GTK_IS_MENU_ITEM(child)) continue;
    if (id == gtk_widget_get_name(child)) return child;
    if (GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(child))) {
      if (GtkWidget* found = find_item(sub, id)) return found;
    }
  }
  return nullptr;
}

}  // namespace

std::string MenuBar::describe() const { return describe_menu(bar_).dump(); }

bool MenuBar::activate(const std::string& id) const {
  GtkWidget* item = find_item(bar_, id);
  if (!item) return false;
  gtk_menu_item_activate(GTK_MENU_ITEM(item));
  return true;
}

}  // namespace vorne::host
