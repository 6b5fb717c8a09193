#pragma once
#include <webkit2/webkit2.h>

#include "config/asset_scope.hpp"

namespace vorne::host {

// The page's own origin: every embedded file is served under it.
inline constexpr const char* kAppScheme = "orvanel";
inline constexpr const char* kAppOrigin = "orvanel://localhost";
// Files from disk inside the asset scope, by absolute path: asset://localhost/<encoded path>.
inline constexpr const char* kAssetScheme = "asset";

void register_page_schemes(WebKitWebContext* context, config::AssetScope& scope);

}  // namespace vorne::host
