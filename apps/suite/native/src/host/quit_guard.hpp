#pragma once
// Quitting asks the page first, so typed text is never lost without the user's say: the host sends
// "quit-requested" {id} and quits when the page answers "quit". A page that says nothing within a
// few seconds (hung, or still loading) cannot hold the window open: the user is asked natively.
#include <glib.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "bridge/dispatcher.hpp"

namespace vorne::host {

class QuitGuard {
 public:
  using Emit = std::function<void(const std::string& event, const Json& payload)>;
  using Ask = std::function<bool()>;
  using Quit = std::function<void()>;

  QuitGuard(Emit emit, Ask ask_natively, Quit quit, unsigned timeout_ms = 4000);
  ~QuitGuard();
  QuitGuard(const QuitGuard&) = delete;
  QuitGuard& operator=(const QuitGuard&) = delete;

  // Quit from the menu, Ctrl+Q or the window's close button.
  void request();
  // The page's calls `plugin:quit-guard|arm` and `plugin:quit-guard|answer`; nullopt for any other name.
  std::optional<bridge::Reply> handle(const std::string& name, const Json& args);

  // "delete-event" of the main window (widget and event unused, so no GTK types here); `self` is the guard.
  static gboolean on_delete_event(void* widget, void* event, gpointer self);

 private:
  static gboolean on_timeout(gpointer self);
  void stop_timer();

  Emit emit_;
  Ask ask_natively_;
  Quit quit_;
  unsigned timeout_ms_;
  bool armed_ = false;  // the page listens; before that nothing typed can be lost
  std::optional<std::uint64_t> pending_;
  std::uint64_t next_id_ = 1;
  guint timer_ = 0;
};

}  // namespace vorne::host
