/*
 * Connects the page's script to native commands and carries events back. The constructor injects a
 * script that defines the page's IPC object; its calls arrive in on_message(), pass the origin
 * check in handle() and go on to calls_, and the result returns through answer(). Small replies
 * are sent at once, while large ones are prepared on a worker and reach the page through shared
 * memory or the application's scheme. WebKit objects and the expiry timer are touched on the main
 * loop, so worker results and events are posted there first. set_web_view() must run before events
 * can be delivered.
 */
#include "host/page_bridge.hpp"

#include <memory>
#include <string_view>
#include <utility>

#include "bridge/json_text.hpp"
#include "bridge/reply_envelope.hpp"
#include "host/page_schemes.hpp"
#include "platform/main_loop.hpp"
#include "web_process/reply_protocol.hpp"

namespace vorne::host {

namespace {

// The same name is spelled out in the script's messageHandlers lookup and in the detail of the
// signal connected in the constructor; all three must change together.
constexpr const char* kHandlerName = "vorne";

// Injected at document start into the top frame of our own pages only. WebKit exposes message
// handlers to every frame, so each call carries a per-run token that only this closure holds: an
// embedded page of another origin cannot read it and its calls are refused before dispatch.
constexpr const char* kBridgeScript = R"JS((() => {
  const token = "@TOKEN@";
  const handler = window.webkit.messageHandlers.vorne;
  const listeners = new Map();
  // Half of a surrogate pair (a cut emoji) is not text the back end can read: it becomes U+FFFD.
  const loneSurrogate = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;
  const wellFormed = (value) =>
    typeof value !== "string" ? value : value.toWellFormed ? value.toWellFormed() : value.replace(loneSurrogate, "\uFFFD");
  // A large reply is kept by the host and read once from our own scheme, as lines: the envelope,
  // then slices of its large arrays ("\n" never occurs inside compact JSON). The bytes are
  // collected by the engine (reading them chunk by chunk in script costs more than it saves), then
  // parsed a line at a time, yielding between lines so that the page keeps painting and answering.
  const lineEnd = 10;
  const yielded = () => new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(null);
  });
  // The page may offer a reader of its own (a worker) for the bytes; it answers undefined when it
  // cannot take them, and the lines are then parsed here.
  let largeReader;
  const readBytes = (bytes) =>
    (largeReader && largeReader(bytes, (from, at, size) => textOf(from, at, size, "utf-16"))) || readLines(bytes);
  const readKept = async (path) => {
    const response = await fetch(path, { cache: "no-store" });
    if (!response.ok) throw new Error(response.statusText);
    const bytes = new Uint8Array(await response.arrayBuffer());
    // On the page's timeline for the benchmarks: the reply's bytes are in, parsing starts.
    performance.mark("vorne-reply-received");
    return readBytes(bytes);
  };
  // UTF-16 text becomes a string by a copy in the host's module (the engine's decoder goes
  // character by character); UTF-8 through the engine's decoder, quick for ASCII.
  const textOf = (bytes, from, size, form) => {
    if (form === "utf-16") {
      const text = typeof window.@UTF16@ === "function" ? window.@UTF16@(bytes, from, size) : undefined;
      return typeof text === "string" ? text : new TextDecoder("utf-16le").decode(bytes.subarray(from, from + size));
    }
    return new TextDecoder().decode(bytes.subarray(from, from + size));
  };
  const readLines = async (bytes) => {
    const decoder = new TextDecoder();
    let envelope;
    let since = performance.now();
    let worked = 0;
    for (let from = 0; from < bytes.length; ) {
      let end = bytes.indexOf(lineEnd, from);
      if (end < 0) end = bytes.length;
      const line = JSON.parse(decoder.decode(bytes.subarray(from, end)));
      from = end + 1;
      if (envelope === undefined) {
        envelope = line;
      } else {
        let member = line[0];
        if (Array.isArray(member)) {
          // The line's long texts follow it: one string for them all, then each text is a slice.
          const texts = textOf(bytes, from, member[1], member[2]);
          from += member[1] + 1;
          for (let i = 3, at = 0; i < member.length; i += 3) {
            line[member[i]][member[i + 1]] = texts.slice(at, at + member[i + 2]);
            at += member[i + 2];
          }
          member = member[0];
        }
        const into = envelope.value[member];
        for (let i = 1; i < line.length; i += 1) into.push(line[i]);
      }
      const now = performance.now();
      if (now - since > 8) {
        worked += now - since;
        // The last stretch is not put off behind a frame when, at the pace so far, it takes less than
        // another turn's budget.
        const rest = (worked / from) * (bytes.length - from);
        if (rest > 8) {
          await yielded();
          since = performance.now();
        } else {
          since = now;
        }
      }
    }
    // The bytes are copied into strings by now: give their tens of MiB back at once rather than
    // at the engine's next full collection.
    try { bytes.buffer.transfer?.(0); } catch {}
    return envelope;
  };
  // Or handed over in one piece, from memory shared with the host, by the host's module in this
  // process: it calls the receiver below with the reply's one-time name and its bytes (empty when
  // they could not be read). The call's answer and the bytes may come in either order; whatever
  // waits longer than a minute is dropped. The module's call is no task of the page's event loop,
  // so promise reactions queued in it wait for the next task (a frame, a timer): parsing starts
  // right in the call instead.
  const shared = new Map();
  const sharedWait = 60000;
  const readShared = (id) => new Promise((resolve, reject) => {
    const start = (bytes) => {
      if (bytes.length === 0) return reject(new Error("The reply could not be read."));
      performance.mark("vorne-reply-received");
      readBytes(bytes).then(resolve, reject);
    };
    const arrived = shared.get(id);
    shared.delete(id);
    if (arrived && typeof arrived !== "function") {
      clearTimeout(arrived.timer);
      return start(arrived.bytes);
    }
    const timer = setTimeout(() => shared.delete(id) && reject(new Error("timeout")), sharedWait);
    shared.set(id, (bytes) => { clearTimeout(timer); start(bytes); });
  });
  Object.defineProperty(window, "@RECEIVER@", {
    value(id, bytes) {
      const waiting = shared.get(id);
      shared.delete(id);
      if (typeof waiting === "function") return waiting(bytes);
      shared.set(id, { bytes, timer: setTimeout(() => shared.delete(id), sharedWait) });
    },
  });
  const ipc = {
    invoke(command, args = {}) {
      return handler.postMessage(JSON.stringify({ token, command, args }, (_key, value) => wellFormed(value))).then((answer) => {
        const reply = JSON.parse(answer);
        if (reply.shared !== undefined) {
          return readShared(reply.shared).catch(() => ({ ok: false, error: "The reply could not be read." }));
        }
        if (reply.fetch === undefined) return reply;
        return readKept(reply.fetch).catch(() => ({ ok: false, error: "The reply could not be read." }));
      }).then((reply) => {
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
  Object.defineProperty(ipc, "_readLargeRepliesWith", {
    value(reader) {
      if (largeReader === undefined && typeof reader === "function") largeReader = reader;
    },
  });
  Object.defineProperty(window, "__VORNE_IPC__", { value: Object.freeze(ipc), writable: false, configurable: false });
})();)JS";

}  // namespace

// calls_ is given the random token first, because the script text below is filled in from
// calls_.token(). Both sides then hold the same value for this run.
PageBridge::PageBridge(const bridge::Dispatcher& dispatcher, bridge::CommandEnv& env, bridge::Executor& executor,
                       ServiceHandler services, LargeReplies& large_replies)
    : calls_(dispatcher, env, executor, std::move(services), random_token()),
      executor_(executor),
      large_replies_(large_replies) {
  content_manager_ = webkit_user_content_manager_new();
  std::string source = kBridgeScript;
  // The module in the web process calls the page by the names the two share.
  const std::pair<std::string_view, std::string_view> marks[] = {{"@TOKEN@", calls_.token()},
                                                                 {"@RECEIVER@", reply_protocol::kReceiver},
                                                                 {"@UTF16@", reply_protocol::kUtf16Function}};
  // The script is a raw literal with placeholders, filled in here so that the receiver and UTF-16
  // function names come from the same constants the web process module uses.
  for (const auto& [mark, text] : marks) {
    // Searches again from the start after each replacement, since a mark can occur more than once:
    // @UTF16@ stands twice in textOf. The loop ends only because no replacement text contains its
    // own mark.
    for (size_t at; (at = source.find(mark)) != std::string::npos;) source.replace(at, mark.size(), text);
  }
  // WebKit reads this list up to the null entry. A page whose address does not match gets no IPC
  // object at all.
  const char* allow_list[] = {"orvanel://*/*", nullptr};
  // Document start puts the IPC object in place before the page's own scripts run, so they can
  // call it straight away.
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(content_manager_, script);
  // The content manager keeps its own reference to the script.
  webkit_user_script_unref(script);
  // The variant with a reply makes postMessage return a promise, which invoke() in the script
  // waits on. The null world name means the page's default script world, where the script above
  // also runs.
  webkit_user_content_manager_register_script_message_handler_with_reply(content_manager_, kHandlerName, nullptr);
  g_signal_connect(content_manager_, "script-message-with-reply-received::vorne", G_CALLBACK(on_message), this);
}

PageBridge::~PageBridge() {
  // The timer's callback holds a raw pointer to this object, so it must not fire after this point.
  if (expiry_source_ != 0) g_source_remove(expiry_source_);
  // A web view may keep the content manager alive beyond our unref, so the handler has to go
  // explicitly.
  g_signal_handlers_disconnect_by_data(content_manager_, this);
  g_object_unref(content_manager_);
}

// The script-message handler: a C entry point, and the first code any frame's message reaches.
gboolean PageBridge::on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                gpointer self) {
  auto* bridge = static_cast<PageBridge*>(self);
  // Keep the reply and its context alive until the command answers, which may be later.
  JSCContext* context = jsc_value_get_context(message);
  webkit_script_message_reply_ref(reply);
  g_object_ref(context);
  // Has to run exactly once for each message: it releases both references taken above, so a second
  // call would use freed objects, and no call at all would leave the page's promise pending.
  auto send = [reply, context](const std::string& text) {
    JSCValue* value = jsc_value_new_string(context, text.c_str());
    webkit_script_message_reply_return_value(reply, value);
    // With G_MESSAGES_DEBUG=vorne-bridge: when calls are answered (the cold-start benchmark waits for the first).
    g_log("vorne-bridge", G_LOG_LEVEL_DEBUG, "answered a call");
    g_object_unref(value);
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  };
  // answer() can throw before anything is sent, for example when memory runs out. The page then
  // still gets a failed envelope instead of waiting for ever.
  auto deliver = [bridge, send](bridge::Reply result) {
    try {
      bridge->answer(std::move(result), send);
    } catch (...) {
      send(bridge::reply_envelope(fail(bridge::unexpected_failure_text({}))));
    }
  };
  try {
    // The script posts a JSON string. Any other kind of message becomes empty text and goes
    // through the same checks, rather than being converted.
    std::unique_ptr<char, decltype(&g_free)> text(
        jsc_value_is_string(message) ? jsc_value_to_string(message) : nullptr, g_free);
    // This is the address of the view's top-level page, not of the frame that sent the message, so
    // an embedded frame passes the origin check too. The token inside the text is what tells the
    // two apart. Before set_web_view() the address is empty.
    const char* uri = bridge->view_ ? webkit_web_view_get_uri(bridge->view_) : nullptr;
    bridge->handle(text ? text.get() : "", uri ? uri : "", deliver);
  } catch (const std::exception& error) {
    deliver(fail(bridge::unexpected_failure_text(error.what())));
  } catch (...) {
    deliver(fail(bridge::unexpected_failure_text({})));
  }
  // TRUE tells WebKit that the message is taken, even when the reply comes later from another turn
  // of the loop.
  return TRUE;
}

void PageBridge::handle(std::string_view text, std::string_view page_uri, bridge::Deliver deliver) {
  // The page's address must be our origin itself, not merely begin with its text.
  const std::string_view origin = kAppOrigin;
  const bool ours = page_uri.starts_with(origin) && (page_uri.size() == origin.size() || page_uri[origin.size()] == '/');
  calls_.handle(text, ours, std::move(deliver));
}

void PageBridge::answer(bridge::Reply reply, Send send) {
  if (!is_large_reply(reply)) {
    send(bridge::reply_envelope(reply));
    return;
  }
  // Moved on into the worker's job, so this function keeps no reference that would make the final
  // reset there free nothing.
  auto kept = std::make_shared<bridge::Reply>(std::move(reply));
  executor_.run_on_worker([this, kept = std::move(kept), send]() mutable {
    std::string message;
    std::shared_ptr<std::vector<base::UniqueFd>> shared_files;
    try {
      if (shared_replies_.ready()) {
        // On failure (no memory file) the scheme still carries it.
        // UTF-16 texts: the module in the web process makes them strings by a copy.
        if (auto files = reply_in_memory_files(*kept)) {
          shared_files = std::make_shared<std::vector<base::UniqueFd>>(std::move(*files));
        }
      }
      // Reached when shared memory is not ready or gave no files: the text is then kept in
      // large_replies_ and the message tells the page where to fetch it.
      if (!shared_files) message = reply_message(large_replies_, *kept);
    } catch (const std::exception& error) {
      // Without this, the main-loop step would send the files and drop the error message.
      shared_files.reset();
      message = bridge::reply_envelope(fail(bridge::unexpected_failure_text(error.what())));
    }
    // Back to the main loop, because send touches WebKit objects and watch_expiry() reads
    // expiry_source_ without a lock.
    executor_.run_on_main([this, send, message = std::move(message), shared_files]() mutable {
      if (shared_files) {
        // The text sent here names the reply, while its bytes travel separately. The script's
        // readShared() accepts them in either order.
        send(shared_replies_.send(std::move(*shared_files)));
        return;
      }
      // Needed on this path alone, since a shared reply leaves nothing in large_replies_. If the
      // message is an error and nothing was kept, the call does nothing.
      watch_expiry();
      send(message);
    });
    // The record is freed here, not on the window's thread, and while the page already reads the reply.
    kept.reset();
  });
}

void PageBridge::watch_expiry() {
  // One timer serves all kept replies: a nonzero id means it is already running, so ten large
  // replies in a row still start a single source.
  if (expiry_source_ == 0 && large_replies_.size() > 0) {
    expiry_source_ = g_timeout_add_seconds(static_cast<guint>(kLargeReplyLifetime.count()), on_expiry, this);
  }
}

// A GLib callback: an exception barrier like every other.
gboolean PageBridge::on_expiry(gpointer self) {
  auto* bridge = static_cast<PageBridge*>(self);
  try {
    // While expire() returns true the timer keeps ticking; false or an exception ends it.
    if (bridge->large_replies_.expire()) return G_SOURCE_CONTINUE;
  } catch (...) {
  }
  // Cleared before GLib removes the source, so that the next large reply can start a new timer and
  // the destructor does not remove an id that is gone.
  bridge->expiry_source_ = 0;
  return G_SOURCE_REMOVE;
}

namespace {

// A page that reloads or navigates away no longer waits for what was kept for it.
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer replies) {
  // Later stages of the same load are ignored: by then the new page may have made calls of its
  // own, and clearing would discard their replies.
  if (event != WEBKIT_LOAD_STARTED) return;
  try {
    static_cast<LargeReplies*>(replies)->clear();
  } catch (...) {
  }
}

}  // namespace

void PageBridge::set_web_view(WebKitWebView* view) {
  view_ = view;
  shared_replies_.watch(view);
  // The handler receives the address of large_replies_, not of the bridge. That object belongs to
  // the caller and must stay alive as long as the view can emit this signal.
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &large_replies_);
}

// Event saved with payload 1 ends in _emit("saved", 1); and both arguments are written as JSON, so
// quotes in them cannot end the literal early. The leading test makes the script do nothing in a
// page without the bridge.
std::string event_script(std::string_view event, const Json& payload) {
  std::string script = "window.__VORNE_IPC__ && window.__VORNE_IPC__._emit(";
  bridge::append_json_text(script, Json(event));
  script += ", ";
  bridge::append_json_text(script, payload);
  script += ");";
  return script;
}

void PageBridge::emit(const std::string& event, const Json& payload) {
  // Workers (an update download) may emit; the web view is touched on the main loop only.
  if (!platform::main_loop().is_current()) {
    // Event and payload are captured by copy, as the caller's references may be gone when the loop
    // runs this. The second call then finds itself on the loop and goes on below.
    platform::main_loop().post([this, event, payload] { emit(event, payload); });
    return;
  }
  // Events emitted before set_web_view() are dropped, not queued. The test comes after the hop so
  // that view_ is read on the main loop.
  if (!view_) return;
  const std::string script = event_script(event, payload);
  // A length of -1 means the text ends at its null byte. No callback is given, so the script's
  // result and any error are ignored.
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace vorne::host
