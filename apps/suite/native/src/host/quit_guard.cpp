#include "host/quit_guard.hpp"


#include <cstdio>
#include <exception>

#include "bridge/args.hpp"

namespace vorne::host {

QuitGuard::QuitGuard(Emit emit, Ask ask_natively, Quit quit, unsigned timeout_ms)
    : emit_(std::move(emit)), ask_natively_(std::move(ask_natively)), quit_(std::move(quit)), timeout_ms_(timeout_ms) {}

QuitGuard::~QuitGuard() { stop_timer(); }

void QuitGuard::stop_timer() {
  if (timer_ != 0) g_source_remove(timer_);
  timer_ = 0;
}

void QuitGuard::request() {
  if (!armed_) {
    quit_();
    return;
  }
  // A repeated request while the page is answering asks again under the same id.
  if (!pending_) pending_ = next_id_++;
  stop_timer();
  timer_ = g_timeout_add(timeout_ms_, &QuitGuard::on_timeout, this);
  emit_("quit-requested", Json{{"id", *pending_}});
}

std::optional<bridge::Reply> QuitGuard::handle(const std::string& name, const Json& payload) {
  if (name == "plugin:quit-guard|arm") {
    armed_ = true;
    return Json(nullptr);
  }
  if (name != "plugin:quit-guard|answer") return std::nullopt;
  const Json& object = payload.is_object() ? payload : Json::object();
  bridge::Args args(name, object);
  auto id = args.optional_time("id");
  if (!id) return fail(id.error());
  auto decision = args.text("decision");
  if (!decision) return fail(decision.error());
  if (!*id || !pending_ || **id != pending_.value()) return Json(nullptr);  // an answer to an older request
  stop_timer();
  if (*decision == "asking") return Json(nullptr);  // the page is settling unsaved work with the user
  pending_.reset();
  if (*decision == "quit") quit_();
  return Json(nullptr);
}

gboolean QuitGuard::on_timeout(gpointer data) {
  auto* self = static_cast<QuitGuard*>(data);
  self->timer_ = 0;
  self->pending_.reset();
  try {
    if (self->ask_natively_()) self->quit_();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quit question failed: %s\n", error.what());
  } catch (...) {
    std::fputs("quit question failed\n", stderr);
  }
  return G_SOURCE_REMOVE;
}

gboolean QuitGuard::on_delete_event(void*, void*, gpointer data) {
  try {
    static_cast<QuitGuard*>(data)->request();
  } catch (...) {
    std::fputs("quit request failed\n", stderr);
  }
  return TRUE;  // the window stays until the guard quits the main loop
}

}  // namespace vorne::host
