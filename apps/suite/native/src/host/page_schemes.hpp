#pragma once
#include <webkit2/webkit2.h>

#include "config/asset_scope.hpp"
#include "host/large_replies.hpp"

namespace vorne::host {

// The page's own origin: every embedded file is served under it.
inline constexpr const char* kAppScheme = "orvanel";
inline constexpr const char* kAppOrigin = "orvanel://localhost";
// Files from disk inside the asset scope, by absolute path: asset://localhost/<encoded path>.
inline constexpr const char* kAssetScheme = "asset";

// The application's scheme also serves each reply kept in `large_replies`, once, under its token.
void register_page_schemes(WebKitWebContext* context, config::AssetScope& scope, LargeReplies& large_replies);

}  // namespace vorne::host
