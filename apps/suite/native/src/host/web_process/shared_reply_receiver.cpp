// Loaded into the web process. Hands our page a large reply's bytes in one step: read from the
// application's scheme, tens of MiB arrive 8 KiB per message. The host sends the descriptors of the
// memory files that hold the reply, in order, with a one-time token; the page's bridge script receives
// (token, Uint8Array) through the function it defines under kReceiver.
#include <JavaScriptCore/JavaScript.h>
#include <dlfcn.h>
#include <gio/gunixfdlist.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Shared with the host (host/shared_replies.hpp).
constexpr const char* kReplyMessage = "vorne-shared-reply";
constexpr const char* kReadyMessage = "vorne-shared-replies-ready";
constexpr const char* kReceiver = "__VORNE_SHARED_REPLY__";
constexpr const char* kOurOrigin = "orvanel://localhost/";
// The page's function that makes a string of UTF-16 text inside a reply's bytes.
constexpr const char* kUtf16Function = "__VORNE_UTF16__";
// At most this many memory files make one reply (host/shared_replies.hpp).
constexpr int kMaxFiles = 64;
// Blocks at least this large get a mapping of their own (see below).
constexpr int kOwnMappingBytes = 256 * 1024;

// A reply on its way into the page: the array is made on the page's thread, filled from the memory
// files on threads of their own (tens of MiB copied there would stall the page's frames), then handed
// to the page's receiver back on the page's thread. The engine keeps array memory in its own reserved
// region, so the array cannot be laid over the files' pages: one copy, a thread a file.
struct ReplyRead {
  JSCContext* context = nullptr;
  JSCValue* array = nullptr;
  std::string token;
  std::vector<int> fds;
  std::vector<size_t> sizes;
  bool filled = false;

  ~ReplyRead() {
    for (int fd : fds) ::close(fd);
    if (array) g_object_unref(array);
    if (context) g_object_unref(context);
  }
};

bool read_whole(int fd, char* into, size_t size) {
  for (size_t filled = 0; filled < size;) {
    ssize_t got = ::pread(fd, into + filled, size - filled, static_cast<off_t>(filled));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    filled += static_cast<size_t>(got);
  }
  return true;
}

void fill(ReplyRead& read) {
  gsize length = 0;
  auto* into = static_cast<char*>(jsc_value_typed_array_get_data(read.array, &length));
  std::vector<char> done(read.fds.size(), 0);
  {
    std::vector<std::jthread> readers;
    size_t at = 0;
    for (size_t i = 0; i < read.fds.size(); at += read.sizes[i], ++i) {
      if (at + read.sizes[i] > length) return;
      auto one = [&read, &done, into, at, i] { done[i] = read_whole(read.fds[i], into + at, read.sizes[i]); };
      if (i + 1 == read.fds.size()) {
        one();
      } else {
        readers.emplace_back(one);
      }
    }
  }
  read.filled = std::ranges::all_of(done, [](char ok) { return ok != 0; });
}

// On the page's thread: the receiver gets the bytes, or an empty array when they could not be read.
gboolean deliver(gpointer data) {
  std::unique_ptr<ReplyRead> read(static_cast<ReplyRead*>(data));
  try {
    JSCValue* receiver = jsc_context_get_value(read->context, kReceiver);
    if (jsc_value_is_function(receiver)) {
      JSCValue* bytes = read->filled ? static_cast<JSCValue*>(g_object_ref(read->array))
                                     : jsc_value_new_typed_array(read->context, JSC_TYPED_ARRAY_UINT8, 0);
      JSCValue* result =
          jsc_value_function_call(receiver, G_TYPE_STRING, read->token.c_str(), JSC_TYPE_VALUE, bytes, G_TYPE_NONE);
      if (result) g_object_unref(result);
      g_object_unref(bytes);
      // The page's own errors stay in the page.
      jsc_context_clear_exception(read->context);
    }
    g_object_unref(receiver);
  } catch (...) {
  }
  return G_SOURCE_REMOVE;
}

// A new large reply usually replaces an earlier one the page has let go: tens of MiB of texts that
// the engine collects when it pleases (its public call is only a hint), so the process grew by a
// snapshot or not depending on when it was measured, and the new texts were made in fresh pages,
// each a page fault. Where the engine exports its synchronous collection (meant for its own tests,
// so looked up rather than linked), the garbage is collected now, in a few milliseconds, and the new
// texts reuse its memory; otherwise the hint.
void collect_let_go(JSContextRef context) {
  using Collect = void (*)(JSContextRef);
  static const auto synchronous =
      reinterpret_cast<Collect>(dlsym(RTLD_DEFAULT, "JSSynchronousGarbageCollectForDebugging"));
  if (synchronous) {
    synchronous(context);
  } else {
    JSGarbageCollect(context);
  }
}

void receive(WebKitWebPage* page, WebKitUserMessage* message) {
  GVariant* parameters = webkit_user_message_get_parameters(message);
  GUnixFDList* fds = webkit_user_message_get_fd_list(message);
  const char* uri = webkit_web_page_get_uri(page);
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE_STRING) || !fds ||
      g_unix_fd_list_get_length(fds) < 1 || g_unix_fd_list_get_length(fds) > kMaxFiles || !uri ||
      std::strncmp(uri, kOurOrigin, std::strlen(kOurOrigin)) != 0) {
    return;
  }
  auto read = std::make_unique<ReplyRead>();
  for (int i = 0; i < g_unix_fd_list_get_length(fds); ++i) {
    const int fd = g_unix_fd_list_get(fds, i, nullptr);
    if (fd < 0) return;
    read->fds.push_back(fd);
  }
  read->token = g_variant_get_string(parameters, nullptr);
  // The top frame's script context, where the bridge script runs; the module interface still has
  // no other way to reach it from a page.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  WebKitFrame* frame = webkit_web_page_get_main_frame(page);
  read->context = webkit_frame_get_js_context(frame);
  collect_let_go(webkit_frame_get_javascript_global_context(frame));
  G_GNUC_END_IGNORE_DEPRECATIONS
  size_t size = 0;
  for (int fd : read->fds) {
    struct stat info {};
    read->sizes.push_back(::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0);
    size += read->sizes.back();
  }
  read->array = jsc_value_new_typed_array(read->context, JSC_TYPED_ARRAY_UINT8, size);
  // Owned by the thread once it runs; by `read` if it could not be started.
  std::thread([pending = read.get()] {
    try {
      fill(*pending);
    } catch (...) {
    }
    g_main_context_invoke(nullptr, deliver, pending);
  }).detach();
  static_cast<void>(read.release());
}

// __VORNE_UTF16__(bytes, from, size): the `size` bytes of Uint8Array `bytes` at `from`, UTF-16
// little-endian, as a string, copied as they are; undefined for anything else. The engine's
// decoder takes several milliseconds a megabyte of text outside ASCII, a copy a fraction of one.
JSValueRef utf16_string(JSContextRef context, JSObjectRef, JSObjectRef, size_t count, const JSValueRef arguments[],
                        JSValueRef* exception) {
  const JSValueRef nothing = JSValueMakeUndefined(context);
  if (count < 3 || JSValueGetTypedArrayType(context, arguments[0], exception) != kJSTypedArrayTypeUint8Array) {
    return nothing;
  }
  JSObjectRef array = JSValueToObject(context, arguments[0], exception);
  const double from = JSValueToNumber(context, arguments[1], exception);
  const double size = JSValueToNumber(context, arguments[2], exception);
  if (!array || (exception && *exception)) return nothing;
  const size_t length = JSObjectGetTypedArrayByteLength(context, array, exception);
  const auto* bytes = static_cast<const unsigned char*>(JSObjectGetTypedArrayBytesPtr(context, array, exception));
  // Whole, even, inside the array; the units must sit at an even address to be read as such.
  if (!bytes || !(from >= 0 && size >= 0 && from + size <= static_cast<double>(length)) ||
      from != static_cast<double>(static_cast<size_t>(from)) || size != static_cast<double>(static_cast<size_t>(size)) ||
      static_cast<size_t>(size) % 2 != 0) {
    return nothing;
  }
  const auto* units = bytes + static_cast<size_t>(from);
  if (reinterpret_cast<uintptr_t>(units) % alignof(JSChar) != 0) return nothing;
  JSStringRef text = JSStringCreateWithCharacters(reinterpret_cast<const JSChar*>(units), static_cast<size_t>(size) / 2);
  JSValueRef value = JSValueMakeString(context, text);
  JSStringRelease(text);
  return value;
}

void define_utf16_function(WebKitFrame* frame) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  JSGlobalContextRef context = webkit_frame_get_javascript_global_context(frame);
  G_GNUC_END_IGNORE_DEPRECATIONS
  JSStringRef name = JSStringCreateWithUTF8CString(kUtf16Function);
  JSObjectRef function = JSObjectMakeFunctionWithCallback(context, name, utf16_string);
  JSObjectSetProperty(context, JSContextGetGlobalObject(context), name, function,
                      kJSPropertyAttributeReadOnly | kJSPropertyAttributeDontEnum | kJSPropertyAttributeDontDelete,
                      nullptr);
  JSStringRelease(name);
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

// Each new page of the top frame gets the function before its scripts run.
void on_window_object_cleared(WebKitScriptWorld*, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  try {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    const bool top = frame == webkit_web_page_get_main_frame(page);
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (top) define_utf16_function(frame);
  } catch (...) {
  }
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
  g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), nullptr);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(on_window_object_cleared),
                   nullptr);
}
