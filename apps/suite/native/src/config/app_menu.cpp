/*
 * Describes the menu bar as plain data and maps a chosen item's id to the page event that carries
 * it. Three small builders create custom, separator and predefined items, and build_app_menu
 * arranges them into titled menus. The prefix of a custom id, up to its first colon, decides which
 * of the three events it belongs to. Building and routing share no state, so the ids are the one
 * link between them.
 */
#include "config/app_menu.hpp"

namespace vorne::config {

namespace {

// A custom item has an id and no predefined action; its meaning comes from whoever receives the
// event. The values follow the field order of MenuItem, so reordering that struct changes what
// they fill.
MenuItem item(std::string id, std::string title, std::string accelerator = {}) {
  return {MenuItem::Kind::custom, std::move(id), std::move(title), std::move(accelerator), Predefined::none, {}};
}
MenuItem separator() { return {MenuItem::Kind::separator, {}, {}, {}, Predefined::none, {}}; }
// The reverse of a custom item: the action is set and the id stays empty, so menu_event_for finds
// no event for it and the host has to act on the action itself.
MenuItem predefined(Predefined action, std::string title, std::string accelerator = {}) {
  return {MenuItem::Kind::predefined, {}, std::move(title), std::move(accelerator), action, {}};
}

}  // namespace

// Ctrl stands where macOS has Command ("<Primary>" is Ctrl on Linux).
std::vector<Menu> build_app_menu(const std::string& product_name) {
  // A submenu has children but no id, as it is not chosen itself. It is built apart and copied
  // into the View menu below, which keeps that list readable.
  MenuItem style{MenuItem::Kind::submenu, {}, "Style", {}, Predefined::none,
                 {item("suite:style:github", "GitHub"), item("suite:style:one-dark-pro", "One Dark Pro"),
                  item("suite:style:dracula", "Dracula"), item("suite:style:night-owl", "Night Owl"),
                  item("suite:style:material-palenight", "Material Palenight")}};
  // Each accelerator appears once in the whole bar, since the menus are active together. That is
  // why "Brindlewick: Save Event Edits" has none: "<Primary>s" already belongs to Halvenmoor's
  // save, just as "<Primary>z" belongs to the predefined Undo. Check the full list before adding
  // one.
  return {
      {product_name,
       {item("suite:app:halvenmoor", "Halvenmoor", "<Primary>1"), item("suite:app:brindlewick", "Brindlewick", "<Primary>2"),
        item("suite:app:tessarium", "Tessarium", "<Primary>3"), separator(), item("suite:update:check", "Update"),
        item("suite:version-control:open", "Version control", "<Primary><Shift>g"), separator(),
        predefined(Predefined::quit, "Quit " + product_name, "<Primary>q")}},
      {"File",
       {item("hm:file:new-note", "Halvenmoor: New Note", "<Primary>n"),
        item("hm:file:open-universe", "Halvenmoor: Open Universe...", "<Primary>o"),
        item("hm:file:save", "Halvenmoor: Save", "<Primary>s"), separator(),
        item("bw:file:open", "Brindlewick: Open Universe..."), item("bw:file:save", "Brindlewick: Save Event Edits"),
        item("bw:file:export-runtime", "Brindlewick: Export Runtime Package...", "<Primary>e")}},
      {"Edit",
       {predefined(Predefined::undo, "Undo", "<Primary>z"), predefined(Predefined::redo, "Redo", "<Primary><Shift>z"),
        separator(), predefined(Predefined::cut, "Cut", "<Primary>x"), predefined(Predefined::copy, "Copy", "<Primary>c"),
        predefined(Predefined::paste, "Paste", "<Primary>v"), predefined(Predefined::select_all, "Select All", "<Primary>a"),
        separator(), item("hm:edit:find", "Halvenmoor: Find", "<Primary>f"),
        item("hm:edit:bold", "Halvenmoor: Bold", "<Primary>b"), item("hm:edit:italic", "Halvenmoor: Italic", "<Primary>i"),
        item("bw:edit:undo", "Brindlewick: Undo"), item("bw:edit:redo", "Brindlewick: Redo")}},
      {"View",
       {item("hm:view:command-palette", "Halvenmoor: Command Palette", "<Primary>p"),
        item("hm:view:toggle-light-dark", "Halvenmoor: Toggle Light/Dark"), item("bw:view:home", "Brindlewick: Home"),
        item("bw:view:workspace", "Brindlewick: Workspace"),
        item("bw:style:toggle-mode", "Brindlewick: Toggle Light/Dark"), separator(),
        item("suite:style:toggle-mode", "Suite: Toggle Light/Dark"), style}},
      {"Window",
       {predefined(Predefined::minimize, "Minimize", "<Primary>m"), predefined(Predefined::zoom, "Zoom"),
        predefined(Predefined::close_window, "Close Window", "<Primary>w")}},
      {"Help",
       {item("suite:help:about", "About " + product_name), item("hm:help:docs", "Halvenmoor Documentation"),
        item("bw:help:docs", "Brindlewick Documentation")}},
  };
}

// The colon is part of each prefix, so an id such as "suite-x" is not routed. A new family of ids
// needs a line here, or its items produce no event. The returned views point at string literals
// and stay valid.
std::optional<std::string_view> menu_event_for(std::string_view id) {
  if (id.starts_with("suite:")) return "suite-menu";
  if (id.starts_with("hm:")) return "halvenmoor-menu";
  if (id.starts_with("bw:")) return "brindlewick-menu";
  return std::nullopt;
}

}  // namespace vorne::config
