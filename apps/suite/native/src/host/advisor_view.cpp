/*
 * Runs at most one child web view, laid over the main window and steered by the commands that
 * reach `call`. Creation checks the address, replaces an open view, connects the signal handlers
 * and only then loads; the other commands act on the view that is open. From then on WebKit's
 * signals bring navigations, new windows and permission requests back to the static handlers,
 * which decide them without asking the page. The web context is made on first use and shared by
 * later views.
 */
#include "host/advisor_view.hpp"

#include <algorithm>

#include "config/permissions.hpp"
#include "host/web_view_drawing.hpp"

namespace vorne::host {

AdvisorViews::AdvisorViews(GtkOverlay* overlay, std::filesystem::path profile_dir, std::filesystem::path cache_dir,
                           platform::Opener& opener)
    : overlay_(overlay), profile_dir_(std::move(profile_dir)), cache_dir_(std::move(cache_dir)), opener_(opener) {}

// The signal handlers hold a bare pointer to this object, so the view has to go before the object
// does.
AdvisorViews::~AdvisorViews() { close(); }

WebKitWebContext* AdvisorViews::context() {
  if (!context_) {
    // Persistent, so sign-ins survive restarts, and apart from the application's own storage.
    glib::Object<WebKitWebsiteDataManager> data(webkit_website_data_manager_new(
        "base-data-directory", profile_dir_.c_str(), "base-cache-directory", cache_dir_.c_str(), nullptr));
    // Kept for the life of this object, so closing and recreating the view continues with the same
    // context.
    context_.reset(webkit_web_context_new_with_website_data_manager(data.get()));
  }
  return context_.get();
}

// Handlers are disconnected first, so destroying the widget cannot call back into this object.
// Clearing the pointer makes a second call do nothing and lets `call` see that no view is open.
void AdvisorViews::close() {
  if (!view_) return;
  g_signal_handlers_disconnect_by_data(view_, this);
  gtk_widget_destroy(GTK_WIDGET(view_));
  view_ = nullptr;
}

std::string AdvisorViews::current_uri() const {
  const char* uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
  return uri ? uri : "";
}

// Only http(s) navigation; a request for a new window opens in the default browser instead.
gboolean AdvisorViews::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                        gpointer data) {
  try {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      // Other decisions, such as those on responses, are left to WebKit's default handling.
      return FALSE;
    }
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitURIRequest* request =
        webkit_navigation_action_get_request(webkit_navigation_policy_decision_get_navigation_action(navigation));
    const char* raw = request ? webkit_uri_request_get_uri(request) : nullptr;
    // A missing address becomes an empty string, which has no scheme and is therefore refused
    // below.
    const std::string uri = raw ? raw : "";
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      // The result is dropped: whether or not the browser opens, the request is ignored in this
      // view.
      if (config::url_in_advisor_scope(uri)) (void)static_cast<AdvisorViews*>(data)->opener_.open_url(uri);
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    // FALSE hands the decision back to WebKit, which goes on with the load; TRUE after an ignore
    // means it was settled here.
    if (config::url_in_advisor_scope(uri)) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
  } catch (...) {
    // An exception must not unwind through WebKit's C frames, so a failure here refuses the
    // navigation.
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
}

// Returning no widget tells WebKit that no new window is made.
GtkWidget* AdvisorViews::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

gboolean AdvisorViews::on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  webkit_permission_request_deny(request);
  return TRUE;
}

namespace {

// The argument arrives as a result around an optional: a reading error is passed on, an absent
// value becomes an error of its own, and only then are both layers unwrapped.
Result<int> whole(const bridge::Args& args, std::string_view key) {
  auto value = args.optional_integer(key);
  if (!value) return fail(value.error());
  if (!*value) return fail(args.invalid(key, "expected a whole number"));
  return **value;
}

}  // namespace

bridge::Reply AdvisorViews::call(const std::string& command, const bridge::Args& args) {
  const std::string name = "plugin:webview|" + command;
  auto label = args.text("label");
  if (!label) return fail(label.error());
  if (*label != kAdvisorLabel) return fail(name + ": no web view may be made with the label " + *label);

  if (command == "create_webview") {
    auto url = args.text("url");
    if (!url) return fail(url.error());
    if (!config::url_in_advisor_scope(*url)) return fail(name + " not allowed on url " + *url);
    // Comes after the address check, so a refused address leaves the view already open untouched.
    close();
    // A plain view of the advisor's own context: a fresh user-content manager carries no message handler.
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context(), nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    choose_drawing(settings);
    gtk_drag_dest_unset(GTK_WIDGET(view_));
    gtk_widget_set_can_focus(GTK_WIDGET(view_), TRUE);
    // Connected before the load below, so the first navigation is judged as well.
    g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect(view_, "create", G_CALLBACK(on_create), this);
    g_signal_connect(view_, "permission-request", G_CALLBACK(on_permission_request), this);
    GtkWidget* widget = GTK_WIDGET(view_);
    // Start alignment on both axes makes the margins set by set_webview_position act as x and y
    // from the overlay's top left corner. The view stays at a minimal 1 by 1 request until
    // set_webview_size arrives.
    gtk_widget_set_halign(widget, GTK_ALIGN_START);
    gtk_widget_set_valign(widget, GTK_ALIGN_START);
    gtk_widget_set_size_request(widget, 1, 1);
    gtk_overlay_add_overlay(overlay_, widget);
    gtk_widget_show(widget);
    webkit_web_view_load_uri(view_, url->c_str());
    return Json(nullptr);
  }
  // The commands below need an open view, so after webview_close they fail here until the next
  // create_webview.
  if (!view_) return fail(name + ": no web view with the label " + *label);
  GtkWidget* widget = GTK_WIDGET(view_);
  if (command == "set_webview_position") {
    auto x = whole(args, "x");
    if (!x) return fail(x.error());
    auto y = whole(args, "y");
    if (!y) return fail(y.error());
    // Applied only once both numbers are read, so a bad y does not move the view halfway. GTK
    // margins cannot be negative: x = -5 is placed at 0.
    gtk_widget_set_margin_start(widget, std::max(0, *x));
    gtk_widget_set_margin_top(widget, std::max(0, *y));
    return Json(nullptr);
  }
  if (command == "set_webview_size") {
    auto width = whole(args, "width");
    if (!width) return fail(width.error());
    auto height = whole(args, "height");
    if (!height) return fail(height.error());
    // Zero or negative sizes are raised to 1, since GTK reads -1 as "no size requested".
    gtk_widget_set_size_request(widget, std::max(1, *width), std::max(1, *height));
    return Json(nullptr);
  }
  if (command == "webview_show") {
    gtk_widget_show(widget);
    return Json(nullptr);
  }
  if (command == "webview_hide") {
    gtk_widget_hide(widget);
    return Json(nullptr);
  }
  if (command == "webview_close") {
    close();
    return Json(nullptr);
  }
  return fail(name + " is not available on this system.");
}

}  // namespace vorne::host
