// Loaded into the web process. Hands our page a large reply's bytes in one step: read from the
// application's scheme, tens of MiB arrive 8 KiB per message. The host sends the descriptors of the
// sealed memory files that hold the reply, in order, with a one-time token; the page's bridge script
// receives (token, Uint8Array) through the function it defines under kReceiver (reply_protocol.hpp).
#include <JavaScriptCore/JavaScript.h>
#include <dlfcn.h>
#include <gio/gunixfdlist.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "web_process/collection_choice.hpp"
#include "web_process/reply_protocol.hpp"

namespace {

namespace protocol = vorne::reply_protocol;

// Blocks at least this large get a mapping of their own (see below).
constexpr int kOwnMappingBytes = 256 * 1024;

// A reply on its way into the page: the array is made, and its memory found, on the page's thread;
// it is filled from the memory files on threads of their own (tens of MiB copied there would stall
// the page's frames), then handed to the page's receiver back on the page's thread. The engine
// keeps array memory in its own reserved region, so the array cannot be laid over the files'
// pages: one copy, a thread a file.
struct ReplyRead {
  JSCContext* context = nullptr;
  JSCValue* array = nullptr;
  char* into = nullptr;
  size_t length = 0;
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

// The array's memory in huge pages where the system allows: its first touch is then a few dozen
// faults instead of one per 4 KiB (tens of thousands, costly on a virtual machine).
void advise_huge_pages(char* from, size_t size) {
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(from) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(from) + size) & ~(kHuge - 1);
  if (end > begin) static_cast<void>(::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE));
}

// Off the page's thread: touches the memory found for the array, never the engine.
void fill(ReplyRead& read) {
  advise_huge_pages(read.into, read.length);
  std::vector<char> done(read.fds.size(), 0);
  {
    std::vector<std::jthread> readers;
    size_t at = 0;
    for (size_t i = 0; i < read.fds.size(); at += read.sizes[i], ++i) {
      if (at + read.sizes[i] > read.length) return;
      auto one = [&read, &done, at, i] { done[i] = read_whole(read.fds[i], read.into + at, read.sizes[i]); };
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
    JSCValue* receiver = jsc_context_get_value(read->context, protocol::kReceiver);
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
// each a page fault. Where allowed (collection_choice.hpp) and the engine exports its synchronous
// collection (looked up, not linked), the garbage is collected now, in a few milliseconds, and the
// new texts reuse its memory; otherwise the hint.
using Collect = void (*)(JSContextRef);
Collect synchronous_collection = nullptr;

void collect_let_go(JSContextRef context) {
  if (synchronous_collection) {
    synchronous_collection(context);
  } else {
    JSGarbageCollect(context);
  }
}

// Holds a reference the GLib way.
struct Held {
  JSCValue* value = nullptr;
  explicit Held(JSCValue* held) : value(held) {}
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() {
    if (value) g_object_unref(value);
  }
  JSCValue* release() { return std::exchange(value, nullptr); }
};

// A Uint8Array of `size` zero bytes whose memory the page's thread never touches; nothing where the
// page cannot make one. A plain `new Uint8Array(size)` may be carved from memory the engine freed and
// gave back to the system, and the engine then clears it right there, on the page's thread: tens of
// MiB faulted in page by page, which froze the page for up to a second on a busy machine. A
// WebAssembly memory is a mapping of its own that the system fills with zeros as it is first
// written, here by the threads that read the reply into it; and its buffer is an ordinary one that
// the page's decoders take (a resizable buffer, also lazily mapped, is refused by them).
JSCValue* untouched_array(JSCContext* context, size_t size) {
  constexpr size_t kWasmPage = 64 * 1024;
  // Only this function's own exceptions are read below.
  jsc_context_clear_exception(context);
  const Held wasm(jsc_context_get_value(context, "WebAssembly"));
  if (!jsc_value_is_object(wasm.value)) return nullptr;
  const Held memory_type(jsc_value_object_get_property(wasm.value, "Memory"));
  if (!jsc_value_is_constructor(memory_type.value)) return nullptr;
  // Never to grow (growing would take the buffer from the page): as large as it starts.
  const Held limits(jsc_value_new_object(context, nullptr, nullptr));
  const Held pages(jsc_value_new_number(context, static_cast<double>((size + kWasmPage - 1) / kWasmPage)));
  jsc_value_object_set_property(limits.value, "initial", pages.value);
  jsc_value_object_set_property(limits.value, "maximum", pages.value);
  const Held memory(jsc_value_constructor_call(memory_type.value, JSC_TYPE_VALUE, limits.value, G_TYPE_NONE));
  if (jsc_context_get_exception(context) || !jsc_value_is_object(memory.value)) return nullptr;
  const Held buffer(jsc_value_object_get_property(memory.value, "buffer"));
  if (!jsc_value_is_array_buffer(buffer.value) || jsc_value_array_buffer_get_size(buffer.value) < size) return nullptr;
  Held array(jsc_value_new_typed_array_with_buffer(buffer.value, JSC_TYPED_ARRAY_UINT8, 0, static_cast<gssize>(size)));
  if (jsc_context_get_exception(context) || !jsc_value_is_typed_array(array.value)) return nullptr;
  return array.release();
}

// The memory files' sizes, each file sealed and all within the limit; nothing when one is not.
std::optional<std::vector<size_t>> sealed_sizes(const std::vector<int>& fds) {
  std::vector<size_t> sizes;
  size_t total = 0;
  for (int fd : fds) {
    const auto size = protocol::sealed_size(fd);
    if (!size || *size > protocol::kMaxReplyBytes - total) return std::nullopt;
    total += *size;
    sizes.push_back(*size);
  }
  return sizes;
}

void receive(WebKitWebPage* page, WebKitUserMessage* message) {
  GVariant* parameters = webkit_user_message_get_parameters(message);
  const char* uri = webkit_web_page_get_uri(page);
  if (!protocol::speaks_our_version(parameters, protocol::kReplyFormat) || !uri ||
      std::strncmp(uri, protocol::kPageOrigin, std::strlen(protocol::kPageOrigin)) != 0) {
    return;
  }
  auto read = std::make_unique<ReplyRead>();
  const char* token = nullptr;
  g_variant_get_child(parameters, 1, "&s", &token);
  read->token = token;
  // The top frame's script context, where the bridge script runs; the module interface still has
  // no other way to reach it from a page.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  WebKitFrame* frame = webkit_web_page_get_main_frame(page);
  read->context = webkit_frame_get_js_context(frame);
  JSGlobalContextRef script_context = webkit_frame_get_javascript_global_context(frame);
  G_GNUC_END_IGNORE_DEPRECATIONS

  // From here on the page waits for this token: whatever is wrong, it is answered (empty bytes).
  GUnixFDList* fds = webkit_user_message_get_fd_list(message);
  const int count = fds ? g_unix_fd_list_get_length(fds) : 0;
  bool usable = count >= 1 && static_cast<size_t>(count) <= protocol::kMaxFiles;
  for (int i = 0; usable && i < count; ++i) {
    const int fd = g_unix_fd_list_get(fds, i, nullptr);
    usable = fd >= 0;
    if (usable) read->fds.push_back(fd);
  }
  std::optional<std::vector<size_t>> sizes;
  if (usable) sizes = sealed_sizes(read->fds);
  if (sizes) {
    read->sizes = std::move(*sizes);
    size_t size = 0;
    for (size_t one : read->sizes) size += one;
    collect_let_go(script_context);
    read->array = untouched_array(read->context, size);
    // Whatever failed there stays here; the plain array is the fallback.
    jsc_context_clear_exception(read->context);
    if (!read->array) read->array = jsc_value_new_typed_array(read->context, JSC_TYPED_ARRAY_UINT8, size);
    // The array's memory is found here, on the page's thread: the engine is never touched from another.
    gsize length = 0;
    read->into = read->array ? static_cast<char*>(jsc_value_typed_array_get_data(read->array, &length)) : nullptr;
    read->length = length;
  }
  if (!read->into || read->length == 0) {
    g_main_context_invoke(nullptr, deliver, read.release());
    return;
  }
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
      from != static_cast<double>(static_cast<size_t>(from)) ||
      size != static_cast<double>(static_cast<size_t>(size)) || static_cast<size_t>(size) % 2 != 0) {
    return nothing;
  }
  const auto* units = bytes + static_cast<size_t>(from);
  if (reinterpret_cast<uintptr_t>(units) % alignof(JSChar) != 0) return nothing;
  JSStringRef text =
      JSStringCreateWithCharacters(reinterpret_cast<const JSChar*>(units), static_cast<size_t>(size) / 2);
  JSValueRef value = JSValueMakeString(context, text);
  JSStringRelease(text);
  return value;
}

void define_utf16_function(WebKitFrame* frame) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  JSGlobalContextRef context = webkit_frame_get_javascript_global_context(frame);
  G_GNUC_END_IGNORE_DEPRECATIONS
  JSStringRef name = JSStringCreateWithUTF8CString(protocol::kUtf16Function);
  JSObjectRef function = JSObjectMakeFunctionWithCallback(context, name, utf16_string);
  JSObjectSetProperty(context, JSContextGetGlobalObject(context), name, function,
                      kJSPropertyAttributeReadOnly | kJSPropertyAttributeDontEnum | kJSPropertyAttributeDontDelete,
                      nullptr);
  JSStringRelease(name);
}

// The C entry points: nothing may escape them.
gboolean on_user_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
  if (g_strcmp0(webkit_user_message_get_name(message), protocol::kReplyMessage) != 0) return FALSE;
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
  GVariant* version = g_variant_new(protocol::kReadyFormat, protocol::kProtocolVersion);
  webkit_web_page_send_message_to_view(page, webkit_user_message_new(protocol::kReadyMessage, version), nullptr,
                                       nullptr, nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                               const GVariant* data) {
  // Painting and compositing buffers (the first-start intro's animated layers over most of the
  // window) are large blocks freed again within seconds. With the allocator's default, a freed
  // block raises the size below which blocks come from the heap, so later ones are carved from
  // per-thread heaps that keep their pages after the free: tens of MiB stayed resident after the
  // intro. A fixed threshold gives each large block its own mapping, returned when it is freed.
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
  // A host of another version (an update replaced one of the two) never hears from this module and
  // keeps its replies on its scheme.
  auto* init = const_cast<GVariant*>(data);
  if (!protocol::speaks_our_version(init, protocol::kInitFormat)) return;
  gboolean allowed = FALSE;
  g_variant_get_child(init, 1, "b", &allowed);
  const protocol::EngineVersion engine{webkit_get_major_version(), webkit_get_minor_version()};
  if (protocol::collection_for(allowed, engine) == protocol::Collection::synchronous) {
    synchronous_collection = reinterpret_cast<Collect>(dlsym(RTLD_DEFAULT, "JSSynchronousGarbageCollectForDebugging"));
  }
  g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), nullptr);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(on_window_object_cleared),
                   nullptr);
}
