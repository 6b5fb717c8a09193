#include "host/shared_replies.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <gio/gunixfdlist.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>

#include "bridge/reply_envelope.hpp"
#include "host/large_replies.hpp"
#include "web_process/reply_protocol.hpp"

namespace vorne::host {

namespace {

// One piece's memory file, written only by the thread writing the piece.
struct PieceFile {
  base::UniqueFd file;
  std::string error;
  bool complete = false;

  // The first call makes the file, so a piece with no text still has one.
  void append(std::string_view text) {
    if (!error.empty()) return;
    if (!file) {
      file = base::UniqueFd(::memfd_create("vorne-reply", MFD_CLOEXEC | MFD_ALLOW_SEALING));
      if (!file) {
        error = base::error_text(errno);
        return;
      }
    }
    if (auto written = base::write_all(file.get(), text); !written) error = written.error();
  }
};

}  // namespace

Result<std::vector<base::UniqueFd>> reply_in_memory_files(const bridge::Reply& reply) {
  std::mutex lock;
  // Nodes stay where they are as the map grows, so each thread writes its own outside the lock, and
  // the kernel fills the files without one lock between the threads.
  std::map<size_t, PieceFile> written;
  bridge::reply_line_pieces(reply, bridge::kReplyLineBytes, bridge::WideText::utf16,
                            [&](size_t index, std::string& part, bool last) {
                              PieceFile* piece = nullptr;
                              {
                                const std::scoped_lock held(lock);
                                piece = &written[index];
                              }
                              piece->append(part);
                              piece->complete = last;
                            });
  if (written.size() > reply_protocol::kMaxFiles) return fail("The reply has too many parts to share.");
  std::vector<base::UniqueFd> files;
  size_t total = 0;
  for (auto& [index, piece] : written) {
    if (index != files.size() || !piece.complete) return fail("A part of the reply is missing.");
    if (!piece.error.empty()) return fail(piece.error);
    // Sealed before it leaves: the module sizes its array by the files and reads them unchecked.
    if (::fcntl(piece.file.get(), F_ADD_SEALS, reply_protocol::kSeals) != 0) return fail(base::error_text(errno));
    const auto size = reply_protocol::sealed_size(piece.file.get());
    if (!size) return fail("A part of the reply could not be sealed.");
    total += *size;
    if (total > reply_protocol::kMaxReplyBytes) return fail("The reply is too large to share.");
    files.push_back(std::move(piece.file));
  }
  return files;
}

SharedReplies::~SharedReplies() {
  // The window may have destroyed the view already; the weak pointer is cleared then.
  if (!view_) return;
  g_signal_handlers_disconnect_by_data(view_, this);
  g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
}

bool SharedReplies::synchronous_collection_allowed() {
  const char* value = std::getenv(kSynchronousCollectionSwitch);
  return !value || std::string_view(value) != "0";
}

void SharedReplies::load_module(WebKitWebContext* context, const std::filesystem::path& executable,
                                bool synchronous_collection) {
  const auto folder = executable.parent_path() / kWebProcessModules;
  webkit_web_context_set_web_extensions_directory(context, folder.c_str());
  webkit_web_context_set_web_extensions_initialization_user_data(context,
                                                                 reply_protocol::init_data(synchronous_collection));
}

void SharedReplies::watch(WebKitWebView* view) {
  view_ = view;
  g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&view_));
  g_signal_connect(view, "user-message-received", G_CALLBACK(on_user_message), this);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_process_ended), this);
}

std::string SharedReplies::send(std::vector<base::UniqueFd> files) {
  const std::string token = random_token();
  if (!view_) return fmt::format(R"({{"ok":true,"shared":"{}"}})", token);  // the window is closing
  GUnixFDList* fds = g_unix_fd_list_new_from_array(nullptr, 0);
  // The list keeps its own copies of the descriptors; ours close with `files`.
  for (const auto& file : files) g_unix_fd_list_append(fds, file.get(), nullptr);
  WebKitUserMessage* message = webkit_user_message_new_with_fd_list(
      reply_protocol::kReplyMessage,
      g_variant_new(reply_protocol::kReplyFormat, reply_protocol::kProtocolVersion, token.c_str()), fds);
  g_object_unref(fds);
  webkit_web_view_send_message_to_page(view_, message, nullptr, nullptr, nullptr);
  return fmt::format(R"({{"ok":true,"shared":"{}"}})", token);
}

bool SharedReplies::is_ready_message(const char* name, GVariant* parameters) {
  return g_strcmp0(name, reply_protocol::kReadyMessage) == 0 &&
         reply_protocol::speaks_our_version(parameters, reply_protocol::kReadyFormat);
}

// C entry points: nothing here throws, and nothing may escape.
gboolean SharedReplies::on_user_message(WebKitWebView*, WebKitUserMessage* message, gpointer self) {
  if (!is_ready_message(webkit_user_message_get_name(message), webkit_user_message_get_parameters(message))) {
    return FALSE;
  }
  static_cast<SharedReplies*>(self)->ready_ = true;
  return TRUE;
}

void SharedReplies::on_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
  static_cast<SharedReplies*>(self)->ready_ = false;
}

}  // namespace vorne::host
