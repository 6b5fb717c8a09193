#include "host/page_bridge.hpp"

#include <fmt/format.h>

#include <memory>

#include "bridge/reply_envelope.hpp"
#include "host/glib_executor.hpp"
#include "host/page_schemes.hpp"

namespace vorne::host {

namespace {

constexpr const char* kHandlerName = "vorne";

// Injected at document start into the top frame of our own pages only. WebKit exposes message
// handlers to every frame, so each call carries a per-run token that only this closure holds: an
// embedded page of another origin cannot read it and its calls are refused before dispatch.
constexpr const char* kBridgeScript = R"JS((() => {
  const token = "@TOKEN@";
  const handler = window.webkit.messageHandlers.vorne;
  const listeners = new Map();
  const ipc = {
    invoke(command, args = {}) {
      return handler.postMessage(JSON.stringify({ token, command, args })).then((text) => {
        const reply = JSON.parse(text);
        if (reply.ok) return reply.value;
        throw reply.error;
      });
    },
    listen(event, handlerFn) {
      if (!listeners.has(event)) listeners.set(event, new Set());
      const entry = (payload) => handlerFn(payload);
      listeners.get(event).add(entry);
      return () => listeners.get(event)?.delete(entry);
    },
  };
  Object.defineProperty(ipc, "_emit", {
    value(event, payload) {
      for (const entry of [...(listeners.get(event) ?? [])]) {
        try { entry(payload); } catch (error) { console.error(error); }
      }
    },
  });
  Object.defineProperty(window, "__VORNE_IPC__", { value: Object.freeze(ipc), writable: false, configurable: false });
})();)JS";

std::string random_token() {
  std::string token;
  for (int i = 0; i < 4; ++i) token += fmt::format("{:08x}", g_random_int());
  return token;
}

}  // namespace

PageBridge::PageBridge(const bridge::Dispatcher& dispatcher, bridge::CommandEnv& env, bridge::Executor& executor,
                       ServiceHandler services)
    : dispatcher_(dispatcher), env_(env), executor_(executor), services_(std::move(services)), token_(random_token()) {
  content_manager_ = webkit_user_content_manager_new();
  std::string source = kBridgeScript;
  source.replace(source.find("@TOKEN@"), 7, token_);
  const char* allow_list[] = {"orvanel://*/*", nullptr};
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(content_manager_, script);
  webkit_user_script_unref(script);
  webkit_user_content_manager_register_script_message_handler_with_reply(content_manager_, kHandlerName, nullptr);
  g_signal_connect(content_manager_, "script-message-with-reply-received::vorne", G_CALLBACK(on_message), this);
}

PageBridge::~PageBridge() {
  g_signal_handlers_disconnect_by_data(content_manager_, this);
  g_object_unref(content_manager_);
}

gboolean PageBridge::on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                gpointer self) {
  std::unique_ptr<char, decltype(&g_free)> text(jsc_value_is_string(message) ? jsc_value_to_string(message) : nullptr,
                                                g_free);
  static_cast<PageBridge*>(self)->handle(text ? text.get() : "", reply, jsc_value_get_context(message));
  return TRUE;
}

void PageBridge::handle(const std::string& text, WebKitScriptMessageReply* reply, JSCContext* context) {
  // Keep the reply and its context alive until the command answers, which may be later.
  webkit_script_message_reply_ref(reply);
  g_object_ref(context);
  auto deliver = [reply, context](bridge::Reply result) {
    JSCValue* value = jsc_value_new_string(context, bridge::reply_envelope(result).c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  };

  Json call = Json::parse(text, nullptr, false);
  const bool ours = call.is_object() && call.value("token", "") == token_ && view_ &&
                    g_str_has_prefix(webkit_web_view_get_uri(view_), kAppOrigin);
  if (!ours || !call["command"].is_string()) {
    deliver(fail("Calls are only answered for the application's own pages."));
    return;
  }
  const std::string name = call["command"].get<std::string>();
  const Json& args = call.contains("args") ? call["args"] : Json::object();
  if (auto service_reply = services_(name, args)) {
    deliver(std::move(*service_reply));
    return;
  }
  if (!dispatcher_.dispatch(name, args, env_, executor_, deliver)) deliver(fail(bridge::not_found_text(name)));
}

void PageBridge::emit(const std::string& event, const Json& payload) {
  // Workers (an update download) may emit; the web view is touched on the main loop only.
  if (!g_main_context_is_owner(g_main_context_default())) {
    run_on_main_and_wait([&] { emit(event, payload); });
    return;
  }
  if (!view_) return;
  const std::string script = fmt::format("window.__VORNE_IPC__ && window.__VORNE_IPC__._emit({}, {});",
                                         Json(event).dump(), payload.dump());
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace vorne::host
