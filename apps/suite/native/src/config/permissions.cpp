/*
 * Answers yes or no from its arguments alone, holding no mutable state: is a service command in a
 * fixed table, and does an address fit the opener's or the advisor's scope. Both address checks
 * start from the same lower-cased scheme, but the advisor's also picks the host out of the
 * address.
 */
#include "config/permissions.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace vorne::config {

namespace {

struct Grant {
  std::string_view service;
  std::string_view command;
};

// Only services the page uses are carried; every other call is refused like any ungranted one.
// Window commands: read-only queries and the internal maximise toggle, nothing that changes a window.
constexpr auto kGrant = std::to_array<Grant>({
    {"app", "version"}, {"app", "name"}, {"app", "shell_version"}, {"app", "identifier"},
    {"event", "listen"}, {"event", "unlisten"}, {"event", "emit"}, {"event", "emit_to"},
    {"window", "title"}, {"window", "inner_size"}, {"window", "outer_size"}, {"window", "outer_position"},
    {"window", "is_maximized"}, {"window", "is_fullscreen"}, {"window", "internal_toggle_maximize"},
    {"webview", "create_webview"}, {"webview", "set_webview_position"}, {"webview", "set_webview_size"},
    {"webview", "webview_show"}, {"webview", "webview_hide"}, {"webview", "webview_close"},
    {"dialog", "message"}, {"dialog", "confirm"}, {"dialog", "open"}, {"dialog", "save"},
    {"opener", "open_url"}, {"opener", "reveal_item_in_dir"},
    {"process", "exit"}, {"process", "restart"},
    {"updater", "check"}, {"updater", "download"}, {"updater", "install"}, {"updater", "download_and_install"},
    {"window-state", "filename"}, {"window-state", "restore_state"}, {"window-state", "save_window_state"},
});

}  // namespace

// Both parts must match exactly, case included; a pair absent from the table is refused.
bool is_granted(std::string_view service, std::string_view command) {
  return std::ranges::any_of(kGrant, [&](const Grant& g) { return g.service == service && g.command == command; });
}

namespace {

// Without a colon the result is empty, which equals none of the schemes compared below. The length
// is unchanged by lower-casing, so callers may use it as an offset into the original address.
std::string lower_scheme(std::string_view url) {
  auto colon = url.find(':');
  if (colon == std::string_view::npos) return {};
  std::string scheme(url.substr(0, colon));
  std::ranges::transform(scheme, scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  return scheme;
}

bool is_web_address(std::string_view url) {
  const std::string scheme = lower_scheme(url);
  if (scheme != "https" && scheme != "http") return false;
  const auto rest = url.substr(scheme.size());
  if (!rest.starts_with("://")) return false;
  const auto authority = rest.substr(3, rest.find_first_of("/?#", 3) - 3);
  const auto at = authority.rfind('@');
  const auto host = at == std::string_view::npos ? authority : authority.substr(at + 1);
  return !host.empty() && host.front() != ':';
}

}  // namespace

bool url_in_opener_scope(std::string_view url) {
  const std::string scheme = lower_scheme(url);
  // Something must follow the colon: "tel:" has 4 characters and fails 3 + 1 < 4, while "tel:1"
  // passes.
  if (scheme == "mailto" || scheme == "tel") return scheme.size() + 1 < url.size();
  return (scheme == "https" || scheme == "http") && url.substr(scheme.size()).starts_with("://") &&
         url.size() > scheme.size() + 3;
}

bool url_in_advisor_scope(std::string_view url) { return is_web_address(url); }

}  // namespace vorne::config
