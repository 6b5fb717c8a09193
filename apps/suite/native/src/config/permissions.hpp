#pragma once
// The one grant of shell-service commands: window "main", the application's own pages only.
#include <string_view>

namespace vorne::config {

// True when `plugin:<service>|<command>` is granted to window "main".
bool is_granted(std::string_view service, std::string_view command);

// The opener's URL scope: "https://*", "http://*", "mailto:*", "tel:*".
bool url_in_opener_scope(std::string_view url);

// What the advisor's child web view may load or navigate to: an http(s) address with a host, nothing else
// (no application or asset scheme, no file, data or javascript address).
bool url_in_advisor_scope(std::string_view url);

}  // namespace vorne::config
