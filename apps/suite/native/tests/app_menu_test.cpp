/*
 * Pins the application menu and the permission rules as tables of inputs and expected answers. The
 * menu half checks how an id's prefix picks the event that carries it, then builds the real menu,
 * flattens it and tests that ids and shortcuts don't clash and that custom items can be routed.
 * The permission half checks which service commands are granted and which addresses two separate
 * URL scopes admit. The tests share no state; the rows print their input on failure, so a broken
 * case can be found without a debugger.
 */
#include <gtest/gtest.h>

#include <set>

#include "config/app_menu.hpp"
#include "config/permissions.hpp"

namespace vorne::config {
namespace {

TEST(AppMenu, RoutesIdsByTheirTarget) {
  struct Case {
    const char* id;
    std::optional<std::string_view> event;
  };
  // The part before the first colon must match a known prefix exactly: "hm:file:save" routes,
  // while "hm" has no colon, "HM:" differs in case and "suitex:" only starts like "suite".
  for (auto [id, event] : std::initializer_list<Case>{
           {"suite:style:toggle-mode", "suite-menu"},
           {"suite:app:halvenmoor", "suite-menu"},
           {"hm:file:save", "halvenmoor-menu"},
           {"bw:file:export-runtime", "brindlewick-menu"},
           {"suite", std::nullopt},
           {"hm", std::nullopt},
           {"bw", std::nullopt},
           {"ts:view:home", std::nullopt},
           {"HM:file:save", std::nullopt},
           {"suitex:app", std::nullopt},
           {"", std::nullopt},
       }) {
    EXPECT_EQ(menu_event_for(id), event) << id;
  }
}

// Walks every item of the bar, submenus included.
void collect(const std::vector<MenuItem>& items, std::vector<const MenuItem*>& out) {
  for (const auto& item : items) {
    // The pointers refer into the caller's menus, which must outlive `out` and not be changed
    // meanwhile. A parent comes before its children.
    out.push_back(&item);
    collect(item.children, out);
  }
}

TEST(AppMenu, EveryCustomItemIsRoutedAndUniqueWithItsShortcut) {
  auto menus = build_app_menu("Orvanel Vorne");
  std::vector<std::string> titles;
  for (const auto& menu : menus) titles.push_back(menu.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Orvanel Vorne", "File", "Edit", "View", "Window", "Help"}));

  std::vector<const MenuItem*> items;
  for (const auto& menu : menus) collect(menu.items, items);
  std::set<std::string> ids, accelerators;
  int custom = 0;
  for (const auto* item : items) {
    if (!item->accelerator.empty()) {
      // Checked before the kind filter, so a shortcut on a built-in item also counts as taken.
      // `insert` reports false in `second` for a repeat.
      EXPECT_TRUE(accelerators.insert(item->accelerator).second) << "shortcut used twice: " << item->accelerator;
    }
    if (item->kind != MenuItem::Kind::custom) continue;
    ++custom;
    EXPECT_TRUE(ids.insert(item->id).second) << item->id;
    EXPECT_TRUE(menu_event_for(item->id)) << item->id << " would reach no page";
  }
  // An exact count: adding or removing a custom item, in a submenu too, means changing this
  // number.
  EXPECT_EQ(custom, 30);

  std::vector<std::pair<std::string, std::string>> file;
  // Index 1 is "File" by the title order checked above. Only its top level is read here, without
  // submenus.
  for (const auto& item : menus[1].items) {
    if (item.kind == MenuItem::Kind::custom) file.emplace_back(item.id, item.accelerator);
  }
  // Order matters as well as content. The two "bw" items without a shortcut leave <Primary>o and
  // <Primary>s to the "hm" items, since a second use would fail the uniqueness check.
  EXPECT_EQ(file, (std::vector<std::pair<std::string, std::string>>{
                      {"hm:file:new-note", "<Primary>n"},
                      {"hm:file:open-universe", "<Primary>o"},
                      {"hm:file:save", "<Primary>s"},
                      {"bw:file:open", ""},
                      {"bw:file:save", ""},
                      {"bw:file:export-runtime", "<Primary>e"}}));
}

TEST(Permissions, GrantsOnlyWhatThePageNeeds) {
  struct Case {
    const char* service;
    const char* command;
    bool granted;
  };
  // Grants go by command, not by service: "dialog" may show a message but not "ask", and "window"
  // may tell whether it is maximized but not change its size.
  for (auto [service, command, granted] : std::initializer_list<Case>{
           {"app", "version", true},
           {"app", "identifier", true},
           {"event", "listen", true},
           {"dialog", "message", true},
           {"dialog", "confirm", true},
           {"dialog", "open", true},
           {"dialog", "save", true},
           {"dialog", "ask", false},
           {"opener", "open_url", true},
           {"opener", "reveal_item_in_dir", true},
           {"opener", "open_path", false},
           {"process", "exit", true},
           {"process", "restart", true},
           {"updater", "check", true},
           {"updater", "download_and_install", true},
           {"window", "is_maximized", true},
           {"window", "set_size", false},
           {"window", "set_position", false},
           {"window", "close", false},
           {"window", "create", false},
           {"webview", "create_webview", true},
           {"shell", "execute", false},
           {"fs", "read_file", false},
       }) {
    EXPECT_EQ(is_granted(service, command), granted) << service << "|" << command;
  }
}

TEST(Permissions, OpenerScopeAdmitsWebMailAndPhoneOnly) {
  // The scheme's case doesn't matter. Web addresses need both slashes, so "https:/x" fails, while
  // "mailto:" and "tel:" pass without them.
  for (auto [url, allowed] : std::initializer_list<std::pair<const char*, bool>>{
           {"https://example.org/a?b=1", true},
           {"HTTP://example.org", true},
           {"mailto:team@example.org", true},
           {"tel:+123", true},
           {"file:///etc/passwd", false},
           {"javascript:alert(1)", false},
           {"https:", false},
           {"https:/x", false},
           {"ftp://example.org", false},
           {"orvanel://localhost/index.html", false},
           {"", false},
       }) {
    EXPECT_EQ(url_in_opener_scope(url), allowed) << url;
  }
}

TEST(Permissions, AdvisorLoadsWebAddressesWithAHostOnly) {
  for (auto [url, allowed] : std::initializer_list<std::pair<const char*, bool>>{
           {"https://chat.example.org/app", true},
           {"http://127.0.0.1:8123/probe.html", true},
           {"HTTPS://user@example.org", true},
           {"https:///path", false},
           {"https://:443/", false},
           {"orvanel://localhost/index.html", false},
           {"asset://localhost/etc/passwd", false},
           {"file:///etc/passwd", false},
           {"data:text/html,<p>x", false},
           {"javascript:alert(1)", false},
           {"about:blank", false},
           {"mailto:team@example.org", false},
           {"", false},
       }) {
    EXPECT_EQ(url_in_advisor_scope(url), allowed) << url;
  }
}

}  // namespace
}  // namespace vorne::config
