#include "commands/file_io.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <system_error>

namespace vorne::fs {

namespace {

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

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

Result<void> write_all(int fd, const char* data, size_t left) {
  while (left > 0) {
    ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(error_text(errno));
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  return {};
}

// Through a link, the file the link names is the one replaced; the link stays.
Result<std::filesystem::path> follow_links(const std::filesystem::path& requested) {
  std::error_code ec;
  std::filesystem::path target = requested;
  for (int hops = 0; hops < 40 && std::filesystem::is_symlink(target, ec); ++hops) {
    auto next = std::filesystem::read_symlink(target, ec);
    if (ec) return fail(ec.message());
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target;
}

mode_t default_file_mode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The common path of every atomic write: `fill` writes the content into the temporary file.
Result<void> replace_atomically(const std::filesystem::path& requested, std::optional<mode_t> wanted_mode,
                                const std::function<Result<void>(int fd)>& fill) {
  auto target = follow_links(requested);
  if (!target) return fail(target.error());
  const auto folder = target->parent_path();
  std::error_code ec;
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail(ec.message());
  }

  mode_t mode = 0;
  struct stat existing {};
  if (wanted_mode) {
    mode = *wanted_mode;
  } else if (::stat(target->c_str(), &existing) == 0) {
    mode = existing.st_mode & 07777;
  } else {
    mode = default_file_mode();
  }

  TempFile temp;
  temp.path = ((folder.empty() ? std::filesystem::path(".") : folder) /
               ("." + target->filename().string() + ".vorne-XXXXXX"))
                  .string();
  temp.fd = ::mkstemp(temp.path.data());
  if (temp.fd < 0) {
    temp.path.clear();
    return fail(error_text(errno));
  }
  if (auto filled = fill(temp.fd); !filled) return filled;
  if (::fchmod(temp.fd, mode) != 0 || ::fsync(temp.fd) != 0) return fail(error_text(errno));
  if (::close(temp.fd) != 0) {
    temp.fd = -1;
    return fail(error_text(errno));
  }
  temp.fd = -1;
  if (::rename(temp.path.c_str(), target->c_str()) != 0) return fail(error_text(errno));
  temp.committed = true;
  return {};
}

}  // namespace

std::string error_text(int error) { return std::error_code(error, std::generic_category()).message(); }

Result<void> write_file_atomic(const std::filesystem::path& requested, std::string_view bytes) {
  return replace_atomically(requested, std::nullopt,
                            [&](int fd) { return write_all(fd, bytes.data(), bytes.size()); });
}

namespace {

// Reads `fd` to its end in 64 KiB chunks, handing each chunk to `consume`.
Result<void> read_chunks(int fd, const std::function<Result<void>(const char*, size_t)>& consume) {
  std::array<char, 1 << 16> buffer{};
  for (;;) {
    ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(error_text(errno));
    }
    if (got == 0) return {};
    if (auto consumed = consume(buffer.data(), static_cast<size_t>(got)); !consumed) return consumed;
  }
}

}  // namespace

Result<void> copy_file_atomic(const std::filesystem::path& source, const std::filesystem::path& target) {
  Fd in{::open(source.c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) return fail(error_text(errno));
  struct stat info {};
  if (::fstat(in.fd, &info) != 0) return fail(error_text(errno));
  if (!S_ISREG(info.st_mode)) return fail(error_text(S_ISDIR(info.st_mode) ? EISDIR : EINVAL));
  return replace_atomically(target, info.st_mode & 07777, [&](int out) -> Result<void> {
    return read_chunks(in.fd, [&](const char* data, size_t size) { return write_all(out, data, size); });
  });
}

Result<std::string> read_file_bytes(const std::filesystem::path& path) {
  Fd in{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) return fail(error_text(errno));
  struct stat info {};
  if (::fstat(in.fd, &info) != 0) return fail(error_text(errno));
  if (S_ISDIR(info.st_mode)) return fail(error_text(EISDIR));
  std::string bytes;
  if (info.st_size > 0) bytes.reserve(static_cast<size_t>(info.st_size));
  auto read = read_chunks(in.fd, [&](const char* data, size_t size) -> Result<void> {
    bytes.append(data, size);
    return {};
  });
  if (!read) return fail(read.error());
  return bytes;
}

Result<RenameOutcome> rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return RenameOutcome::renamed;
  }
  if (errno == EEXIST) return RenameOutcome::target_exists;
  if (errno != EINVAL && errno != ENOSYS) return fail(error_text(errno));
  // File systems without the no-replace flag: the best that can be done is check, then rename.
  struct stat existing {};
  if (::lstat(to.c_str(), &existing) == 0) return RenameOutcome::target_exists;
  if (::rename(from.c_str(), to.c_str()) != 0) return fail(error_text(errno));
  return RenameOutcome::renamed;
}

std::string to_json_text(const Json& value) { return value.dump(2) + "\n"; }

std::optional<TimeMs> modified_ms(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  if (info.st_mtim.tv_sec < 0) return std::nullopt;
  return static_cast<TimeMs>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000;
}

}  // namespace vorne::fs
