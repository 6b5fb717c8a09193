#include "commands/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace vorne::fs {

namespace {

std::string system_error_text(int error) { return std::error_code(error, std::generic_category()).message(); }

// Closes the descriptor and removes the temporary file unless the write was committed.
struct TempFile {
  int fd = -1;
  std::string path;
  bool committed = false;
  ~TempFile() {
    if (fd >= 0) ::close(fd);
    if (!committed && !path.empty()) ::unlink(path.c_str());
  }
};

}  // namespace

Result<void> write_file_atomic(const std::filesystem::path& requested, std::string_view bytes) {
  std::error_code ec;
  std::filesystem::path target = requested;
  // Through a link, the file the link names is the one replaced; the link stays.
  for (int hops = 0; hops < 40 && std::filesystem::is_symlink(target, ec); ++hops) {
    auto next = std::filesystem::read_symlink(target, ec);
    if (ec) return fail(ec.message());
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  const auto folder = target.parent_path();
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail(ec.message());
  }

  mode_t mode = 0644;
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0) {
    mode = existing.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  TempFile temp;
  temp.path = (folder / ("." + target.filename().string() + ".vorne-XXXXXX")).string();
  temp.fd = ::mkstemp(temp.path.data());
  if (temp.fd < 0) {
    temp.path.clear();
    return fail(system_error_text(errno));
  }
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t written = ::write(temp.fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(system_error_text(errno));
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  if (::fchmod(temp.fd, mode) != 0 || ::fsync(temp.fd) != 0) return fail(system_error_text(errno));
  if (::close(temp.fd) != 0) {
    temp.fd = -1;
    return fail(system_error_text(errno));
  }
  temp.fd = -1;
  if (::rename(temp.path.c_str(), target.c_str()) != 0) return fail(system_error_text(errno));
  temp.committed = true;
  return {};
}

std::string to_json_text(const Json& value) { return value.dump(2) + "\n"; }

std::optional<TimeMs> modified_ms(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return static_cast<TimeMs>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000;
}

}  // namespace vorne::fs
