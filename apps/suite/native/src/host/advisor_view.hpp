#pragma once
// The advisor's child web view: an outside chat site shown inside the main window, cut off from the
// application. It runs in a web context of its own (its own persistent profile folder, no bridge, no
// script-message handler, neither the application's nor the asset scheme) and loads only http(s) addresses.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <optional>
#include <string>

#include "base/glib_handles.hpp"
#include "bridge/args.hpp"
#include "bridge/command.hpp"
#include "platform/opener.hpp"

namespace vorne::host {

inline constexpr const char* kAdvisorLabel = "ai-advisor";

class AdvisorViews {
 public:
  // `profile_dir`, `cache_dir`: where the advisor's cookies and storage persist, apart from the application's.
  AdvisorViews(GtkOverlay* overlay, std::filesystem::path profile_dir, std::filesystem::path cache_dir,
               platform::Opener& opener);
  ~AdvisorViews();
  AdvisorViews(const AdvisorViews&) = delete;
  AdvisorViews& operator=(const AdvisorViews&) = delete;

  // `plugin:webview|<command>`: create_webview, set_webview_position, set_webview_size, webview_show,
  // webview_hide, webview_close; every one names its view by `label`.
  bridge::Reply call(const std::string& command, const bridge::Args& args);

  // The page of the open child view, for tests; empty without one.
  std::string current_uri() const;

 private:
  WebKitWebContext* context();
  void close();
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer self);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer self);
  static gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest*, gpointer);

  GtkOverlay* overlay_;
  std::filesystem::path profile_dir_;
  std::filesystem::path cache_dir_;
  platform::Opener& opener_;
  glib::Object<WebKitWebContext> context_;
  WebKitWebView* view_ = nullptr;  // owned by the overlay while it is shown there
};

}  // namespace vorne::host
