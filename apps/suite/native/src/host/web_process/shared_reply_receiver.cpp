// Loaded into the web process. Hands our page a large reply's bytes in one step: read from the
// application's scheme, tens of MiB arrive 8 KiB per message. The host sends a memory file's
// descriptor with a one-time token; the page's bridge script receives (token, Uint8Array) through
// the function it defines under kReceiver.
#include <gio/gunixfdlist.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <cerrno>
#include <cstring>

namespace {

// Shared with the host (host/shared_replies.hpp).
constexpr const char* kReplyMessage = "vorne-shared-reply";
constexpr const char* kReadyMessage = "vorne-shared-replies-ready";
constexpr const char* kReceiver = "__VORNE_SHARED_REPLY__";
constexpr const char* kOurOrigin = "orvanel://localhost/";
// Blocks at least this large get a mapping of their own (see below).
constexpr int kOwnMappingBytes = 256 * 1024;

// The reply's bytes in a new Uint8Array of the page, read from the memory file; an empty array when
// the file cannot be read. The engine keeps array memory in its own reserved region, so the array
// cannot be laid over the file's pages: one copy.
JSCValue* read_into_page(JSCContext* context, int fd) {
  struct stat info {};
  const auto size = ::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0;
  JSCValue* array = jsc_value_new_typed_array(context, JSC_TYPED_ARRAY_UINT8, size);
  gsize length = 0;
  auto* into = static_cast<char*>(jsc_value_typed_array_get_data(array, &length));
  for (size_t filled = 0; filled < length;) {
    ssize_t got = ::pread(fd, into + filled, length - filled, static_cast<off_t>(filled));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      g_object_unref(array);
      return jsc_value_new_typed_array(context, JSC_TYPED_ARRAY_UINT8, 0);
    }
    filled += static_cast<size_t>(got);
  }
  return array;
}

void receive(WebKitWebPage* page, WebKitUserMessage* message) {
  GVariant* parameters = webkit_user_message_get_parameters(message);
  GUnixFDList* fds = webkit_user_message_get_fd_list(message);
  const char* uri = webkit_web_page_get_uri(page);
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE_STRING) || !fds ||
      g_unix_fd_list_get_length(fds) != 1 || !uri || std::strncmp(uri, kOurOrigin, std::strlen(kOurOrigin)) != 0) {
    return;
  }
  const int fd = g_unix_fd_list_get(fds, 0, nullptr);
  if (fd < 0) return;
  // The top frame's script context, where the bridge script runs; the module interface still has
  // no other way to reach it from a page.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  JSCContext* context = webkit_frame_get_js_context(webkit_web_page_get_main_frame(page));
  G_GNUC_END_IGNORE_DEPRECATIONS
  JSCValue* receiver = jsc_context_get_value(context, kReceiver);
  if (jsc_value_is_function(receiver)) {
    JSCValue* bytes = read_into_page(context, fd);
    JSCValue* result = jsc_value_function_call(receiver, G_TYPE_STRING, g_variant_get_string(parameters, nullptr),
                                               JSC_TYPE_VALUE, bytes, G_TYPE_NONE);
    if (result) g_object_unref(result);
    g_object_unref(bytes);
    // The page's own errors stay in the page.
    jsc_context_clear_exception(context);
  }
  ::close(fd);
  g_object_unref(receiver);
  g_object_unref(context);
}

// The C entry points: nothing may escape them.
gboolean on_user_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
  if (g_strcmp0(webkit_user_message_get_name(message), kReplyMessage) != 0) return FALSE;
  try {
    receive(page, message);
  } catch (...) {
  }
  return TRUE;
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(on_user_message), nullptr);
  // The host sends replies this way only once it knows this module runs in the page's process.
  webkit_web_page_send_message_to_view(page, webkit_user_message_new(kReadyMessage, nullptr), nullptr, nullptr,
                                       nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  // Painting and compositing buffers (the first-start intro's animated layers over most of the
  // window) are large blocks freed again within seconds. With the allocator's default, a freed
  // block raises the size below which blocks come from the heap, so later ones are carved from
  // per-thread heaps that keep their pages after the free: tens of MiB stayed resident after the
  // intro. A fixed threshold gives each large block its own mapping, returned when it is freed.
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
  // Layers are painted on the page's own thread, not on a painting thread with a graphics context
  // of its own: that context and its caches held about 50 MiB after the first screens (measured by
  // bench/cold-start), for pages whose painting is text and flat panels. Read by the engine when it
  // first paints, which is after this module is loaded.
  g_setenv("WEBKIT_SKIA_GPU_PAINTING_THREADS", "0", TRUE);
  g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), nullptr);
}
