/*
 * Does the low-level file work on descriptors: complete reads and writes, folder listings, and
 * replacing a file so that its name leads to either the old content or the new. PendingReplace
 * carries a replacement through its stages: start fills a temporary file in the target's folder,
 * flush waits for the disk, and one of two placing calls gives it its final name and closes it. If
 * it is dropped earlier, its destructor removes any hidden name. The folder is flushed last, by
 * the code driving the replacement.
 */
#include "base/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <random>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vorne::base {

namespace {

// Read before main, while the process has one thread.
const mode_t kStartUmask = [] {
  // The mask can only be read by setting it, so it is cleared for a moment and put back at once. A
  // file created by another thread in between would get too wide a mode.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}();

std::string random_suffix() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 engine{std::random_device{}()};
  // The length must match kSuffix in remove_stale_temporaries, which recognizes leftovers by
  // counting back from the end of the name.
  std::string suffix(12, 'x');
  for (char& c : suffix) c = kAlphabet[engine() % (sizeof(kAlphabet) - 1)];
  return suffix;
}

std::string temp_name(const std::string& name) { return "." + name + ".vorne-" + random_suffix(); }

// A process killed in the instant between naming its temporary file and renaming it leaves the
// hidden name behind; the next successful save of the same file removes it.
}  // namespace

// Closes the old descriptor first, so `fd` must not be the number already held.
void UniqueFd::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

std::string error_text(int error) { return std::error_code(error, std::generic_category()).message(); }

Result<void> write_all(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    // A write may take fewer bytes than offered: if 4 of 10 are taken, the next round offers the
    // remaining 6. A signal that interrupts the call before anything is written only causes a
    // retry.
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

// Hands over at most 65536 bytes at a time from one buffer that is used again, so `consume` must
// not keep the pointer. Its first failure ends the reading and is returned as it is.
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

Result<std::string> read_all(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return fail(error_text(errno));
  if (S_ISDIR(info.st_mode)) return fail(error_text(EISDIR));
  std::string bytes;
  // The size only saves reallocations. Reading goes on to the end of the file, so one that grows,
  // or reports size 0 as files in /proc do, is still read in full.
  if (info.st_size > 0) bytes.reserve(static_cast<size_t>(info.st_size));
  auto read = read_chunks(fd, [&](const char* data, size_t size) -> Result<void> {
    bytes.append(data, size);
    return {};
  });
  if (!read) return fail(read.error());
  return bytes;
}

// Nanoseconds are cut down to whole milliseconds: 12 s and 345678900 ns give 12345. Times before
// 1970 give nullopt.
std::optional<TimeMs> modified_ms(const struct stat& info) {
  if (info.st_mtim.tv_sec < 0) return std::nullopt;
  return static_cast<TimeMs>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000;
}

std::optional<TimeMs> modified_ms(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return modified_ms(info);
}

bool is_folder(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Applied by hand because temporary files are created with 0600 and then given their mode by
// fchmod, which ignores the umask. A starting mask of 022 gives 0644.
mode_t new_file_mode() { return 0666 & ~kStartUmask; }

void remove_stale_temporaries(int folder, const std::vector<std::string>& names) {
  constexpr std::string_view kMark = ".vorne-";
  constexpr size_t kSuffix = 12;
  std::unordered_set<std::string_view> wanted(names.begin(), names.end());
  // fdopendir takes over the descriptor and closedir closes it, so a duplicate is handed in. The
  // duplicate shares its read position with the original, hence the rewind before reading.
  int own = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (own < 0) return;
  DIR* dir = ::fdopendir(own);
  if (!dir) {
    ::close(own);
    return;
  }
  ::rewinddir(dir);
  // Copied out first because the entry's memory may be reused by the next readdir, and so that
  // nothing is removed while the folder is being read.
  std::vector<std::string> stale;
  while (dirent* entry = ::readdir(dir)) {
    // "." + name + ".vorne-" + twelve random characters
    std::string_view entry_name = entry->d_name;
    // The fixed parts take 1 + 7 + 12 = 20 characters, so a match needs at least 21. For "a.txt"
    // the hidden name has 25: the mark starts at offset 6 and the name is the 5 characters from
    // offset 1.
    if (entry_name.size() <= 1 + kMark.size() + kSuffix || entry_name.front() != '.') continue;
    std::string_view mark = entry_name.substr(entry_name.size() - kSuffix - kMark.size(), kMark.size());
    std::string_view name = entry_name.substr(1, entry_name.size() - 1 - kMark.size() - kSuffix);
    if (mark == kMark && wanted.contains(name)) stale.emplace_back(entry_name);
  }
  ::closedir(dir);
  for (const auto& entry : stale) ::unlinkat(folder, entry.c_str(), 0);
}

PendingReplace::~PendingReplace() {
  if (named_) ::unlinkat(folder_, hidden_.c_str(), 0);
}

// Clears the source's `named_`, so that destroying the moved-from object does not remove the
// hidden file now owned here.
PendingReplace::PendingReplace(PendingReplace&& other) noexcept
    : folder_(other.folder_),
      name_(std::move(other.name_)),
      hidden_(std::move(other.hidden_)),
      named_(std::exchange(other.named_, false)),
      temp_(std::move(other.temp_)) {}

Result<PendingReplace> PendingReplace::start(int folder, const std::string& name, std::optional<mode_t> wanted,
                                             const Fill& fill) {
  struct stat existing {};
  bool exists = ::fstatat(folder, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return fail(error_text(EISDIR));
  // A requested mode wins, then that of the regular file being replaced, so a 0600 file stays
  // 0600. A missing entry or a link gets the default for new files.
  const mode_t mode = wanted                                ? *wanted
                      : exists && S_ISREG(existing.st_mode) ? existing.st_mode & 07777
                                                            : new_file_mode();

  PendingReplace pending(folder, name);
  // Unnamed first: nothing to clean up if the process dies before the rename.
  // An unnamed file is given its name through /proc; without it the named way is the only one.
  static const bool can_name_unnamed = ::access("/proc/self/fd", X_OK) == 0;
  if (can_name_unnamed) pending.temp_.reset(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  if (!pending.temp_) {
    // These errors are taken to mean that unnamed files are not supported here, and lead to the
    // named way. Others, such as a full disk, are reported.
    if (can_name_unnamed && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) {
      return fail(error_text(errno));
    }
    // O_EXCL turns an accidental clash of names into EEXIST, and another suffix is tried, up to 16
    // times.
    for (int attempt = 0; attempt < 16 && !pending.temp_; ++attempt) {
      pending.hidden_ = temp_name(name);
      pending.temp_.reset(
          ::openat(folder, pending.hidden_.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600));
      if (!pending.temp_ && errno != EEXIST) return fail(error_text(errno));
    }
    if (!pending.temp_) return fail(error_text(EEXIST));
    pending.named_ = true;
  }
  if (auto filled = fill(pending.temp_.get()); !filled) return fail(std::move(filled.error()));
  // Set after the content, so that the file stays private to its owner while being filled and
  // writing cannot clear a setuid bit again.
  if (::fchmod(pending.temp_.get(), mode) != 0) return fail(error_text(errno));
  return pending;
}

void PendingReplace::start_writeback() const {
  // Only a hint: flush() below waits for the data either way.
  (void)::sync_file_range(temp_.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
}

// Must come before placing; otherwise a crash could leave the final name on a file whose data
// never reached the disk.
Result<void> PendingReplace::flush() const {
  if (::fsync(temp_.get()) != 0) return fail(error_text(errno));
  return {};
}

Result<void> PendingReplace::put_in_place() {
  if (!named_) {
    // The unnamed file gets a hidden name for the instant before the rename: linkat cannot
    // replace an existing entry.
    const std::string proc = "/proc/self/fd/" + std::to_string(temp_.get());
    for (int attempt = 0; attempt < 16 && !named_; ++attempt) {
      hidden_ = temp_name(name_);
      // The /proc entry is itself a link, so AT_SYMLINK_FOLLOW is needed to link the open file
      // rather than that entry.
      if (::linkat(AT_FDCWD, proc.c_str(), folder_, hidden_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        named_ = true;
      } else if (errno != EEXIST) {
        return fail(error_text(errno));
      }
    }
    if (!named_) return fail(error_text(EEXIST));
  }
  if (::renameat(folder_, hidden_.c_str(), folder_, name_.c_str()) != 0) return fail(error_text(errno));
  // The hidden name went away with the rename, so the destructor has nothing left to remove.
  named_ = false;
  // Released before closing, so that the UniqueFd does not close the same number again, and closed
  // by hand so that an error is reported.
  if (::close(temp_.release()) != 0) return fail(error_text(errno));
  return {};
}

Result<RenameOutcome> PendingReplace::put_in_place_new(const std::string& name) {
  if (!named_) {
    // linkat never replaces: an existing name is EEXIST, checked and linked in one step.
    const std::string proc = "/proc/self/fd/" + std::to_string(temp_.get());
    if (::linkat(AT_FDCWD, proc.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) return RenameOutcome::target_exists;
      return fail(error_text(errno));
    }
  } else {
    auto outcome = rename_no_replace_at(folder_, hidden_, folder_, name);
    // The file stays open under its hidden name, so the caller can try again with another one.
    if (!outcome || *outcome == RenameOutcome::target_exists) return outcome;
    named_ = false;
  }
  if (::close(temp_.release()) != 0) return fail(error_text(errno));
  return RenameOutcome::renamed;
}

Result<struct stat> PendingReplace::metadata() const {
  struct stat info {};
  if (::fstat(temp_.get(), &info) != 0) return fail(error_text(errno));
  return info;
}

// EINVAL and EBADF are let through: some file systems cannot sync a folder, and a descriptor
// opened with O_PATH cannot be synced.
Result<void> flush_folder(int folder) {
  // A rename is durable only once its folder is flushed.
  if (::fsync(folder) != 0 && errno != EINVAL && errno != EBADF) return fail(error_text(errno));
  return {};
}

Result<void> replace_in_folder(int folder, const std::string& name, std::optional<mode_t> wanted, const Fill& fill) {
  auto pending = PendingReplace::start(folder, name, wanted, fill);
  if (!pending) return fail(std::move(pending.error()));
  if (auto flushed = pending->flush(); !flushed) return flushed;
  if (auto placed = pending->put_in_place(); !placed) return placed;
  // Done after the rename, when this save's own hidden name no longer exists and cannot match.
  remove_stale_temporaries(folder, {name});
  return flush_folder(folder);
}

// The names in an open folder, hidden ones included, "." and ".." left out.
Result<std::vector<std::string>> list_names(int folder) {
  struct CloseDir {
    void operator()(DIR* dir) const { ::closedir(dir); }
  };
  int own = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (own < 0) return fail(error_text(errno));
  std::unique_ptr<DIR, CloseDir> dir(::fdopendir(own));
  if (!dir) {
    ::close(own);
    return fail(error_text(errno));
  }
  ::rewinddir(dir.get());
  std::vector<std::string> names;
  for (;;) {
    // readdir returns null both at the end and on an error; only errno, cleared beforehand, tells
    // them apart.
    errno = 0;
    dirent* entry = ::readdir(dir.get());
    if (!entry) {
      if (errno != 0) return fail(error_text(errno));
      return names;
    }
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
}

Result<RenameOutcome> rename_no_replace_at(int from_folder, const std::string& from_name, int to_folder,
                                           const std::string& to_name) {
  if (::renameat2(from_folder, from_name.c_str(), to_folder, to_name.c_str(), RENAME_NOREPLACE) == 0) {
    return RenameOutcome::renamed;
  }
  if (errno == EEXIST) return RenameOutcome::target_exists;
  if (errno != EINVAL && errno != ENOSYS) return fail(error_text(errno));
  // File systems without the no-replace flag: the best that can be done is check, then rename.
  struct stat existing {};
  // Not following links makes a dangling link count as an existing entry.
  if (::fstatat(to_folder, to_name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) return RenameOutcome::target_exists;
  if (::renameat(from_folder, from_name.c_str(), to_folder, to_name.c_str()) != 0) return fail(error_text(errno));
  return RenameOutcome::renamed;
}

}  // namespace vorne::base
