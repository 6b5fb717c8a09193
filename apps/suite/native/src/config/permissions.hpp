#pragma once
// The one grant of shell-service commands: window "main", the application's own pages only.
#include <string_view>

namespace vorne::config {

// True when `plugin:<service>|<command>` is granted to window "main".
bool is_granted(std::string_view service, std::string_view command);

// The opener's URL scope: "https://*", "http://*", "mailto:*", "tel:*".
bool url_in_opener_scope(std::string_view url);

}  // namespace vorne::config
