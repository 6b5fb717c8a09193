#pragma once
// Large replies handed to the page in one step, through memory shared with the web process: the
// application's scheme delivers a response 8 KiB per message, which for tens of MiB costs seconds.
// The host writes the reply's lines into anonymous memory files and sends their descriptors to the
// page with a one-time token; a module loaded into the web process (web_process/shared_reply_receiver.cpp)
// reads them into one array of the page and hands it to the page's bridge. Until that module has said
// it runs, replies go through the scheme.
#include <webkit2/webkit2.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.hpp"
#include "base/result.hpp"
#include "bridge/command.hpp"

namespace vorne::host {

// Names shared with the module in the web process.
inline constexpr const char* kSharedReplyMessage = "vorne-shared-reply";
inline constexpr const char* kSharedRepliesReady = "vorne-shared-replies-ready";
// At most this many memory files make one reply (the module refuses more).
inline constexpr std::size_t kMaxSharedReplyFiles = 64;
// Where the module is built, beside the executable.
inline constexpr std::string_view kWebProcessModules = "web-process";

// The reply's lines (`bridge::reply_line_pieces`, texts in UTF-16) in new anonymous memory files, a
// piece each, written by the thread that wrote the piece as soon as it is done; or the system's
// error, or a refusal past kMaxSharedReplyFiles pieces. The module reads them into one array side
// by side too: tens of MiB copied a thread each.
Result<std::vector<base::UniqueFd>> reply_in_memory_files(const bridge::Reply& reply);

class SharedReplies {
 public:
  SharedReplies() = default;
  ~SharedReplies();
  SharedReplies(const SharedReplies&) = delete;
  SharedReplies& operator=(const SharedReplies&) = delete;

  // Tells the context where the module is; call before the first page loads.
  static void load_module(WebKitWebContext* context, const std::filesystem::path& executable);
  // Follows the view's web process: ready once its module reports, not after the process ended.
  void watch(WebKitWebView* view);
  // From any thread.
  bool ready() const { return ready_.load(); }
  // Sends `files`, whose texts joined in order are the reply, to the page (main loop only) and
  // returns the answer for the script message, {"ok":true,"shared":"<token>"}.
  std::string send(std::vector<base::UniqueFd> files);

 private:
  static gboolean on_user_message(WebKitWebView*, WebKitUserMessage* message, gpointer self);
  static void on_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);

  std::atomic<bool> ready_{false};
  WebKitWebView* view_ = nullptr;
};

}  // namespace vorne::host
