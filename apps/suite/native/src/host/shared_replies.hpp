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

// Where the module is built, beside the executable.
inline constexpr std::string_view kWebProcessModules = "web-process";
// Set to "0" in the environment, the module never uses the engine's synchronous collection.
inline constexpr const char* kSynchronousCollectionSwitch = "VORNE_SYNCHRONOUS_COLLECTION";

// The reply's lines (`bridge::reply_line_pieces`, texts in UTF-16) in new anonymous memory files, a
// piece each, written by the thread that wrote the piece as soon as it is done, then sealed against
// any change (`reply_protocol::kSeals`); or the system's error, or a refusal past the protocol's
// limits. The module reads them into one array side by side too: tens of MiB copied a thread each.
Result<std::vector<base::UniqueFd>> reply_in_memory_files(const bridge::Reply& reply);

class SharedReplies {
 public:
  SharedReplies() = default;
  ~SharedReplies();
  SharedReplies(const SharedReplies&) = delete;
  SharedReplies& operator=(const SharedReplies&) = delete;

  // Tells the context where the module is and hands it our protocol version and whether it may use
  // the synchronous collection; call before the first page loads.
  static void load_module(WebKitWebContext* context, const std::filesystem::path& executable,
                          bool synchronous_collection = synchronous_collection_allowed());
  static bool synchronous_collection_allowed();
  // Follows the view's web process: ready once its module reports in our protocol's version (a
  // module of another version leaves replies on the scheme), not after the process ended.
  void watch(WebKitWebView* view);
  // From any thread.
  bool ready() const { return ready_.load(); }
  // Sends `files`, whose texts joined in order are the reply, to the page (main loop only) and
  // returns the answer for the script message, {"ok":true,"shared":"<token>"}.
  std::string send(std::vector<base::UniqueFd> files);

  // Whether a message from the web process is the module's word that it runs and speaks our version.
  static bool is_ready_message(const char* name, GVariant* parameters);

 private:
  static gboolean on_user_message(WebKitWebView*, WebKitUserMessage* message, gpointer self);
  static void on_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);

  std::atomic<bool> ready_{false};
  WebKitWebView* view_ = nullptr;
};

}  // namespace vorne::host
