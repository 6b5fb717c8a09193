#pragma once
// What the host and its module in the web process agree on. They are two programs, and an update
// may replace one without the other: each side checks the other's version and the host falls back
// to its scheme when they differ. Change kProtocolVersion with any name, format or limit below.
// Only GLib and the system here: the two sides include different WebKit headers.
#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vorne::reply_protocol {

inline constexpr std::uint32_t kProtocolVersion = 2;

// Host to module when the web process starts (initialization data): (version, may the module use
// the engine's synchronous collection).
inline constexpr const char* kInitFormat = "(ub)";
// Module to host once it runs in the page's process: (version). Named anew with versions, so a
// host from before them never takes this module's word, nor this host an older module's.
inline constexpr const char* kReadyMessage = "vorne-shared-replies-hello";
inline constexpr const char* kReadyFormat = "(u)";
// Host to module with the reply's memory files: (version, one-time token).
inline constexpr const char* kReplyMessage = "vorne-shared-reply";
inline constexpr const char* kReplyFormat = "(us)";

// The page's own origin (the module serves no other page) and the page's functions: the receiver
// of (token, Uint8Array) and the module's UTF-16 string maker.
inline constexpr const char* kPageOrigin = "orvanel://localhost/";
inline constexpr const char* kReceiver = "__VORNE_SHARED_REPLY__";
inline constexpr const char* kUtf16Function = "__VORNE_UTF16__";

// At most this many memory files make one reply, of at most this many bytes in all.
inline constexpr std::size_t kMaxFiles = 64;
inline constexpr std::size_t kMaxReplyBytes = std::size_t{1} << 31;

// The seals a memory file carries before it is sent: its size and bytes can no longer change, nor
// its seals, so the module may size its array by it and read it without checking every byte.
inline constexpr int kSeals = F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL;

inline GVariant* init_data(bool synchronous_collection) {
  return g_variant_new(kInitFormat, kProtocolVersion, static_cast<gboolean>(synchronous_collection));
}

// Whether `value` has `format` (a tuple that begins with the version) and carries our version.
inline bool speaks_our_version(GVariant* value, const char* format) {
  if (!value || !g_variant_is_of_type(value, G_VARIANT_TYPE(format))) return false;
  GVariant* version = g_variant_get_child_value(value, 0);
  const bool ours = g_variant_get_uint32(version) == kProtocolVersion;
  g_variant_unref(version);
  return ours;
}

// The size of a memory file that carries every seal; nothing for any other descriptor.
inline std::optional<std::size_t> sealed_size(int fd) {
  const int seals = ::fcntl(fd, F_GET_SEALS);
  struct stat info {};
  if (seals < 0 || (seals & kSeals) != kSeals || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(info.st_size);
}

}  // namespace vorne::reply_protocol
