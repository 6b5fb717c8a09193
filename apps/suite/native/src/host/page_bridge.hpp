#pragma once
// The page's bridge: `window.__VORNE_IPC__` in our own top-level page, calls into the dispatcher
// and the shell services, events back to the page.
#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

#include "bridge/dispatcher.hpp"

namespace vorne::host {

// Answers `plugin:<service>|<command>` calls; nullopt when the name is not a service call.
using ServiceHandler = std::function<std::optional<bridge::Reply>(const std::string& name, const Json& args)>;

class PageBridge {
 public:
  PageBridge(const bridge::Dispatcher& dispatcher, bridge::CommandEnv& env, bridge::Executor& executor,
             ServiceHandler services);
  ~PageBridge();
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;

  WebKitUserContentManager* content_manager() const { return content_manager_; }
  void set_web_view(WebKitWebView* view) { view_ = view; }

  // Delivers an event to the page's listeners.
  void emit(const std::string& event, const Json& payload);

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                             gpointer self);
  void handle(const std::string& text, WebKitScriptMessageReply* reply, JSCContext* context);

  const bridge::Dispatcher& dispatcher_;
  bridge::CommandEnv& env_;
  bridge::Executor& executor_;
  ServiceHandler services_;
  std::string token_;
  WebKitUserContentManager* content_manager_ = nullptr;
  WebKitWebView* view_ = nullptr;
};

}  // namespace vorne::host
