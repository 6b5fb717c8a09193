/*
 * Builds a GTK window around a given web view and carries its geometry from one run to the next.
 * The constructor restores what was saved under the window's label, two signal handlers keep
 * geometry_ current while the user moves and resizes, and save_geometry() merges it back into the
 * state file, which needs the window still alive. A third handler turns the page's alert and
 * confirm into modal boxes over this window.
 */
#include "host/main_window.hpp"

namespace vorne::host {

MainWindow::MainWindow(const config::WindowConfig& config, WebKitWebView* view, std::filesystem::path state_file)
    : config_(config), state_file_(std::move(state_file)) {
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  // GTK holds its own reference to a toplevel; this one is ours and keeps window_ valid until the
  // destructor's unref.
  g_object_ref_sink(window_);
  gtk_window_set_title(window_, config.title.c_str());
  gtk_widget_set_name(GTK_WIDGET(window_), config.label.c_str());
  GdkGeometry limits{};
  limits.min_width = config.min_width;
  limits.min_height = config.min_height;
  gtk_window_set_geometry_hints(window_, nullptr, &limits, GDK_HINT_MIN_SIZE);

  geometry_.width = config.width;
  geometry_.height = config.height;
  auto saved = platform::read_window_states(state_file_);
  if (auto it = saved.find(config.label); it != saved.end()) {
    geometry_ = it->second;
    // The configured minimum wins over a smaller saved size: with min_width 800, a saved width of
    // 500 opens at 800.
    gtk_window_set_default_size(window_, std::max(geometry_.width, config.min_width),
                                std::max(geometry_.height, config.min_height));
    gtk_window_move(window_, geometry_.x, geometry_.y);
    if (geometry_.maximized) gtk_window_maximize(window_);
    if (geometry_.fullscreen) gtk_window_fullscreen(window_);
    gtk_window_set_decorated(window_, geometry_.decorated);
  } else {
    gtk_window_set_default_size(window_, config.width, config.height);
    if (config.centred) gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  }

  layout_ = GTK_BOX(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(layout_));
  // The page fills the overlay; the advisor's child view floats over it where the page places it.
  overlay_ = GTK_OVERLAY(gtk_overlay_new());
  gtk_container_add(GTK_CONTAINER(overlay_), GTK_WIDGET(view));
  // Expand and fill give the page all the height left over by whatever is packed at the start of
  // layout().
  gtk_box_pack_end(layout_, GTK_WIDGET(overlay_), TRUE, TRUE, 0);

  g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(on_window_state), this);
  g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), this);
}

MainWindow::~MainWindow() {
  // Comes before the destroy, whose signals could otherwise reach handlers of an object being torn
  // down.
  g_signal_handlers_disconnect_by_data(window_, this);
  gtk_widget_destroy(GTK_WIDGET(window_));
  g_object_unref(window_);
}

gboolean MainWindow::on_configure(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  // Sizes reported while either flag is set are skipped, so a 1200x800 window filling a 1920x1080
  // screen still has 1200x800 to return to.
  if (!self->geometry_.maximized && !self->geometry_.fullscreen) {
    gtk_window_get_position(self->window_, &self->geometry_.x, &self->geometry_.y);
    gtk_window_get_size(self->window_, &self->geometry_.width, &self->geometry_.height);
  }
  return FALSE;
}

gboolean MainWindow::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  // new_window_state is the full state, not the change, so both flags can be rewritten on every
  // event.
  self->geometry_.maximized = event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED;
  self->geometry_.fullscreen = event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN;
  return FALSE;
}

void MainWindow::save_geometry() {
  // The file is read again and one entry replaced, so geometry saved under other labels survives.
  auto states = platform::read_window_states(state_file_);
  geometry_.visible = gtk_widget_get_visible(GTK_WIDGET(window_));
  geometry_.decorated = gtk_window_get_decorated(window_);
  states[config_.label] = geometry_;
  // Nothing to tell the user at exit; a failed write only means the next start is centred.
  (void)platform::write_window_states(state_file_, states);
}

// alert and confirm become native message boxes. confirm stays a real boolean, so a caller that
// awaits it and one that does not both get the user's answer. The box answers in its response
// signal; WebKit holds the page's dialog open until it is closed there.
gboolean MainWindow::on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer data) {
  if (webkit_web_view_is_controlled_by_automation(view)) return FALSE;  // the automation session answers
  auto* self = static_cast<MainWindow*>(data);
  const auto type = webkit_script_dialog_get_dialog_type(dialog);
  // FALSE leaves the other kinds, such as prompt, to WebKit's own handling.
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT && type != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
  const bool is_confirm = type == WEBKIT_SCRIPT_DIALOG_CONFIRM;
  GtkWidget* box = gtk_message_dialog_new(self->window_, GTK_DIALOG_MODAL,
                                          is_confirm ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO,
                                          is_confirm ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s",
                                          webkit_script_dialog_get_message(dialog));
  gtk_window_set_title(GTK_WINDOW(box), self->config_.title.c_str());
  // The closure owns a reference to the page's dialog, released by the destroy notifier when the
  // box goes away.
  g_signal_connect_data(
      box, "response", G_CALLBACK(+[](GtkDialog* box, gint response, gpointer data) {
        auto* page_dialog = static_cast<WebKitScriptDialog*>(data);
        if (webkit_script_dialog_get_dialog_type(page_dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM) {
          // Cancel, Escape or closing the box gives another response code, so each counts as
          // false.
          webkit_script_dialog_confirm_set_confirmed(page_dialog, response == GTK_RESPONSE_OK);
        }
        // Must precede the destroy, which frees the closure and with it our reference to
        // page_dialog.
        webkit_script_dialog_close(page_dialog);
        gtk_widget_destroy(GTK_WIDGET(box));
      }),
      webkit_script_dialog_ref(dialog), [](gpointer data, GClosure*) { webkit_script_dialog_unref(static_cast<WebKitScriptDialog*>(data)); },
      GConnectFlags{});
  gtk_widget_show(box);
  return TRUE;
}

}  // namespace vorne::host
