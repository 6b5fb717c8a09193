#pragma once
// The page's bridge: `window.__VORNE_IPC__` in our own top-level page, calls into the dispatcher
// and the shell services, events back to the page.
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "bridge/dispatcher.hpp"
#include "host/large_replies.hpp"
#include "host/page_calls.hpp"
#include "host/shared_replies.hpp"

namespace vorne::host {

// The script that hands one event to the page's listeners. Any text is safe in it: bytes that are
// not UTF-8 become U+FFFD.
std::string event_script(std::string_view event, const Json& payload);

class PageBridge {
 public:
  // `large_replies` is shared with the application's scheme, which serves what is kept there.
  PageBridge(const bridge::Dispatcher& dispatcher, bridge::CommandEnv& env, bridge::Executor& executor,
             ServiceHandler services, LargeReplies& large_replies);
  ~PageBridge();
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;

  WebKitUserContentManager* content_manager() const { return content_manager_; }
  void set_web_view(WebKitWebView* view);

  // Delivers an event to the page's listeners; from any thread (a worker's is posted to the loop).
  void emit(const std::string& event, const Json& payload);

  // The page's message handler, apart from WebKit's objects: `deliver` is called exactly once.
  void handle(std::string_view text, std::string_view page_uri, bridge::Deliver deliver);

  // Hands `send` the text the script message answers with (exactly once, on the main loop): the
  // envelope itself, or for a large reply the marker that points the page at its kept text. A large
  // reply is written and freed on a worker: tens of MiB would hold the window's thread.
  using Send = std::function<void(const std::string& text)>;
  void answer(bridge::Reply reply, Send send);

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                             gpointer self);

  static gboolean on_expiry(gpointer self);
  void watch_expiry();

  PageCalls calls_;
  bridge::Executor& executor_;
  LargeReplies& large_replies_;
  SharedReplies shared_replies_;
  guint expiry_source_ = 0;
  WebKitUserContentManager* content_manager_ = nullptr;
  WebKitWebView* view_ = nullptr;
};

}  // namespace vorne::host
