#include "host/asset_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

namespace vorne::host {

namespace {

// A GInputStream over a byte range of a descriptor, read with pread. WebKit reads it
// asynchronously, which GIO runs on its own worker threads: the disk is not read on the window's.
struct RangeStream {
  GInputStream parent;
  int fd;
  guint64 offset;
  guint64 remaining;
};
struct RangeStreamClass {
  GInputStreamClass parent_class;
};

GType range_stream_get_type();
#define VORNE_RANGE_STREAM(object) (G_TYPE_CHECK_INSTANCE_CAST((object), range_stream_get_type(), RangeStream))

gssize range_stream_read(GInputStream* stream, void* buffer, gsize count, GCancellable*, GError** error) {
  auto* self = VORNE_RANGE_STREAM(stream);
  const auto wanted = static_cast<size_t>(std::min<guint64>(count, self->remaining));
  if (wanted == 0) return 0;
  ssize_t got;
  do {
    got = ::pread(self->fd, buffer, wanted, static_cast<off_t>(self->offset));
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    const int code = errno;
    g_set_error_literal(error, G_IO_ERROR, g_io_error_from_errno(code),
                        std::generic_category().message(code).c_str());
    return -1;
  }
  if (got == 0) {
    // Shorter than announced: fail rather than end early under a Content-Length that lies.
    g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_FAILED, "The file changed while it was read.");
    return -1;
  }
  self->offset += static_cast<guint64>(got);
  self->remaining -= static_cast<guint64>(got);
  return got;
}

gboolean range_stream_close(GInputStream* stream, GCancellable*, GError**) {
  auto* self = VORNE_RANGE_STREAM(stream);
  if (self->fd >= 0) ::close(std::exchange(self->fd, -1));
  return TRUE;
}

void range_stream_finalize(GObject* object) {
  auto* self = VORNE_RANGE_STREAM(object);
  if (self->fd >= 0) ::close(std::exchange(self->fd, -1));
  G_OBJECT_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(object)))->finalize(object);
}

void range_stream_class_init(gpointer klass, gpointer) {
  G_OBJECT_CLASS(klass)->finalize = range_stream_finalize;
  auto* stream_class = G_INPUT_STREAM_CLASS(klass);
  stream_class->read_fn = range_stream_read;
  stream_class->close_fn = range_stream_close;
}

void range_stream_init(GTypeInstance* instance, gpointer) {
  auto* self = reinterpret_cast<RangeStream*>(instance);
  self->fd = -1;
  self->offset = 0;
  self->remaining = 0;
}

GType range_stream_get_type() {
  static const GType type = g_type_register_static_simple(
      G_TYPE_INPUT_STREAM, "VorneRangeStream", sizeof(RangeStreamClass), range_stream_class_init,
      sizeof(RangeStream), range_stream_init, GTypeFlags{});
  return type;
}

}  // namespace

AssetFile::~AssetFile() {
  if (fd_ >= 0) ::close(fd_);
}

GInputStream* AssetFile::take_stream(std::uint64_t first, std::uint64_t length) {
  auto* stream = static_cast<RangeStream*>(g_object_new(range_stream_get_type(), nullptr));
  stream->fd = std::exchange(fd_, -1);
  stream->offset = first;
  stream->remaining = length;
  return G_INPUT_STREAM(stream);
}

Result<AssetFile> open_judged(const config::AssetScope& scope, const std::filesystem::path& path) {
  // Non-blocking: a FIFO put in the file's place must not hold the window's thread.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return fail("The file could not be read.");
  AssetFile file(fd, 0);  // closed again on every refusal below
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) return fail("The file could not be read.");
  // Where the opened object really is, whatever the path looked like when it was judged.
  std::error_code error;
  const auto actual = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
  if (error || !scope.allows(actual)) return fail(kOutsideScopeText);
  file.size_ = static_cast<std::uint64_t>(opened.st_size);
  return file;
}

Result<AssetFile> open_asset(const config::AssetScope& scope, const std::filesystem::path& requested) {
  if (!scope.allows(requested)) return fail(kOutsideScopeText);
  std::error_code error;
  const auto canonical = std::filesystem::canonical(requested, error);
  if (error) return fail("The file could not be read.");
  return open_judged(scope, canonical);
}

}  // namespace vorne::host
