#pragma once
// Descriptor-level file work shared by every layer: the descriptor holder, whole writes and reads,
// modification times, and the replacement of a file inside an open folder through a temporary file
// that no crash can leave behind.
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace vorne {

// Modification times in whole milliseconds; held wider than any JSON number.
using TimeMs = unsigned __int128;

}  // namespace vorne

namespace vorne::base {

// Owns one open descriptor; closes it when it leaves scope.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1);

 private:
  int fd_ = -1;
};

// The system's sentence for an errno value ("Permission denied").
std::string error_text(int error);

Result<void> write_all(int fd, std::string_view bytes);

// Reads `fd` to its end in 64 KiB chunks, handing each chunk to `consume`.
Result<void> read_chunks(int fd, const std::function<Result<void>(const char*, size_t)>& consume);

// The rest of `fd`, sized from its length when known.
Result<std::string> read_all(int fd);

// Whole milliseconds since the epoch; nullopt before the epoch.
std::optional<TimeMs> modified_ms(const struct stat& info);
// The same for a path, links followed; nullopt when its metadata cannot be read.
std::optional<TimeMs> modified_ms(const std::filesystem::path& path);

// A folder, links followed.
bool is_folder(const std::filesystem::path& path);

// The mode a new file gets: 0666 less the process's umask, read once at start-up (reading it
// means setting it, which would race with threads creating files).
mode_t new_file_mode();

using Fill = std::function<Result<void>(int fd)>;

enum class RenameOutcome { renamed, target_exists };

// Replaces the entry `name` of the open folder `folder` with a regular file whose content `fill`
// writes. The file is built unnamed (O_TMPFILE) where the file system allows, so a kill leaves
// nothing; elsewhere under a hidden random name removed on failure. It is flushed, put in place
// by one rename (a link at `name` is replaced, not followed), and the folder is flushed after.
// `mode` defaults to the existing file's mode, else new_file_mode(). Errors: the system's text.
Result<void> replace_in_folder(int folder, const std::string& name, std::optional<mode_t> mode, const Fill& fill);

// replace_in_folder in its steps, for writers that put many files in place and flush each folder
// once: start builds the file's content where no name points at it yet (dropping the value leaves
// the folder as it was), flush makes the content durable, put_in_place renames it over `name`
// without flushing the folder; remove_stale_temporaries and flush_folder then follow once for all. `folder` must stay
// open while the value lives.
class PendingReplace {
 public:
  static Result<PendingReplace> start(int folder, const std::string& name, std::optional<mode_t> mode,
                                      const Fill& fill);
  PendingReplace(PendingReplace&& other) noexcept;
  PendingReplace& operator=(PendingReplace&&) = delete;
  ~PendingReplace();

  // Asks the system to begin writing the content out, so that flushing many files one after
  // another waits for the disk once rather than once per file.
  void start_writeback() const;
  Result<void> flush() const;
  Result<void> put_in_place();
  // Gives the content the name `name` only while no entry has it (a dangling link counts), in one
  // step the kernel checks: target_exists leaves the value as it was, to try another name.
  Result<RenameOutcome> put_in_place_new(const std::string& name);
  // The content's metadata.
  Result<struct stat> metadata() const;

 private:
  PendingReplace(int folder, std::string name) : folder_(folder), name_(std::move(name)) {}

  int folder_;
  std::string name_;
  std::string hidden_;  // exists in the folder and must go unless renamed into place, when named_
  bool named_ = false;
  UniqueFd temp_;
};

Result<void> flush_folder(int folder);

// A process killed in the instant between naming its temporary file and renaming it leaves the
// hidden name behind; the next successful save of the same file removes it. Removes those of
// every name in `names` with one listing of the folder.
void remove_stale_temporaries(int folder, const std::vector<std::string>& names);

// The names in an open folder (its own descriptor is left as it was), "." and ".." left out.
Result<std::vector<std::string>> list_names(int folder);

// Renames without ever replacing an existing entry (the kernel refuses in the same step).
Result<RenameOutcome> rename_no_replace_at(int from_folder, const std::string& from_name, int to_folder,
                                           const std::string& to_name);

}  // namespace vorne::base
